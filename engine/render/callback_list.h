#pragma once
// A list of callbacks that can be removed again by the id they were added with, so a
// module that goes away before the one it listens to leaves nothing dangling behind.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class CallbackList {
 public:
  using Callback = std::function<void(Args...)>;

  int add(Callback f) {
    int id = ++last_id_;
    entries_.push_back({id, std::move(f)});
    return id;
  }
  void remove(int id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }
  // Calls each in the order added. A callback may remove itself or others meanwhile.
  void call(Args... args) {
    auto snapshot = entries_;
    for (auto& e : snapshot)
      if (contains(e.id)) e.f(args...);
  }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    int id;
    Callback f;
  };
  bool contains(int id) const {
    for (const Entry& e : entries_)
      if (e.id == id) return true;
    return false;
  }
  std::vector<Entry> entries_;
  int last_id_ = 0;
};

}  // namespace engine
