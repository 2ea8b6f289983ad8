#pragma once
// Owns every object. Creation is immediate; destruction is deferred to the end of the
// frame, after which handles to the object read as gone.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Engine;

// A template that creates an object (with its children and components) at a placement.
using ObjectTemplate =
    std::function<GameObject&(World& world, const glm::vec3& position, const glm::quat& rotation)>;

class World {
 public:
  explicit World(Engine& engine) : engine_(engine) {}
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  GameObject& create(std::string name, const glm::vec3& position = glm::vec3(0.0f),
                     const glm::quat& rotation = glm::quat(1, 0, 0, 0));
  GameObject& instantiate(const ObjectTemplate& tmpl, const glm::vec3& position,
                          const glm::quat& rotation);

  // Marks the object and its children for destruction at the end of the frame.
  void destroy(GameObject& object);
  void destroy(const ObjectRef& ref) {
    if (auto* o = ref.get()) destroy(*o);
  }

  // Finds among active objects not marked for destruction. Each walks the objects and
  // compares names or tags: resolve once (on_start) and keep a handle, not every frame.
  GameObject* find(std::string_view name) const;
  GameObject* find_with_tag(std::string_view tag) const;
  std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
  // Every live object, in creation order (a snapshot: safe to create or destroy while using it).
  std::vector<GameObject*> objects() const;
  // Calls f(GameObject&) for every live object in creation order without making a
  // snapshot: objects created meanwhile are not visited (destroys are deferred anyway).
  template <class F>
  void for_each_object(F&& f) const {
    const size_t n = order_.size();
    for (size_t i = 0; i < n && i < order_.size(); ++i)
      if (GameObject* o = slots_[order_[i]].object.get()) f(*o);
  }
  // Changes whenever a component is added or an object goes: caches of "which
  // components exist" (the renderer's list of meshes, say) are rebuilt when it moves.
  uint64_t structure_version() const { return structure_version_; }
  // How many finds by name or tag have been made (benchmarks count them per frame).
  uint64_t name_lookups() const { return name_lookups_; }
  size_t object_count() const;
  // The live object at `position` in creation order (null for a slot emptied this frame).
  GameObject* object_in_order(size_t position) const {
    return position < order_.size() ? slots_[order_[position]].object.get() : nullptr;
  }

  GameObject* resolve(uint32_t index, uint32_t generation) const;
  Engine& engine() const { return engine_; }

  // Runs on_load for every component that has not had it, then on_start for every
  // active one that has not started, repeating while those create more.
  void initialize_pending();
  // Destroys the objects marked for destruction.
  void flush_destroys();
  // Destroys every object not kept across scene loads, at once.
  void unload_scene_objects();
  // Destroys everything (engine shutdown).
  void clear();

 private:
  friend class GameObject;
  void destroy_now(GameObject& object);

  struct Slot {
    std::unique_ptr<GameObject> object;
    uint32_t generation = 1;
  };
  Engine& engine_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> order_;  // slot indices in creation order
  bool has_pending_destroys_ = false;
  uint64_t structure_version_ = 0;
  mutable uint64_t name_lookups_ = 0;
  bool has_uninitialized_ = false;
};

}  // namespace engine
