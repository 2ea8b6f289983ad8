#pragma once
// A typed registry of the engine's services (input, GUI, physics, audio, prefs, device...),
// so components reach them through the engine without the core knowing their types.
#include <typeindex>
#include <unordered_map>

namespace engine {

class Services {
 public:
  template <class T>
  void put(T* service) {
    map_[std::type_index(typeid(T))] = service;
  }
  template <class T>
  void remove() {
    map_.erase(std::type_index(typeid(T)));
  }
  // The service of that type, or nullptr when none is registered.
  template <class T>
  T* get() const {
    auto it = map_.find(std::type_index(typeid(T)));
    return it == map_.end() ? nullptr : static_cast<T*>(it->second);
  }

 private:
  std::unordered_map<std::type_index, void*> map_;
};

}  // namespace engine
