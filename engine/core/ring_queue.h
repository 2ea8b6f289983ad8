#pragma once
// A queue that keeps its memory: items go in at either end and come out at the front, in
// a ring that grows (doubling) only when more wait at once than ever before, so a steady
// stream of a few items at a time never asks for memory. Indexing counts from the front.
//
//   engine::RingQueue<Event> q(64);
//   q.push_back(e); q.push_front(urgent);
//   while (!q.empty()) { Event x = q.front(); q.pop_front(); }
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class RingQueue {
 public:
  explicit RingQueue(size_t capacity = 16) : items_(capacity > 0 ? capacity : 1) {}

  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  size_t capacity() const { return items_.size(); }
  T& front() { return items_[head_]; }
  const T& front() const { return items_[head_]; }
  T& operator[](size_t i) { return items_[(head_ + i) % items_.size()]; }
  const T& operator[](size_t i) const { return items_[(head_ + i) % items_.size()]; }

  void push_back(const T& item) {
    if (count_ == items_.size()) grow();
    items_[(head_ + count_) % items_.size()] = item;
    ++count_;
  }
  void push_front(const T& item) {
    if (count_ == items_.size()) grow();
    head_ = (head_ + items_.size() - 1) % items_.size();
    items_[head_] = item;
    ++count_;
  }
  void pop_front() {
    if (count_ == 0) return;
    head_ = (head_ + 1) % items_.size();
    --count_;
  }
  void clear() { head_ = count_ = 0; }
  void swap(RingQueue& other) noexcept {
    items_.swap(other.items_);
    std::swap(head_, other.head_);
    std::swap(count_, other.count_);
  }

 private:
  void grow() {
    std::vector<T> bigger(items_.size() * 2);
    for (size_t i = 0; i < count_; ++i) bigger[i] = (*this)[i];
    items_.swap(bigger);
    head_ = 0;
  }

  std::vector<T> items_;
  size_t head_ = 0, count_ = 0;
};

}  // namespace engine
