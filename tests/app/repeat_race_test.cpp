// The same input gives the same race. The whole game runs headless from the boot through
// the main menu and the loading screen, whose level is prepared in the background, and
// the autopilot drives the race; two runs agree in every frame, from the first frame of
// the program to the finish.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "app/Game.h"
#include "engine/core/engine.h"
#include "engine/core/jobs.h"
#include "race/OrvelGUI.h"
#include "race/level/LevelScene.h"
#include "tools/autopilot/Autopilot.h"

namespace {

struct FrameState {
  std::string scene;
  double time = 0.0;
  float scene_time = 0.0f;
  glm::vec3 car{0.0f};
  std::vector<glm::vec3> obstacles;
  int outcome = 0;
  bool operator==(const FrameState&) const = default;
};

struct RaceRecord {
  std::vector<FrameState> frames;
  std::string result;
};

// One program run of `--headless --autoplay --level n` in a fresh data folder, recorded
// frame by frame until the autopilot has its result.
RaceRecord drive(int level, const std::string& tag) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() /
                 ("quendal-repeat-" + std::to_string(::getpid()) + "-" + tag);
  fs::remove_all(dir);
  fs::create_directories(dir);
  RaceRecord run;
  {
    quendal::Options options;
    options.headless = true;
    options.autoplay = true;
    options.level = level;
    options.data_dir = dir.string();
    quendal::Game game(options);
    engine::Engine& e = game.engine();
    // Generous: the designed time, its 120 s of slack and the menus, at 60 frames a second.
    for (int i = 0; i < 60 * 400 && !e.quit_requested; ++i) {
      game.frame();
      FrameState s;
      s.scene = e.scenes.current();
      s.time = e.clock.time_exact();
      s.scene_time = e.clock.scene_time();
      if (auto* car = e.world.find_with_tag("Player")) s.car = car->transform().position();
      for (size_t k = 0;; ++k) {
        auto* o = e.world.find(levels::obstacle_object_name(k));
        if (!o) break;
        s.obstacles.push_back(o->transform().position());
      }
      if (auto* main = e.world.find("Main"))
        if (auto* race = main->get<quendal::OrvelGUI>()) s.outcome = race->GameComplete;
      run.frames.push_back(std::move(s));
    }
    if (auto* o = e.world.find("Autopilot"))
      if (auto* pilot = o->get<autopilot::Autopilot>(); pilot && pilot->result())
        run.result = autopilot::result_line(*pilot->result());
  }
  fs::remove_all(dir);
  return run;
}

TEST(RepeatRace, TwoRunsThroughTheBackgroundLoadAgreeInEveryFrame) {
  // Moving blocks made a race's time anything from 82 to 102 s while the phase of the
  // blocks and the length of the load depended on the wall clock. Level 7 has a sliding
  // block between two gliding ones.
  const RaceRecord a = drive(7, "a");
  const RaceRecord b = drive(7, "b");
  ASSERT_FALSE(a.result.empty()) << "the first run has no result";
  EXPECT_NE(a.result.find("finished"), std::string::npos) << a.result;
  EXPECT_EQ(a.result, b.result);
  ASSERT_EQ(a.frames.size(), b.frames.size());
  bool raced = false;
  for (size_t i = 0; i < a.frames.size(); ++i) {
    raced = raced || (a.frames[i].scene == "Level7" && !a.frames[i].obstacles.empty());
    ASSERT_EQ(a.frames[i], b.frames[i]) << "the runs part in frame " << i << " (scene "
                                        << a.frames[i].scene << " / " << b.frames[i].scene << ")";
  }
  EXPECT_TRUE(raced) << "the level with its obstacles was never loaded";
}

// A page without threads builds its levels, music and pictures between frames instead: the
// same input still gives the same race, frame for frame.
TEST(RepeatRace, BackgroundWorkBetweenFramesGivesTheSameRaceAsThreads) {
  const RaceRecord threads = drive(7, "threads");
  engine::jobs::set_mode(engine::jobs::Mode::between_frames);
  const RaceRecord frames = drive(7, "frames");
  const size_t left = engine::jobs::queued();
  engine::jobs::set_mode(engine::jobs::Mode::threads);
  ASSERT_FALSE(threads.result.empty()) << "the run on threads has no result";
  EXPECT_EQ(threads.result, frames.result);
  EXPECT_EQ(left, 0u) << "work was queued and never run";
  ASSERT_EQ(threads.frames.size(), frames.frames.size());
  for (size_t i = 0; i < threads.frames.size(); ++i)
    ASSERT_EQ(threads.frames[i], frames.frames[i]) << "the runs part in frame " << i;
}

}  // namespace
