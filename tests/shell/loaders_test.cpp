// The level loader, the forwarders and the preplaced-car filter.
#include "shell/CarSelected.h"
#include "shell/LoadingCarStore.h"
#include "shell/SceneNames.h"
#include "tests/shell/ShellFixture.h"

#include <chrono>
#include <fstream>
#include <thread>

using quendal::testing::ShellFixture;

namespace {

// Each test sets stored numbers or the clock's rate on the engine ShellFixture opens, loads a
// scene or adds a component, steps frames, then checks what is left: the current scene, the
// surviving objects, the log or the rate.
class Loaders : public ShellFixture {};

}  // namespace

TEST_F(Loaders, LoadingSceneLoadsTheSelectedLevelByName) {
  std::vector<std::string> built;
  // The build callback records each time the level is built, so the later comparison also catches
  // a second load.
  e->scenes.catalogue.add("Level12", {nullptr, [&](engine::Engine&, std::shared_ptr<void>) {
                                        built.push_back("Level12");
                                      }});
  store->set_int("LevelSelected", 12);
  // This object outlives ordinary scene loads, so its absence at the end shows that it was removed
  // on purpose.
  e->world.create("music").keep_across_loads();
  e->world.find("music")->set_tag("MenuMusic");
  e->clock.set_time_rate(0.0f);  // a race that ended paused led here
  e->scenes.load_now(*e, "Loading");
  EXPECT_EQ(e->clock.time_rate(), 1.0f);
  ASSERT_TRUE(reach("Level12"));
  EXPECT_EQ(built, std::vector<std::string>{"Level12"});
  frames(2);
  EXPECT_EQ(e->world.find_with_tag("MenuMusic"), nullptr);
  EXPECT_EQ(e->world.find("Manager"), nullptr) << "the loader leaves with the loading scene";
}

TEST_F(Loaders, AMissingOrUnknownLevelGoesBackToTheLevelList) {
  struct Case {
    bool has_key;
    // The case without a key must come first, because the store is not cleared between cases. Its
    // 0 is only the number expected in the log, as "Level0".
    int level;
  } cases[] = {{false, 0}, {true, 0}, {true, 31}, {true, -4}};
  for (auto c : cases) {
    if (c.has_key) store->set_int("LevelSelected", c.level);
    // Emptied for each case, so the counts of 1 below cover this load alone.
    log.clear();
    e->scenes.load_now(*e, "Loading");
    EXPECT_TRUE(reach("StoreLevelReal")) << c.level;
    EXPECT_EQ(log_lines_containing("loader"), 1) << c.level;
    EXPECT_EQ(log_lines_containing("Level" + std::to_string(c.level)), 1) << c.level;
  }
}

TEST_F(Loaders, ForwardersLeaveInTheFrameTheyStartWithTheRateAt1) {
  struct Case {
    const char* scene;
    const char* leads_to;
  } cases[] = {{"Menu", "MenuReal"},
               {"StoreLevel", "StoreLevelReal"},
               {"Level03", "StoreLevelReal"}};
  for (auto c : cases) {
    e->clock.set_time_rate(0.0f);
    e->scenes.load_now(*e, c.scene);
    // Read before any frame runs: the load itself must restore the rate.
    EXPECT_EQ(e->clock.time_rate(), 1.0f) << c.scene;
    frames(1);
    EXPECT_EQ(e->scenes.current(), c.leads_to) << c.scene;
  }
}

TEST_F(Loaders, LoadingCarStoreOnlyResetsTheTimeRate) {
  e->clock.set_time_rate(0.0f);
  e->world.create("store").add<quendal::LoadingCarStore>();
  frames(1);
  EXPECT_EQ(e->clock.time_rate(), 1.0f);
}

TEST_F(Loaders, OnlyThePreplacedCarOfTheSelectedNumberRemainsDetached) {
  store->set_int("SelectedCar", 1);
  engine::GameObject& stand = e->world.create("stand", {5, 0, 0});
  // A reference tests false once its object is destroyed, where a plain pointer would dangle.
  std::vector<engine::ObjectRef> cars;
  for (int n = 0; n < 3; ++n) {
    engine::GameObject& car = e->world.create("car" + std::to_string(n), {5, 0, 2.0f * n});
    car.transform().set_parent(&stand.transform());
    car.add<quendal::CarSelected>().CarNumber = n;
    cars.push_back(car.ref());
  }
  // Car 1 goes from (5, 0, 2) to (10, 0, 2) before the first frame, and must keep that world
  // position once it has no parent.
  stand.transform().set_position({10, 0, 0});  // the cars move with their stand
  frames(2);
  EXPECT_FALSE(cars[0]);
  EXPECT_FALSE(cars[2]);
  ASSERT_TRUE(cars[1]);
  EXPECT_EQ(cars[1]->transform().parent(), nullptr);
  EXPECT_NEAR(glm::distance(cars[1]->transform().position(), glm::vec3(10, 0, 2)), 0, 1e-4f);
  EXPECT_EQ(cars[1]->get<quendal::CarSelected>()->CarSel, 1);
}
