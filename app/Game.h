#pragma once
// The whole game wired together: the engine, its platform modules, the preference store
// and every scene of the game. The program runs it in a window or headless; scenario
// tests run it headless with scripted input.
#include <cstdint>
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/core/engine.h"
#include "engine/core/frame_stats.h"
#include "engine/render/quality_probe.h"

union SDL_Event;

namespace quendal {

class Game {
 public:
  explicit Game(const Options& options);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Runs until the player quits, the frame limit is reached or a screenshot is saved.
  // Returns the process exit code.
  int run();
  // The loop's pieces, for a platform that calls the frame itself (a page's animation
  // frames): one frame of the loop, false once the program should end instead; then what
  // run() does after its last frame, returning the exit code.
  bool loop_frame();
  int finish();
  long frames_run() const { return frames_run_; }
  // Before the program ends: everything a player would miss is on disk (the preferences, a
  // screenshot being written, a sound recording), so what is left (the scene, the physics
  // world, the window and the sound device) may be left to the system to take down.
  void finish_for_exit();
  // One frame (headless: the fixed frame duration).
  void frame();

  // Plays a file of timed input events; malformed lines are logged and skipped.
  bool play_input_script(const std::string& file);

  engine::Engine& engine() { return engine_; }
  const engine::FrameStats& stats() const { return stats_; }
  // The --stats report: the frame statistics, then game time against wall time.
  std::string stats_report() const;
  bool windowed() const { return windowed_; }

 private:
  struct Modules;
  bool open_window();
  void attach_drawing();
  void start_autoplay();
  void prepare_chosen_levels();
  void start_quality_probe();
  void probe_frame(double seconds);
  void forward_app_events(const SDL_Event& e);
  bool autoplay_started_ = false;
  long frames_run_ = 0;
  int exit_code_ = 0;
  uint64_t last_counter_ = 0;
  engine::FrameStats stats_;
  std::unique_ptr<engine::QualityProbe> quality_probe_;  // the first run's, while it measures
  std::string quality_report_;                           // what it measured, for --stats
  engine::FrameStats::clock::time_point last_frame_end_{};
  double scene_game_start_ = 0.0;  // game time when the current scene was built
  std::string first_frame_of_;  // a scene built this frame: its first frame is the next
  Options options_;
  engine::Engine engine_;
  std::unique_ptr<Modules> modules_;
  bool windowed_ = false;
  bool no_window_ = false;  // a window was asked for and could not be opened
};

}  // namespace quendal
