/*
 * Connects game objects, their components and the handles to them with the world and engine they
 * live in. Components find both through the object that attach records in them, and handles are
 * resolved by the world from index and generation. Routines are kept by the engine, filed under
 * the component that started them.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, uint32_t index, uint32_t generation, std::string name)
    : world_(world),
      index_(index),
      generation_(generation),
      name_(std::move(name)),
      transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::active() const {
  // Starts with the object itself and climbs to the root; one inactive ancestor is enough to make
  // it inactive.
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->object().active_) return false;
  return true;
}

ObjectRef GameObject::ref() const { return ObjectRef(&world_, index_, generation_); }

Engine& GameObject::engine() const { return world_.engine(); }

void GameObject::attach(std::unique_ptr<Component> c) {
  // Set only after the component has been constructed, so its constructor cannot use engine() or
  // world().
  c->object_ = this;
  components_.push_back(std::move(c));
  found_.clear();  // a new component may be the answer to an earlier get
  world_.has_uninitialized_ = true;
  ++world_.structure_version_;
}

void GameObject::on_message(const std::string& message, std::function<void()> handler) {
  handlers_[message].push_back(std::move(handler));
}

bool GameObject::send_message(const std::string& message) {
  auto it = handlers_.find(message);
  if (it == handlers_.end() || it->second.empty()) return false;
  // Iterating over a copy keeps the loop valid if the list grows; a handler added during delivery
  // first runs at the next send.
  auto handlers = it->second;  // a handler may register more
  for (auto& h : handlers) h();
  return true;
}

GameObject* ObjectRef::get() const {
  return world_ ? world_->resolve(index_, generation_) : nullptr;
}

Engine& Component::engine() const { return object_->engine(); }
World& Component::world() const { return object_->world(); }

void Component::start_routine(const std::string& name, Routine routine) {
  Engine& e = engine();
  e.routines.start(this, name, std::move(routine), e.clock.time_exact());
}
void Component::stop_routine(const std::string& name) { engine().routines.stop(this, name); }
void Component::stop_all_routines() { engine().routines.stop_all(this); }
void Component::stop_other_routines(const std::string& keep) {
  engine().routines.stop_all(this, keep);
}

}  // namespace engine
