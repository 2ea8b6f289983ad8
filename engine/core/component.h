#pragma once
// A behaviour on an object. The engine calls the hooks: on_load when the object's scene
// is loaded (or the object is created), before any on_start; on_start before the first
// update; update and late_update every frame; on_gui in every GUI pass; the contact and
// trigger hooks after each physics step; the app hooks when the app is paused or focused.
#include <cstdint>
#include <string>

#include "engine/core/contact.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Engine;
class World;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  virtual void on_load() {}
  virtual void on_start() {}
  // The three per-frame hooks. A component that does not override one lands in the
  // default, which marks the hook as unused: the frame then leaves the component out of
  // that hook's list, so objects with nothing to do each frame cost nothing.
  virtual void update() { unused_hooks_ |= kUpdateHook; }
  virtual void late_update() { unused_hooks_ |= kLateUpdateHook; }
  virtual void on_gui() { unused_hooks_ |= kGuiHook; }
  virtual void on_contact_stay(const Contact&) {}
  virtual void on_contact_exit(const Contact&) {}
  virtual void on_trigger_enter(const Contact&) {}
  virtual void on_app_pause(bool /*paused*/) {}
  virtual void on_app_focus(bool /*focused*/) {}
  // Called when the object is destroyed (also when its scene is unloaded).
  virtual void on_destroy() {}

  GameObject& object() const { return *object_; }
  Engine& engine() const;
  World& world() const;

  // Delayed routines owned by this component, started and stopped by name. A routine
  // runs at once up to its first wait; it ends with the component.
  void start_routine(const std::string& name, Routine routine);
  void stop_routine(const std::string& name);
  void stop_all_routines();
  void stop_other_routines(const std::string& keep);

  bool enabled = true;

  // The per-frame hooks (bits of unused_hooks()).
  static constexpr uint8_t kUpdateHook = 1, kLateUpdateHook = 2, kGuiHook = 4;
  // Which per-frame hooks have shown they do nothing here.
  uint8_t unused_hooks() const { return unused_hooks_; }

 private:
  friend class GameObject;
  friend class World;
  uint8_t unused_hooks_ = 0;
  GameObject* object_ = nullptr;
  bool loaded_ = false;
  bool started_ = false;
};

}  // namespace engine
