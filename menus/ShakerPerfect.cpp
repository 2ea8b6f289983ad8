#include "menus/ShakerPerfect.h"

#include "engine/core/engine.h"
#include "menus/Shaker.h"
#include "shell/SceneNames.h"

namespace quendal {

void ShakerPerfect::on_start() {
  engine().clock.set_time_rate(1.0f);
  start_routine("ShakeLoad", ShakeLoad());
}

void ShakerPerfect::update() { spin_icon(object(), speed * engine().clock.delta_time()); }

engine::Routine ShakerPerfect::ShakeLoad() {
  auto load = engine().scenes.load_async(scenes::kCarStore);
  // The engine swaps the car store in when it is ready; this scene ends with that swap.
  // The condition is a named local: GCC 12 destroys a lambda written inside the co_await
  // expression one time too many, which here would drop the load's last reference twice.
  auto loaded = [load] { return load->done(); };
  co_await engine::wait_until(loaded);
}

}  // namespace quendal
