#pragma once
// An object of a scene: name, tag, active flag, placement, components, and the flag that
// keeps it alive across scene loads. Objects are owned by the World.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/core/transform.h"

namespace engine {

class World;
class Engine;

class GameObject {
 public:
  GameObject(World& world, uint32_t index, uint32_t generation, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }

  // Active flag of this object, and whether it and all its parents are active.
  bool active_self() const { return active_; }
  bool active() const;
  void set_active(bool active) { active_ = active; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // Adds a component; its on_load runs when the world next initialises new components
  // (right after the scene is built, or at the start of the next frame).
  template <class T, class... Args>
  T& add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  // The first component of type T (or derived from it). The answer is remembered per type
  // until a component is added, so asking every frame costs a short scan, no type cast.
  template <class T>
  T* get() const {
    const void* key = &type_key<T>;
    for (const Found& f : found_)
      if (f.key == key) return static_cast<T*>(f.component);
    T* result = nullptr;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) {
        result = t;
        break;
      }
    found_.push_back({key, result});
    return result;
  }
  // The first component of type T on this object or any descendant.
  template <class T>
  T* get_in_children() const {
    if (auto* t = get<T>()) return t;
    for (Transform* child : transform_.children())
      if (auto* t = child->object().template get_in_children<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  ObjectRef ref() const;
  World& world() const { return world_; }
  Engine& engine() const;

  void keep_across_loads(bool keep = true) { survives_load_ = keep; }
  bool survives_load() const { return survives_load_; }
  bool destroy_pending() const { return destroy_pending_; }

  // Named messages: components register handlers; send delivers to all of them.
  void on_message(const std::string& message, std::function<void()> handler);
  // Returns whether any handler received it.
  bool send_message(const std::string& message);

 private:
  friend class World;
  void attach(std::unique_ptr<Component> c);

  template <class T>
  static inline const char type_key = 0;  // one address per type: the key of get's answers
  struct Found {
    const void* key;
    void* component;  // the T* itself (or null: the object has none)
  };
  mutable std::vector<Found> found_;

  World& world_;
  uint32_t index_;
  uint32_t generation_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_ = true;
  bool survives_load_ = false;
  bool destroy_pending_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::unordered_map<std::string, std::vector<std::function<void()>>> handlers_;
};

}  // namespace engine
