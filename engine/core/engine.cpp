#include "engine/core/engine.h"

namespace engine {

Engine::Engine() = default;

Engine::~Engine() {
  scenes.wait_for_background();
  world.clear();
}

void Engine::run_frame(double real_seconds) {
  clock.begin_frame(real_seconds);

  // 1. Input for this frame.
  for (auto& f : hooks.read_input) f();

  // Components created since the last frame are loaded and started before they run.
  world.initialize_pending();

  // 2. Fixed physics steps on scaled game time.
  int steps = 0;
  while (clock.fixed_accumulator >= Clock::fixed_step - 1e-7) {
    if (steps == max_physics_steps) {
      clock.fixed_accumulator = 0.0;
      break;
    }
    clock.fixed_accumulator -= Clock::fixed_step;
    for (auto& f : hooks.physics_step) f(Clock::fixed_step);
    ++steps;
  }
  physics_steps_taken += steps;

  auto each_component = [this](auto&& call) {
    world.for_each_object([&call](GameObject& o) {
      if (o.destroy_pending() || !o.active()) return;
      for (size_t k = 0; k < o.components().size(); ++k) {
        Component* c = o.components()[k].get();
        if (c->enabled) call(*c);
      }
    });
  };

  // 3. update
  each_component([](Component& c) { c.update(); });
  // 4. delayed routines whose wait is over
  routines.tick(clock.time_exact());
  // 5. late_update
  each_component([](Component& c) { c.late_update(); });

  // 6. the GUI pass, then screen-space images and texts
  for (auto& f : hooks.gui_begin) f();
  each_component([](Component& c) { c.on_gui(); });
  for (auto& f : hooks.gui_end) f();
  for (auto& f : hooks.overlay) f();

  // 7. draw
  if (!headless)
    for (auto& f : hooks.draw) f();

  // 8. pending destroys, then a pending scene change
  world.flush_destroys();
  scenes.apply_pending(*this);
}

namespace {
template <class Call>
void for_each_active_component(World& world, Call call) {
  for (GameObject* o : world.objects()) {
    if (o->destroy_pending() || !o->active()) continue;
    for (size_t k = 0; k < o->components().size(); ++k) call(*o->components()[k]);
  }
}
}  // namespace

void Engine::notify_app_pause(bool paused) {
  for_each_active_component(world, [paused](Component& c) { c.on_app_pause(paused); });
}

void Engine::notify_app_focus(bool focused) {
  for_each_active_component(world, [focused](Component& c) { c.on_app_focus(focused); });
}

void Engine::free_unused_assets() {
  for (auto& f : asset_freers) f();
}

}  // namespace engine
