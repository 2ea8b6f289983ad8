#pragma once
// A generation-checked handle to an object: once the object is destroyed (at the end of
// the frame in which destroy was asked), the handle reads as gone instead of dangling.
#include <cstdint>

namespace engine {

class GameObject;
class World;

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(World* world, uint32_t index, uint32_t generation)
      : world_(world), index_(index), generation_(generation) {}

  GameObject* get() const;
  GameObject* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const {
    return world_ == o.world_ && index_ == o.index_ && generation_ == o.generation_;
  }

 private:
  World* world_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// A component reached through its object's handle: null once the object is gone.
template <class T>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(ObjectRef object, T* component) : object_(object), component_(component) {}
  T* get() const { return object_ ? component_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  ObjectRef object_;
  T* component_ = nullptr;
};

}  // namespace engine
