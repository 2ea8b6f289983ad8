#include "shell/Manager.h"

#include "engine/core/log.h"
#include "shell/GameServices.h"
#include "shell/SceneNames.h"

namespace quendal {

void Manager::on_start() { start_routine("LoadLevel", LoadLevel()); }

engine::Routine Manager::LoadLevel() {
  engine::Engine& e = engine();
  e.clock.set_time_rate(1.0f);
  auto& store = prefs(*this);
  bool chosen = store.has_key("LevelSelected");
  LevelSelected = store.get_int("LevelSelected");
  LevelName = scenes::level(LevelSelected);
  // A race that cannot be found (no level chosen yet, or a number past the last level)
  // goes back to the level list instead of leaving the player on the loading screen.
  if (!chosen || !e.scenes.catalogue.has(LevelName)) {
    engine::Log::warn("loader", "no level scene \"" + LevelName + "\"" +
                                    (chosen ? "" : " (no level chosen)") + "; back to " +
                                    scenes::kLevelList);
    e.scenes.load(scenes::kLevelList);
    co_return;
  }
  stop_other_routines("LoadLevel");
  e.free_unused_assets();
  e.scenes.set_background_priority(engine::LoadPriority::low);
  auto load = e.scenes.load_async(LevelName);
  // The loader outlives its scene by the one frame it needs to tidy up after the swap.
  object().keep_across_loads();
  // The condition is a named local: GCC 12 destroys a lambda written inside the co_await
  // expression one time too many, which here would drop the load's last reference twice.
  auto loaded = [load] { return load->done(); };
  co_await engine::wait_until(loaded);
  if (auto* music = e.world.find_with_tag("MenuMusic")) e.world.destroy(*music);
  e.world.destroy(object());
}

}  // namespace quendal
