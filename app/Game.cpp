#include "app/Game.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <thread>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/stop_signals.h"
#include "app/ExitCodes.h"
#include "app/SaveFailureNotice.h"
#include "app/TiltNotice.h"
#include "app/test_view/TestViewScene.h"
#include "race/RaceRig.h"
#include "race/TestLevel.h"
#include "race/level/LevelScene.h"
#include "tools/autopilot/Autopilot.h"
#include "audio/GameMix.h"
#include "engine/audio/audio_system.h"
#include "engine/device/desktop_services.h"
#include "engine/device/device.h"
#include "engine/device/error_box.h"
#include "engine/gui/gui.h"
#include "engine/overlay/overlay.h"
#include "engine/overlay/pictures.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "menus/MenuScenes.h"
#include "vehicle/car_telemetry.h"
#include "shell/AccessSettings.h"
#include "shell/ControlBindings.h"
#include "shell/LanguageChoice.h"
#include "shell/GameScenes.h"
#include "shell/StoredRanges.h"
#include "shell/TextSize.h"
#include "social/SocialComponents.h"
#include "tutorial/TutorialLevel.h"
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
  std::unique_ptr<engine::Device> device;
  std::unique_ptr<engine::DesktopServices> platform;  // share sheet, leaderboard, ...
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Renderer> renderer;
  engine::Gui gui;
  engine::Overlay overlay;
  bool screenshot_requested = false;
  std::unique_ptr<vehicle::CarTelemetry> telemetry;  // with --telemetry
  // Every race's "Main" object gets the real share component.
  ShareComponentMaker share_maker{[](engine::GameObject& main) { social::add_share_component(main); }};
};

Game::Game(const Options& options) : options_(options), modules_(std::make_unique<Modules>()) {
  if (!options_.data_dir.empty()) engine::set_data_dir(options_.data_dir);
  windowed_ = !options_.headless && open_window();
  // A window was asked for and none could be had: the game ends here (run() says so)
  // rather than go on unseen, holding the data folder and a core.
  if (!options_.headless && !windowed_) {
    no_window_ = true;
    return;
  }
  engine_.headless = !windowed_;
  // Without a window nobody sees the controls' pictures: they are made at their sizes only.
  engine::pictures::set_painting(windowed_);
  // Headless frames are 1/60 s of game time each, whatever the wall clock does: a level
  // prepared in the background is awaited at once, so the same input gives the same race.
  engine_.scenes.await_background = !windowed_;

  modules_->prefs = std::make_unique<engine::PrefStore>(engine::data_dir() / "prefs.json");
  // Stored numbers outside what the game writes read as their first-run values.
  modules_->prefs->set_rules(stored_ranges(load_best_times(engine::content_path("boot.json"))));
  attach_save_failure_notice(engine_, *modules_->prefs);
  // The texts speak the stored language, or on a first run the system's.
  apply_language(*modules_->prefs);
  engine_.services.put<engine::PrefStore>(modules_->prefs.get());
  modules_->render_settings.attach(engine_);
  modules_->device = std::make_unique<engine::Device>(engine_);
  modules_->platform = std::make_unique<engine::DesktopServices>(engine_, *modules_->device);
  modules_->input.attach(engine_);
  modules_->input.screen_size_source = [this] {
    return glm::ivec2(modules_->device->screen_width(), modules_->device->screen_height());
  };
  attach_tilt_notice(engine_, modules_->input, *modules_->prefs);
  ControlBindings::apply(engine_);  // the player's keys and buttons, from the first menu on
  modules_->physics.attach(engine_);
  // A machine without a sound card: skip the ALSA probe (it only prints errors) and let
  // the audio system fall back to its loopback output.
  if (!std::filesystem::exists("/dev/snd")) setenv("ALSOFT_DRIVERS", "pulse", 0);
  // Headless and not recording, nobody listens: no output at all, so nothing is rendered
  // while every sound still keeps its playing state and time. A recording renders the
  // mix in game time through the loopback output.
  engine::AudioSystem::Options audio_options;
  audio_options.headless = options_.headless;
  const bool recording = !options_.record_audio_file.empty();
  audio_options.force_null = options_.headless && !recording;
  audio_options.force_loopback = recording;
  audio_options.master.gain_db = game_audio::kMixGainDb;
  modules_->audio = std::make_unique<engine::AudioSystem>(audio_options);
  modules_->audio->attach(engine_);
  if (recording) modules_->audio->record_to(options_.record_audio_file);
  if (!options_.input_file.empty()) play_input_script(options_.input_file);
  if (!options_.telemetry_file.empty()) {
    modules_->telemetry = std::make_unique<vehicle::CarTelemetry>(options_.telemetry_file);
    if (modules_->telemetry->ok())
      engine_.services.put<vehicle::CarTelemetry>(modules_->telemetry.get());
    else
      engine::Log::warn("telemetry", options_.telemetry_file + ": cannot be written");
  }
  attach_drawing();

  engine_.services.put<ShareComponentMaker>(&modules_->share_maker);
  add_shell_scenes(engine_.scenes.catalogue);
  add_test_view_scene(engine_.scenes.catalogue);
  // Each level kind's rig: races get the standard race rig, the first level the tutorial's.
  levels::LevelRigs rigs = levels::race_level_rigs();
  rigs.add("tutorial", tutorial::add_tutorial_level);
  // Without a window nothing is drawn: the levels build only what the race reads.
  levels::add_level_scenes(engine_.scenes.catalogue, rigs,
                           windowed_ ? levels::LevelMeshes::drawn : levels::LevelMeshes::for_physics);
  add_test_level_scene(engine_.scenes.catalogue);
  add_menu_scenes(engine_.scenes.catalogue);
  // Any way to a scene that does not exist ends on the level list, never on a crash.
  engine_.scenes.set_fallback(scenes::kLevelList);
  engine_.scenes.on_requested.push_back([this](const std::string& scene) { stats_.scene_requested(scene); });
  engine_.scenes.on_loaded.push_back([this](const std::string& scene) {
    first_frame_of_ = scene;
    scene_game_start_ = engine_.clock.time_exact();
  });
  if (windowed_) start_quality_probe();
  if (options_.autoplay) start_autoplay();
  else prepare_chosen_levels();
  engine_.scenes.load_now(engine_, options_.scene.empty() ? scenes::kBoot : options_.scene);
}

// The demo race: once the boot has opened the main menu, the level is chosen as the level
// list would choose it and the loader takes over; the autopilot drives through the
// player's own controls and the result goes to standard output.
void Game::start_autoplay() {
  engine::PrefStore& store = *modules_->prefs;
  int level = options_.level;
  if (level == 0) level = std::clamp(store.get_int("QuendalHighwayLevel") + 1, 2, scenes::kLevelCount);
  // With --screenshot the picture ends the run (so it can show the finish box), else the
  // race's result does.
  // The race to come is known from the start: its level is built while the boot and the
  // menus play.
  engine_.scenes.prepare_ahead(scenes::level(level));
  auto& pilot = autopilot::attach(engine_, level, options_.screenshot_file.empty());
  if (options_.one_hand) {
    AccessSettings access = AccessSettings::from_prefs(store);
    access.auto_accelerate = access.steering_assist = true;
    access.store(store);
    pilot.pedals = autopilot::Autopilot::Pedals::brake_only;
  }
  pilot.on_result = [](const autopilot::RaceResult& result) {
    std::printf("%s\n", autopilot::result_line(result).c_str());
    std::fflush(stdout);
  };
  engine_.scenes.on_loaded.push_back([this, level](const std::string& scene) {
    // A level that cannot be loaded sends the game back to the level list: the drive is
    // over before it began (its fault is already in the log).
    if (scene == scenes::kLevelList && autoplay_started_) {
      std::printf("Level%d not driven: the level could not be loaded\n", level);
      std::fflush(stdout);
      exit_code_ = kExitFailed;
      engine_.quit_requested = true;
      return;
    }
    if (scene != scenes::kMainMenu || autoplay_started_) return;
    autoplay_started_ = true;
    modules_->prefs->set_int("LevelSelected", level);
    modules_->prefs->save();
    engine_.scenes.load(scenes::kLoading);
  });
}

// A player in the car store has chosen the level: it is built while they choose a car (a
// second or more), so the loading screen after it has only the scene to set up. Back on
// the level list or the main menu, that work is let go.
void Game::prepare_chosen_levels() {
  engine_.scenes.on_loaded.push_back([this](const std::string& scene) {
    engine::PrefStore& store = *modules_->prefs;
    if (scene == scenes::kCarStore && store.has_key("LevelSelected"))
      engine_.scenes.prepare_ahead(scenes::level(store.get_int("LevelSelected")));
    else if (scene == scenes::kLevelList || scene == scenes::kMainMenu)
      engine_.scenes.drop_ahead();
  });
}

// The first run in a window picks its graphics quality from the frames this machine draws:
// when the main menu shows, the probe replaces the first-run level the boot applied with a
// cheap one before any menu frame is drawn (no first menu is slow, and no buffers are made
// for a level never drawn), times frames there and steps down, or climbs while the next
// level is predicted to keep 60 frames a second; the level chosen is stored as the
// player's setting ("AntiAliasing"), and "QualityMeasured" marks it done. Left before it
// finished, it measures again at the next start.
constexpr const char* kQualityMeasuredKey = "QualityMeasured";

void Game::start_quality_probe() {
  if (modules_->prefs->get_int(kQualityMeasuredKey) == 1) return;
  // Made when the menu is asked for: the boot asks right after applying the stored level,
  // in the frame before anything is drawn. Asking for another screen ends it.
  engine_.scenes.on_requested.push_back([this](const std::string& scene) {
    if (scene == scenes::kMainMenu) {
      if (!quality_probe_ && quality_report_.empty())
        quality_probe_ = std::make_unique<engine::QualityProbe>(modules_->render_settings);
    } else if (quality_probe_) {
      quality_probe_.reset();  // another screen: its frames are not the menu's
      quality_report_ = "first-run quality: not measured (the main menu closed first)";
    }
  });
}

void Game::probe_frame(double seconds) {
  if (!quality_probe_ || !quality_probe_->add_frame(seconds)) return;
  const int level = quality_probe_->chosen();
  engine::PrefStore& store = *modules_->prefs;
  store.set_int("AntiAliasing", level);
  store.set_int(kQualityMeasuredKey, 1);
  store.save();
  quality_report_ = "first-run quality: level " + std::to_string(level) + " (90th percentile frame:";
  for (const auto& trial : quality_probe_->trials()) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " %.1f ms at level %d", trial.p90 * 1e3, trial.level);
    quality_report_ += buffer;
  }
  quality_report_ += ")";
  engine::Log::info("render", quality_report_);
  quality_probe_.reset();
}

Game::~Game() {
  engine_.scenes.wait_for_background();
  engine_.world.clear();
  if (modules_->prefs) modules_->prefs->save();
  if (modules_->device) modules_->device->wait_for_background();
  // GL objects go before the context: the GUI, the overlay and the renderer, then the
  // window.
  modules_->overlay.detach();
  modules_->gui.detach();
  modules_->renderer.reset();
  if (modules_->device) modules_->device->detach_window();
  modules_->window.reset();
}

void Game::finish_for_exit() {
  if (modules_->prefs) modules_->prefs->save();
  if (modules_->device) modules_->device->wait_for_background();
  if (modules_->audio) modules_->audio->stop_recording();
  if (modules_->telemetry && !modules_->telemetry->flush())
    engine::Log::warn("telemetry", options_.telemetry_file + " is not whole (" + modules_->telemetry->error() + ")");
}

bool Game::open_window() {
  engine::WindowOptions w;
  w.width = options_.window_width;
  w.height = options_.window_height;
  w.fullscreen = options_.fullscreen;
  w.vsync = options_.vsync;
  w.frame_cap = options_.frame_cap;
  w.gles = options_.gles;
  std::string error;
  modules_->window = engine::Window::open(engine_, w, &error);
  if (!modules_->window) {
    const std::string line = "cannot open the game's window (" + error + ")";
    std::fprintf(stderr, "quendal: %s; --headless runs the game without one\n", line.c_str());
    engine::show_error_box("Quendal", "Quendal cannot start: " + line +
                                          ".\n\nIt needs OpenGL 3.3 (or OpenGL ES 3.0 with --gles).");
    return false;
  }
  return true;
}

// The draw phase, in order: the 3D view, then the GUI and screen-space images over it,
// then the window shows the frame (and captures it when asked). Headless, the GUI and
// the overlay still run their passes (screens and tests read them); nothing is drawn.
void Game::attach_drawing() {
  engine::Window* window = modules_->window.get();
  if (window) {
    window->add_event_listener([this](const SDL_Event& e) {
      modules_->input.handle_event(e);
      forward_app_events(e);
    });
    modules_->device->attach_window(*window);
    modules_->renderer =
        std::make_unique<engine::Renderer>(engine_, *window, modules_->render_settings);
    // The loading screen builds what the race will draw with, so its first frame waits
    // for no shader (see Renderer::prepare_programs).
    engine_.scenes.on_loaded.push_back([this](const std::string& scene) {
      if (scene == scenes::kLoading && modules_->renderer) modules_->renderer->prepare_programs();
    });
  }
  modules_->gui.attach(engine_);
  // Without a window nobody sees the GUI: it runs its logic but paints nothing.
  modules_->gui.painting = windowed_;
  modules_->overlay.attach(engine_);
  // Every text at the player's size from the first screen on.
  apply_text_size(engine_);
  if (window) {
    window->add_close_listener([this] {
      modules_->overlay.release_gl();
      modules_->gui.release_gl();
    });
    engine_.hooks.draw.push_back([this] { modules_->window->present(); });
  }
}

bool Game::play_input_script(const std::string& file) {
  engine::InputScript script = engine::load_input_script(file);
  for (const auto& error : script.errors) engine::Log::warn("input", file + ": " + error.text());
  bool ok = script.errors.empty();
  modules_->input.play_script(std::move(script));
  return ok;
}

// The window's focus and the system's background events reach the components as the
// app's pause and focus (the race's finish jingle stops with them, for example).
void Game::forward_app_events(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine_.notify_app_focus(false);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_.notify_app_focus(true);
      // A page that is hidden (another tab, the phone's screen off) is hidden here.
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
        engine_.notify_app_pause(true);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
        engine_.notify_app_pause(false);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      engine_.notify_app_pause(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      engine_.notify_app_pause(false);
      break;
    default:
      break;
  }
}

void Game::frame() {
  double seconds = kHeadlessFrame;
  if (windowed_) {
    modules_->window->poll_events();
    uint64_t now = SDL_GetPerformanceCounter();
    if (last_counter_ != 0)
      seconds = static_cast<double>(now - last_counter_) /
                static_cast<double>(SDL_GetPerformanceFrequency());
    last_counter_ = now;
  }
  // The developer's screenshot: the frame drawn once --at seconds have passed.
  if (windowed_ && !options_.screenshot_file.empty() && !modules_->screenshot_requested &&
      engine_.clock.real_time() + seconds >= options_.screenshot_at) {
    modules_->screenshot_requested = true;
    modules_->device->capture_to_path(options_.screenshot_file, true);
  }
  std::string first_of = std::move(first_frame_of_);
  first_frame_of_.clear();
  auto begin = last_frame_end_ == engine::FrameStats::clock::time_point{} ? engine::FrameStats::clock::now()
                                                                         : last_frame_end_;
  // The quality probe times what a frame costs to make, not the wait for the display.
  const bool time_work = windowed_ && quality_probe_ != nullptr;
  if (windowed_) modules_->window->set_time_work(time_work);
  engine_.run_frame(seconds);
  last_frame_end_ = engine::FrameStats::clock::now();
  const double wall = std::chrono::duration<double>(last_frame_end_ - begin).count();
  stats_.add_frame(wall, last_frame_end_);
  const auto work_done = time_work ? modules_->window->work_done() : engine::FrameStats::clock::time_point{};
  probe_frame(work_done > begin ? std::chrono::duration<double>(work_done - begin).count() : wall);
  if (!first_of.empty()) stats_.scene_first_frame(first_of, last_frame_end_);
}

std::string Game::stats_report() const {
  std::string out = stats_.report();
  // Game time against the whole process's wall time, for the run and for its last scene
  // (a race: the menus and the loading screen before it do not count as driving).
  double wall = stats_.since_start();
  double total = engine_.clock.time_exact(), last = total - scene_game_start_;
  char buffer[240];
  std::snprintf(buffer, sizeof buffer,
                "game time: %.1f s in %.2f s of wall time, %.1f s of it in %s (%.0f game seconds of %s a wall second)\n",
                total, wall, last, engine_.scenes.current().c_str(), wall > 0.0 ? last / wall : 0.0,
                engine_.scenes.current().c_str());
  out += buffer;
  if (!quality_report_.empty()) out += quality_report_ + "\n";
  return out;
}

bool Game::loop_frame() {
  if (no_window_ || engine_.quit_requested || (options_.frames >= 0 && frames_run_ >= options_.frames)) return false;
  // SIGTERM, SIGINT or SIGHUP: the game ends as when the player quits it (the saves and
  // closes at exit still run).
  if (const int sig = engine::stop_signal()) {
    engine::Log::info("app", std::string("stopping on ") + strsignal(sig));
    return false;
  }
  frame();
  ++frames_run_;
  return true;
}

int Game::run() {
  if (no_window_) return kExitNoWindow;
  while (loop_frame()) {
  }
  return finish();
}

int Game::finish() {
  if (options_.stats) {
    std::fputs(stats_report().c_str(), stdout);
    std::fflush(stdout);
  }
  if (modules_->screenshot_requested) {
    modules_->device->wait_for_background();
    if (modules_->device->last_capture().state != engine::CaptureState::written) {
      std::fprintf(stderr, "quendal: the screenshot %s was not written\n",
                   options_.screenshot_file.c_str());
      return kExitFailed;
    }
  }
  return exit_code_;
}

}  // namespace quendal
