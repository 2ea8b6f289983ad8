#include "app/Game.h"

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_settings.h"
#include "shell/GameScenes.h"
#include "shell/SceneNames.h"

namespace quendal {

constexpr double kHeadlessFrame = 1.0 / 60.0;

// The platform modules, in the order they are attached: that order is the order of
// their work inside each phase of the frame.
struct Game::Modules {
  std::unique_ptr<engine::PrefStore> prefs;
  engine::RenderSettings render_settings;
  engine::Input input;
  engine::PhysicsWorld physics;
  std::unique_ptr<engine::AudioSystem> audio;
};

Game::Game(const Options& options) : options_(options), modules_(std::make_unique<Modules>()) {
  if (!options_.data_dir.empty()) engine::set_data_dir(options_.data_dir);
  engine_.headless = options_.headless;

  modules_->prefs = std::make_unique<engine::PrefStore>(engine::data_dir() / "prefs.json");
  engine_.services.put<engine::PrefStore>(modules_->prefs.get());
  modules_->render_settings.attach(engine_);
  modules_->input.attach(engine_);
  modules_->physics.attach(engine_);
  engine::AudioSystem::Options audio_options;
  audio_options.headless = options_.headless;
  modules_->audio = std::make_unique<engine::AudioSystem>(audio_options);
  modules_->audio->attach(engine_);
  if (!options_.input_file.empty()) play_input_script(options_.input_file);

  add_shell_scenes(engine_.scenes.catalogue);
  // Any way to a scene that does not exist ends on the level list, never on a crash.
  engine_.scenes.set_fallback(scenes::kLevelList);
  engine_.scenes.load_now(engine_, options_.scene.empty() ? scenes::kBoot : options_.scene);
}

Game::~Game() {
  engine_.scenes.wait_for_background();
  engine_.world.clear();
  if (modules_->prefs) modules_->prefs->save();
}

bool Game::play_input_script(const std::string& file) {
  engine::InputScript script = engine::load_input_script(file);
  for (const auto& error : script.errors) engine::Log::warn("input", file + ": " + error.text());
  bool ok = script.errors.empty();
  modules_->input.play_script(std::move(script));
  return ok;
}

void Game::frame() { engine_.run_frame(kHeadlessFrame); }

int Game::run() {
  long frames = 0;
  while (!engine_.quit_requested) {
    if (options_.frames >= 0 && frames >= options_.frames) break;
    frame();
    ++frames;
  }
  return 0;
}

}  // namespace quendal
