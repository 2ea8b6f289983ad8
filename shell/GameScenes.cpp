/*
 * Fills the scene catalogue with builders that run when a scene is loaded, and reads the best
 * times that the boot scene needs. A scene definition holds two functions: the first prepares data
 * and the second builds the world from it. Scenes without data of their own leave the first one
 * null.
 */
#include "shell/GameScenes.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/prefs/atomic_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "shell/FirstScene2BLoaded.h"
#include "shell/LevelManager.h"
#include "shell/Manager.h"
#include "shell/MenuManager.h"
#include "shell/SceneNames.h"

namespace quendal {

std::vector<float> load_best_times(const std::filesystem::path& file) {
  std::vector<float> table;
  try {
    std::string text, error;
    if (!engine::read_whole_file(file, 1u << 20, text, error)) throw std::runtime_error(error);
    nlohmann::json j = nlohmann::json::parse(text);
    for (const auto& v : j.at("BestTimeOfGame")) {
      // Times become stored keys and clock limits: finite seconds within a day.
      double t = v.get<double>();
      // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
      if (!(t >= 0.0 && t <= 86400.0)) throw std::runtime_error("a best time outside 0 to 86400 s");
      table.push_back(static_cast<float>(t));
    }
  } catch (const std::exception& e) {
    engine::Log::warn("boot", file.string() + ": " + e.what());
    // Entries read before the failure are dropped too, so callers get either the full table or an
    // empty one.
    table.clear();
  }
  return table;
}

namespace {

template <class T>
engine::SceneDefinition single_component_scene(const std::string& object_name) {
  // The name is captured by value because the lambda outlives this call.
  return {nullptr, [object_name](engine::Engine& e, std::shared_ptr<void>) {
            e.world.create(object_name).add<T>();
          }};
}

engine::SceneDefinition empty_scene() {
  return {nullptr, [](engine::Engine&, std::shared_ptr<void>) {}};
}

}  // namespace

void add_shell_scenes(engine::SceneCatalogue& catalogue) {
  catalogue.add(scenes::kBoot,
                {[]() -> std::shared_ptr<void> {
                   return std::make_shared<std::vector<float>>(
                       load_best_times(engine::content_path("boot.json")));
                 },
                 [](engine::Engine& e, std::shared_ptr<void> prepared) {
                   auto& boot = e.world.create("Boot").add<FirstScene2BLoaded>();
                   // A shared_ptr<void> does not check the type, so the cast must name the very
                   // type the first function made.
                   boot.BestTimeOfGame = *std::static_pointer_cast<std::vector<float>>(prepared);
                 }});
  catalogue.add(scenes::kLoading, single_component_scene<Manager>("Manager"));
  // A builder registered earlier under one of these names is kept; the empty scene only fills a
  // gap.
  for (const std::string& name : {scenes::kMainMenu, scenes::kLevelList, scenes::kCarStore})
    if (!catalogue.has(name)) catalogue.add(name, empty_scene());
  for (int n = 1; n <= scenes::kLevelCount; ++n)
    if (!catalogue.has(scenes::level(n))) catalogue.add(scenes::level(n), empty_scene());
  // Names of the older level list: they lead to the current screens.
  catalogue.add(scenes::kOldMenu, single_component_scene<MenuManager>("MenuManager"));
  catalogue.add(scenes::kOldLevelList, single_component_scene<LevelManager>("LevelManager"));
  for (const char* old : {"Level02", "Level03", "Level04", "Level05"})
    catalogue.add(old, single_component_scene<LevelManager>("LevelManager"));
}

}  // namespace quendal
