#pragma once
// The engine: clock, objects, scenes, routines, services, and the frame function that
// shows the whole order of a frame in one place.
#include <functional>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/services.h"
#include "engine/core/world.h"

namespace engine {

// What the platform modules plug into the frame. Each list runs in registration order.
struct FrameHooks {
  std::vector<std::function<void()>> read_input;
  // One fixed physics step of `seconds` game time: vehicles, the physics world, then
  // the buffered contact and trigger events.
  std::vector<std::function<void(float seconds)>> physics_step;
  std::vector<std::function<void()>> gui_begin;
  std::vector<std::function<void()>> gui_end;
  std::vector<std::function<void()>> overlay;
  std::vector<std::function<void()>> draw;
};

class Engine {
 public:
  Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // One frame of `real_seconds` unscaled time.
  void run_frame(double real_seconds);

  // Tells every component of an active object that the app went to the background or
  // came back (on_app_pause), or lost or regained the input focus (on_app_focus).
  void notify_app_pause(bool paused);
  void notify_app_focus(bool focused);

  // Asks every asset cache to drop what no object uses any more.
  void free_unused_assets();

  Clock clock;
  RoutineRunner routines;  // before world: objects stop their routines as they go
  World world{*this};
  SceneManager scenes;
  Services services;
  FrameHooks hooks;
  std::vector<std::function<void()>> asset_freers;

  int max_physics_steps = 8;  // per frame: a slow frame drops the rest instead of spiralling
  // Where background work runs between frames: how long a frame may give it (at least one
  // piece runs when any waits).
  double background_budget_seconds = 0.004;
  bool headless = true;
  bool quit_requested = false;
  long physics_steps_taken = 0;

 private:
  // The components one per-frame hook calls, in the frame's order (objects in creation
  // order, then components in the order added), without those whose hook does nothing.
  // Rebuilt when a component is added or an object goes.
  struct HookEntry {
    Component* component;
    GameObject* object;
    uint32_t position;  // of the object in creation order
    uint32_t index;     // of the component on its object
  };
  struct HookList {
    std::vector<HookEntry> entries;
    uint64_t version = ~uint64_t(0);
    bool stale = true;
  };
  template <class Call>
  void run_hook(HookList& list, uint8_t hook, Call call);
  void list_hook(HookList& list, uint8_t hook);
  HookList update_list_, late_update_list_, gui_list_;
};

}  // namespace engine
