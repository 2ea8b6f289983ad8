/*
 * Keeps objects in reusable slots and takes them from creation through on_load and on_start to
 * deferred destruction. A slot's generation tells its present object from earlier ones, while
 * order_ lists the occupied slots in creation order for walks and finds. destroy only marks;
 * flush_destroys hands each marked object to destroy_now, which detaches it, notifies its
 * components and frees it. Walks that call component code use the snapshot from objects(), since
 * that code may create or mark objects.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

// The engine's routines must still exist at this point, because destroy_now stops those of each
// component.
World::~World() { clear(); }

GameObject& World::create(std::string name, const glm::vec3& position,
                          const glm::quat& rotation) {
  uint32_t index;
  // A reused slot keeps the generation raised by destroy_now. If slot 3 held generation 1, its
  // next object gets 2, so resolve(3, 1) gives null and resolve(3, 2) finds the new object.
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& slot = slots_[index];
  slot.object = std::make_unique<GameObject>(*this, index, slot.generation, std::move(name));
  slot.object->transform().set_position_and_rotation(position, rotation);
  order_.push_back(index);
  return *slot.object;
}

GameObject& World::instantiate(const ObjectTemplate& tmpl, const glm::vec3& position,
                               const glm::quat& rotation) {
  return tmpl(*this, position, rotation);
}

void World::destroy(GameObject& object) {
  if (object.destroy_pending_) return;
  object.destroy_pending_ = true;
  has_pending_destroys_ = true;
  for (Transform* child : object.transform().children()) destroy(child->object());
}

GameObject* World::find(std::string_view name) const {
  ++name_lookups_;
  for (uint32_t i : order_) {
    GameObject* o = slots_[i].object.get();
    if (o && !o->destroy_pending_ && o->name() == name && o->active()) return o;
  }
  return nullptr;
}

GameObject* World::find_with_tag(std::string_view tag) const {
  ++name_lookups_;
  for (uint32_t i : order_) {
    GameObject* o = slots_[i].object.get();
    if (o && !o->destroy_pending_ && o->tag() == tag && o->active()) return o;
  }
  return nullptr;
}

std::vector<GameObject*> World::find_all_with_tag(std::string_view tag) const {
  ++name_lookups_;
  std::vector<GameObject*> out;
  for (uint32_t i : order_) {
    GameObject* o = slots_[i].object.get();
    if (o && !o->destroy_pending_ && o->tag() == tag && o->active()) out.push_back(o);
  }
  return out;
}

std::vector<GameObject*> World::objects() const {
  std::vector<GameObject*> out;
  out.reserve(order_.size());
  for (uint32_t i : order_)
    if (GameObject* o = slots_[i].object.get()) out.push_back(o);
  return out;
}

size_t World::object_count() const { return order_.size(); }

GameObject* World::resolve(uint32_t index, uint32_t generation) const {
  if (index >= slots_.size()) return nullptr;
  const Slot& s = slots_[index];
  // An object marked for destruction still resolves until it is flushed.
  return s.generation == generation ? s.object.get() : nullptr;
}

void World::initialize_pending() {
  while (has_uninitialized_) {
    has_uninitialized_ = false;
    // on_load for everything new first, so all objects of a scene are wired before any
    // of them starts.
    bool more = true;
    while (more) {
      more = false;
      for (GameObject* o : objects()) {
        if (o->destroy_pending_ || !o->active()) continue;
        // Indexed, with the size read again each time, because on_load may add components and
        // reallocate the vector.
        for (size_t k = 0; k < o->components_.size(); ++k) {
          Component* c = o->components_[k].get();
          if (c->loaded_) continue;
          c->loaded_ = true;
          c->on_load();
          more = true;
        }
      }
    }
    for (GameObject* o : objects()) {
      if (o->destroy_pending_ || !o->active()) continue;
      for (size_t k = 0; k < o->components_.size(); ++k) {
        Component* c = o->components_[k].get();
        // A component added by an on_start in this pass has not had on_load yet, so it is skipped
        // until the next round. Disabled components get on_load but not on_start.
        if (!c->loaded_ || c->started_ || !c->enabled) continue;
        c->started_ = true;
        c->on_start();
      }
    }
    // Components added during on_start set the flag again and get their turn.
  }
}

void World::destroy_now(GameObject& object) {
  uint32_t index = object.index_;
  // Detach from the hierarchy first so parents and children do not point at it.
  for (Transform* child : std::vector<Transform*>(object.transform().children()))
    child->set_parent(nullptr);
  object.transform().set_parent(nullptr);
  for (auto& c : object.components_) {
    // Routines are stopped before on_destroy, so none resumes later on a component that is gone.
    engine_.routines.stop_all(c.get());
    c->on_destroy();
  }
  ++structure_version_;
  // Looked up only after the on_destroy calls, which may create objects and so move the slots.
  Slot& slot = slots_[index];
  std::unique_ptr<GameObject> dead = std::move(slot.object);
  // Raised before the object is freed, so handles already read as gone while its destructors run.
  ++slot.generation;
  free_.push_back(index);
  order_.erase(std::remove(order_.begin(), order_.end(), index), order_.end());
  dead.reset();
}

void World::flush_destroys() {
  while (has_pending_destroys_) {
    // Cleared before the walk, so objects marked by an on_destroy cause another round.
    has_pending_destroys_ = false;
    for (GameObject* o : objects())
      if (o->destroy_pending_) destroy_now(*o);
  }
}

void World::unload_scene_objects() {
  for (GameObject* o : objects()) {
    bool keep = false;
    // An object is kept if it or an ancestor survives loads. A surviving child under a parent that
    // does not survive still goes, because destroying the parent marks its children.
    for (const Transform* t = &o->transform(); t; t = t->parent())
      keep = keep || t->object().survives_load();
    if (!keep) destroy(*o);
  }
  flush_destroys();
}

void World::clear() {
  for (GameObject* o : objects()) destroy(*o);
  flush_destroys();
}

}  // namespace engine
