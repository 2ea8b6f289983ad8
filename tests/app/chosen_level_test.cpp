// A player in the car store has chosen the level: it is prepared while they choose a car,
// the loading screen after it takes that work, and backing out lets it go.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/Game.h"
#include "engine/core/engine.h"
#include "shell/SceneNames.h"

namespace {

struct ChosenLevel : ::testing::Test {
  ChosenLevel() {
    dir = std::filesystem::temp_directory_path() / ("quendal-chosen-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    choose();
  }
  // (The level list chooses its own level when it opens: each game starts from this.)
  void choose() const { std::ofstream(dir / "prefs.json") << R"({"LevelSelected": 12, "ControllingD": 88})"; }
  ~ChosenLevel() override { std::filesystem::remove_all(dir); }
  quendal::Options options(const std::string& scene) const {
    quendal::Options o;
    o.headless = true;
    o.data_dir = dir.string();
    o.scene = scene;
    return o;
  }
  std::filesystem::path dir;
};

TEST_F(ChosenLevel, IsPreparedInTheCarStoreAndTakenByTheLoadingScreen) {
  quendal::Game game(options(quendal::scenes::kCarStore));
  engine::Engine& e = game.engine();
  EXPECT_TRUE(e.scenes.prepared_ahead("Level12"));
  e.scenes.load(quendal::scenes::kLoading);
  for (int i = 0; i < 10 && e.scenes.current() != "Level12"; ++i) game.frame();
  EXPECT_EQ(e.scenes.current(), "Level12");
  EXPECT_FALSE(e.scenes.prepared_ahead("Level12")) << "taken by the load";
  EXPECT_NE(e.world.find("Main"), nullptr) << "the race is built";
}

TEST_F(ChosenLevel, IsLetGoBackOnTheLevelListOrTheMainMenu) {
  for (const std::string& back : {quendal::scenes::kLevelList, quendal::scenes::kMainMenu}) {
    choose();
    quendal::Game game(options(quendal::scenes::kCarStore));
    engine::Engine& e = game.engine();
    ASSERT_TRUE(e.scenes.prepared_ahead("Level12"));
    e.scenes.load(back);
    game.frame();
    game.frame();
    EXPECT_EQ(e.scenes.current(), back);
    EXPECT_FALSE(e.scenes.prepared_ahead("Level12")) << back;
  }
}

}  // namespace
