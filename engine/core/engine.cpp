#include "engine/core/engine.h"

#include "engine/core/jobs.h"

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

  // Each pass calls the components of active objects, in creation order; objects created
  // during a pass wait for the next one.
  // 3. update
  run_hook(update_list_, Component::kUpdateHook, [](Component& c) { c.update(); });
  // 4. delayed routines whose wait is over
  routines.tick(clock.time_exact());
  // 5. late_update
  run_hook(late_update_list_, Component::kLateUpdateHook, [](Component& c) { c.late_update(); });

  // 6. the GUI pass, then screen-space images and texts
  for (auto& f : hooks.gui_begin) f();
  run_hook(gui_list_, Component::kGuiHook, [](Component& c) { c.on_gui(); });
  for (auto& f : hooks.gui_end) f();
  for (auto& f : hooks.overlay) f();

  // 7. draw
  if (!headless)
    for (auto& f : hooks.draw) f();

  // 8. pending destroys, then a pending scene change
  world.flush_destroys();
  scenes.apply_pending(*this);

  // 9. background work that waits its turn between frames (platforms without threads)
  jobs::run_queued(background_budget_seconds);
}

void Engine::list_hook(HookList& list, uint8_t hook) {
  list.entries.clear();
  const size_t n = world.object_count();
  for (size_t p = 0; p < n; ++p) {
    GameObject* o = world.object_in_order(p);
    if (!o) continue;
    for (size_t k = 0; k < o->components().size(); ++k) {
      Component* c = o->components()[k].get();
      if (!(c->unused_hooks() & hook)) list.entries.push_back({c, o, uint32_t(p), uint32_t(k)});
    }
  }
  list.version = world.structure_version();
  list.stale = false;
}

template <class Call>
void Engine::run_hook(HookList& list, uint8_t hook, Call call) {
  if (list.stale || list.version != world.structure_version()) list_hook(list, hook);
  const uint64_t version = list.version;
  const size_t n = world.object_count();
  // Whether an object is passed is decided once, before its first component runs (a
  // component that deactivates its own object does not stop the others on it).
  const GameObject* object = nullptr;
  bool visit = false;
  for (const HookEntry& e : list.entries) {
    if (e.object != object) {
      object = e.object;
      visit = !object->destroy_pending() && object->active();
    }
    if (!visit || !e.component->enabled) continue;
    call(*e.component);
    if (world.structure_version() == version) {
      if (e.component->unused_hooks() & hook) list.stale = true;
      continue;
    }
    // A component was added during the pass: the rest of the pass walks the objects as
    // they stand now, so a newcomer on an object not yet passed still gets its call.
    list.stale = true;
    for (size_t p = e.position; p < n; ++p) {
      GameObject* o = world.object_in_order(p);
      if (!o || (p != e.position && (o->destroy_pending() || !o->active()))) continue;
      for (size_t k = p == e.position ? e.index + 1 : 0; k < o->components().size(); ++k) {
        Component* c = o->components()[k].get();
        if (c->enabled) call(*c);
      }
    }
    return;
  }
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
