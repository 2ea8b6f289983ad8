#pragma once
// A typed registry of the engine's services (input, GUI, physics, audio, prefs, device...),
// so components reach them through the engine without the core knowing their types.
// Each type has a key of its own (an address, no run-time type information); a lookup
// is a short scan of the dozen services a game registers, cheap enough for every frame.
#include <vector>

namespace engine {

class Services {
 public:
  template <class T>
  void put(T* service) {
    for (Entry& e : entries_)
      if (e.key == &key<T>) {
        e.service = service;
        return;
      }
    entries_.push_back({&key<T>, service});
  }
  template <class T>
  void remove() {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].key == &key<T>) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  // The service of that type, or nullptr when none is registered.
  template <class T>
  T* get() const {
    for (const Entry& e : entries_)
      if (e.key == &key<T>) return static_cast<T*>(e.service);
    return nullptr;
  }

 private:
  template <class T>
  static inline const char key = 0;
  struct Entry {
    const void* key;
    void* service;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
