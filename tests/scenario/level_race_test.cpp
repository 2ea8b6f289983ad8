// Whole races on the real courses: the level scene is built from its file, the race
// rig counts down, and the autopilot drives through the player's own controls (tilt and
// pedal touches) on the real physics until the finish stores its times. Also: a level
// file with a fault never crashes the game, it goes back to the level list.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <filesystem>
#include <functional>
#include <sstream>
#include <fstream>
#include <functional>
#include <array>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "audio/GameClips.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/device/device.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/overlay/overlay.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_settings.h"
#include "race/GhostCar.h"
#include "race/GhostRun.h"
#include "race/OrvelGUI.h"
#include "race/level/LevelParser.h"
#include "race/level/LevelScene.h"
#include "tests/fixtures/GhostBytes.h"
#include "tests/fixtures/HeadlessGame.h"
#include "tools/autopilot/Autopilot.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_data.h"

namespace {

class LevelRace : public ::testing::TestWithParam<int>, protected quendal::testing::HeadlessGame {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;
  LevelRace() : HeadlessGame(kFrame) {}

  void SetUp() override {
    make_folder("levels", std::to_string(GetParam()));
    capture_log();
    open_driving_game();
    levels::add_level_scenes(e->scenes.catalogue, levels::race_level_rigs());
    e->scenes.catalogue.add("StoreLevelReal", {});
    e->scenes.set_fallback("StoreLevelReal");
  }

  void TearDown() override { end_test(); }

  // What the boot and the level list leave in the store before a race.
  void first_run_values(int level, float best) {
    store->set_float("Accelerometer", 1.2f);
    store->set_float("MusicV", 0.5f);
    store->set_float("AudioV", 0.5f);
    store->set_int("SelectedCar", 0);
    store->set_int("LevelSelected", level);
    store->set_int("QuendalHighwayLevel", level - 1);
    store->set_float("Level" + std::to_string(level) + "ST", best);
    store->set_float("Level" + std::to_string(level) + "YT", 300.0f);
  }

  void drive_to_the_finish(autopilot::Steering steer_by);

  // Level 7 from another content folder, three frames on, then the shipped content back.
  void load_level7_from(const std::filesystem::path& content) {
    engine::set_content_dir(content);
    first_run_values(7, 100.0f);
    e->scenes.load_now(*e, "Level7");
    for (int i = 0; i < 3; ++i) e->run_frame(kFrame);
    engine::set_content_dir(QUENDAL_CONTENT_DIR);
  }
  static float designed_time(int level) {
    std::ifstream in(std::filesystem::path(QUENDAL_CONTENT_DIR) / "boot.json");
    nlohmann::json j = nlohmann::json::parse(in);
    return j.at("BestTimeOfGame").at(static_cast<size_t>(level)).get<float>();
  }
};

// The autopilot tilts the device, or steers with the Left and Right keys (the eased wheel).
void LevelRace::drive_to_the_finish(autopilot::Steering steer_by) {
  const int n = GetParam();
  const float best = designed_time(n);
  first_run_values(n, best);
  autopilot::Autopilot& pilot = autopilot::attach(*e, n);
  pilot.steer_by = steer_by;
  e->scenes.load_now(*e, "Level" + std::to_string(n));
  ASSERT_EQ(e->scenes.current(), "Level" + std::to_string(n));
  const double limit = best + 120.0;
  const int frames = static_cast<int>((limit + 15.0) / kFrame);
  for (int i = 0; i < frames && !pilot.result(); ++i) e->run_frame(kFrame);
  ASSERT_TRUE(pilot.result().has_value()) << "no result within the limit";
  const autopilot::RaceResult& r = *pilot.result();
  EXPECT_EQ(r.outcome, 2) << autopilot::result_line(r);
  EXPECT_LT(r.time, limit) << autopilot::result_line(r);
  // The careful driver loses no life: a block or zone it meets shows a fault in its plan.
  EXPECT_EQ(r.lives, 3) << autopilot::result_line(r);
  // The finish stored its marker and times.
  const std::string s = "Level" + std::to_string(n);
  EXPECT_EQ(store->get_int(s + "Completed"), 88);
  EXPECT_FLOAT_EQ(store->get_float(s + "YT"), r.time);
  EXPECT_GE(store->get_int("QuendalHighwayLevel"), n);
  std::printf("%s%s\n", autopilot::result_line(r).c_str(),
              steer_by == autopilot::Steering::keys ? " (keys)" : " (tilt)");
}

TEST_P(LevelRace, AutopilotFinishesWithinTheLimit) { drive_to_the_finish(autopilot::Steering::tilt); }

TEST_P(LevelRace, AutopilotOnKeysFinishesWithinTheLimit) {
  drive_to_the_finish(autopilot::Steering::keys);
}

// Level 1 is the tutorial course, with its own rig and tests; the races are 2 to 30.
INSTANTIATE_TEST_SUITE_P(Courses, LevelRace, ::testing::Range(2, levels::kLevelCount + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

// The ghost of the best run on a real course: the first race keeps its run; the next
// race of the level shows it driving the same path, step for step, with the gap on the
// HUD; a broken ghost file is passed over with one log line and replaced by the next
// finish; the switch on the steering page hides it.
class GhostRace : public LevelRace {
 protected:
  quendal::GhostCar& ghost() {
    engine::GameObject* o = e->world.find("Ghost");
    if (!o || !o->get<quendal::GhostCar>()) throw std::runtime_error("no ghost object");
    return *o->get<quendal::GhostCar>();
  }
  // Drives one race of the level to its result, calling `each` after every frame.
  autopilot::RaceResult race(const std::function<void()>& each = {}) {
    const int n = GetParam();
    e->scenes.load_now(*e, "StoreLevelReal");
    e->run_frame(kFrame);
    store->set_int("LevelSelected", n);
    e->scenes.load_now(*e, "Level" + std::to_string(n));
    const int frames = static_cast<int>((designed_time(n) + 135.0) / kFrame);
    for (int i = 0; i < frames && (i == 0 || !pilot->result()); ++i) {  // the first frame
      e->run_frame(kFrame);                                                // clears the last result
      if (each) each();
    }
    if (!pilot->result()) throw std::runtime_error("no result");
    return *pilot->result();
  }
  std::filesystem::path ghost_file() {
    return quendal::GhostRun::file_for(dir, "Level" + std::to_string(GetParam()));
  }
  static std::string bytes_of(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void SetUp() override {
    LevelRace::SetUp();
    first_run_values(GetParam(), designed_time(GetParam()));
    pilot = &autopilot::attach(*e, GetParam());
  }
  autopilot::Autopilot* pilot = nullptr;
};

// The car's wheels as drawn: steered and rolled (front left, front right, rear left, rear right).
std::array<glm::quat, 4> wheel_turns(const engine::GameObject& car) {
  static const char* const names[] = {"Wheel Front Left", "Wheel Front Right", "Wheel Rear Left",
                                      "Wheel Rear Right"};
  std::array<glm::quat, 4> turns;
  for (size_t i = 0; i < turns.size(); ++i)
    for (engine::Transform* child : car.transform().children())
      if (child->object().name() == names[i]) turns[i] = child->local_rotation;
  return turns;
}

// The angle of the turn from one rotation to the other, rad.
float turn_between(const glm::quat& a, const glm::quat& b) {
  return 2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b))));
}

TEST_P(GhostRace, TheBestRunIsKeptAndDrivesTheSamePathNextTime) {
  std::map<long, glm::vec3> path;  // the car's place by steps since the clock started
  std::map<long, std::array<glm::quat, 4>> wheels;  // and how its wheels were turned
  float most_steer = 0.0f;
  const autopilot::RaceResult first = race([&] {
    EXPECT_FALSE(ghost().shown());
    if (ghost().steps_since_start() > 0) {
      engine::GameObject* car = e->world.find_with_tag("Player");
      path[ghost().steps_since_start()] = car->transform().position();
      wheels[ghost().steps_since_start()] = wheel_turns(*car);
      most_steer = std::max(most_steer, std::abs(car->get<vehicle::CarController>()->steer_angle()));
    }
  });
  ASSERT_EQ(first.outcome, 2);
  ASSERT_TRUE(std::filesystem::exists(ghost_file()));
  const auto size = std::filesystem::file_size(ghost_file());
  std::printf("ghost of a %.2f s run: %ju bytes\n", first.time, static_cast<uintmax_t>(size));
  EXPECT_LT(size, 12000u);
  const std::string kept = bytes_of(ghost_file());
  {
    // The same run as an older ghost without its wheels would give them: rolled by the
    // distance, steered by the bends, close to what the car's own wheels did.
    const auto recorded = quendal::GhostRun::load(ghost_file());
    ASSERT_TRUE(recorded);
    quendal::GhostRun older = *recorded;
    for (quendal::GhostPose& pose : older.poses) pose = {pose.position, pose.rotation};
    older.wheels = false;
    const vehicle::CarData& spec = vehicle::car_data_list().at(0);
    older.derive_wheels(spec.wheel_radius, spec.wheelbase, glm::radians(spec.max_steer_degrees));
    double steer_error = 0.0, steer_size = 0.0;
    for (size_t k = 0; k < older.poses.size(); ++k) {
      steer_error += std::abs(older.poses[k].steer - recorded->poses[k].steer);
      steer_size += std::abs(recorded->poses[k].steer);
    }
    const float rear_roll = recorded->poses.back().roll[2], worked_out = older.poses.back().roll[2];
    std::printf("worked-out wheels: steering off by %.0f%% on average, rear roll %.0f rad for %.0f\n",
                100.0 * steer_error / steer_size, double(worked_out), double(rear_roll));
    EXPECT_LT(steer_error, 0.5 * steer_size);
    EXPECT_NEAR(worked_out, rear_roll, 0.03f * rear_roll);
  }

  float worst = 0.0f, worst_gap = 0.0f, worst_wheel = 0.0f, ghost_steer = 0.0f;
  int compared = 0;
  std::array<float, 4> rolled{};  // how far each ghost wheel turned over the race, rad
  std::array<glm::quat, 4> last_turns;
  const autopilot::RaceResult second = race([&] {
    quendal::GhostCar& g = ghost();
    if (!g.shown()) return;
    // Past its finish the ghost waits there; the first run's car rolled on.
    if (size_t(g.steps_since_start()) >= g.stored()->poses.size()) return;
    auto it = path.find(g.steps_since_start());
    if (it == path.end()) return;
    worst = std::max(worst, glm::length(g.model()->transform().position() - it->second));
    if (g.gap()) worst_gap = std::max(worst_gap, std::abs(*g.gap()));
    const std::array<glm::quat, 4>& car_turns = wheels.at(g.steps_since_start());
    for (int i = 0; i < 4; ++i) {
      const glm::quat turn = g.wheel(i)->transform().local_rotation;
      worst_wheel = std::max(worst_wheel, turn_between(turn, car_turns[size_t(i)]));
      if (compared > 0) rolled[size_t(i)] += turn_between(turn, last_turns[size_t(i)]);
      last_turns[size_t(i)] = turn;
    }
    // The front wheels' steering: the turn about the upright before the roll.
    const glm::vec3 axle = g.wheel(0)->transform().local_rotation * glm::vec3(1, 0, 0);
    ghost_steer = std::max(ghost_steer, std::abs(std::atan2(axle.z, axle.x)));
    ++compared;
  });
  ASSERT_EQ(second.outcome, 2);
  std::printf("first %.2f s, second %.2f s\n", first.time, second.time);
  ASSERT_TRUE(ghost().stored());
  EXPECT_FLOAT_EQ(ghost().stored()->time, first.time);  // the ghost raced was the first run
  EXPECT_GT(compared, static_cast<int>(first.time * 50.0f));
  EXPECT_LT(worst, 0.02f) << "the ghost left the first run's path";
  // Its wheels turned as the car's did, step for step: steered at the front, rolling all
  // round (a wheel of 0.3 m rolls over a hundred turns on this course).
  EXPECT_LT(glm::degrees(worst_wheel), 1.5f);
  EXPECT_GT(most_steer, glm::radians(1.0f));
  EXPECT_NEAR(ghost_steer, most_steer, glm::radians(0.5f));
  for (float r : rolled) EXPECT_GT(r, 600.0f);
  // The same hands on the same course: the car and its ghost side by side all the way.
  EXPECT_LT(worst_gap, 0.05f);
  // The clock may read the same drive a hundredth apart: the faster of the two is kept.
  EXPECT_EQ(ghost().kept_this_run(), second.time < first.time);
  EXPECT_EQ(bytes_of(ghost_file()) == kept, second.time >= first.time);
}

TEST_P(GhostRace, ABrokenGhostIsPassedOverWithOneLineAndReplaced) {
  std::filesystem::create_directories(ghost_file().parent_path());
  std::ofstream(ghost_file(), std::ios::binary) << "QGHO\x01\x00 not a whole ghost";
  const autopilot::RaceResult r = race([&] { EXPECT_FALSE(ghost().shown()); });
  ASSERT_EQ(r.outcome, 2);
  int lines = 0;
  for (const std::string& l : log) lines += l.rfind("ghost: ", 0) == 0 && l.find("racing without it") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(ghost().kept_this_run());
  EXPECT_TRUE(quendal::GhostRun::load(ghost_file()));
}

TEST_P(GhostRace, AGhostOfTheFirstLayoutRacesWithItsWheelsWorkedOut) {
  race();  // a run of this course, written again as an older version of the game kept it
  auto run = quendal::GhostRun::load(ghost_file());
  ASSERT_TRUE(run);
  run->time -= 0.5f;  // and a little faster, so it stands
  const std::string older = quendal::testing::first_layout_bytes(*run);
  std::ofstream(ghost_file(), std::ios::binary | std::ios::trunc) << older;
  float rolled = 0.0f;  // the ghost's rear wheel, rad from its rest
  const autopilot::RaceResult r = race([&] {
    quendal::GhostCar& g = ghost();
    if (g.shown()) rolled = std::max(rolled, turn_between(g.wheel(2)->transform().local_rotation, glm::quat(1, 0, 0, 0)));
  });
  ASSERT_EQ(r.outcome, 2);
  ASSERT_TRUE(ghost().stored());
  EXPECT_FALSE(ghost().set_aside());
  EXPECT_TRUE(ghost().stored()->wheels);
  EXPECT_GT(rolled, 1.0f);
  EXPECT_EQ(bytes_of(ghost_file()), older) << "the older, faster ghost stands";
}

// Only a faster run takes the ghost's place, by a clear margin either way (the same drive
// twice is a tie, which would decide nothing): a ghost half a second faster than the
// drive stays; one three seconds slower is replaced by it.
TEST_P(GhostRace, OnlyAFasterRunReplacesTheGhost) {
  race();
  const auto real = quendal::GhostRun::load(ghost_file());
  ASSERT_TRUE(real);
  for (float shift : {-0.5f, 3.0f}) {
    quendal::GhostRun stored = *real;
    stored.time += shift;
    ASSERT_TRUE(stored.save(ghost_file()));
    const std::string before = bytes_of(ghost_file());
    const autopilot::RaceResult r = race();
    ASSERT_EQ(r.outcome, 2);
    ASSERT_NEAR(r.time, real->time, 0.2f) << "the same drive";
    EXPECT_EQ(ghost().kept_this_run(), shift > 0.0f) << shift;
    const auto now = quendal::GhostRun::load(ghost_file());
    ASSERT_TRUE(now);
    EXPECT_FLOAT_EQ(now->time, shift > 0.0f ? r.time : stored.time) << shift;
    EXPECT_EQ(bytes_of(ghost_file()) == before, shift < 0.0f) << shift;
  }
}

// A whole ghost file that is not a run of this course: one that starts elsewhere (the
// course was changed since), one that stops at the start with a time no run could beat.
// Each is raced without, said once, and the next finish is kept in its place.
TEST_P(GhostRace, AGhostThatDoesNotFitTheCourseIsSetAsideAndReplaced) {
  struct Case {
    glm::vec3 shift;
    size_t steps;
    const char* why;
  } cases[] = {{{0.0f, 0.0f, 40.0f}, 2000, "it does not start at this level's start"},
               {{0.0f, 0.0f, 0.0f}, 1, "it does not end at this level's finish"}};
  const autopilot::RaceResult first = race();  // where this course's car starts
  const auto real = quendal::GhostRun::load(ghost_file());
  ASSERT_TRUE(real);
  for (const Case& c : cases) {
    quendal::GhostRun odd;
    for (size_t k = 0; k < c.steps; ++k) odd.poses.push_back({real->poses.front().position + c.shift});
    odd.time = float(c.steps) * quendal::GhostRun::kStepSeconds;
    ASSERT_TRUE(odd.save(ghost_file()));
    log.clear();
    bool ever_shown = false;
    const autopilot::RaceResult r = race([&] { ever_shown = ever_shown || ghost().shown(); });
    ASSERT_EQ(r.outcome, 2);
    EXPECT_TRUE(ghost().set_aside()) << c.why;
    EXPECT_FALSE(ever_shown) << c.why;
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         std::string("ghost: Level2.ghost does not fit this level (") + c.why + "): racing without it"),
              1);
    EXPECT_TRUE(ghost().kept_this_run()) << c.why;
    const auto kept = quendal::GhostRun::load(ghost_file());
    ASSERT_TRUE(kept);
    EXPECT_FLOAT_EQ(kept->time, r.time) << c.why;
  }
  (void)first;
}

// The gap under the clock reads from the player's side: a car ahead of its ghost sees
// "-" in green, a car behind it "+" in a warm white. The ghost here is the course's own
// run played at another pace: every step twice (half speed, the car pulls ahead) or every
// second step (double speed, the car falls behind).
TEST_P(GhostRace, TheGapSaysAheadOrBehindInItsSignAndColour) {
  race();
  const auto real = quendal::GhostRun::load(ghost_file());
  ASSERT_TRUE(real);
  struct Case {
    int pace;  // steps of the ghost per step of the run, in halves
    char sign;
    bool green;
  } cases[] = {{1, '-', true}, {4, '+', false}};
  for (const Case& c : cases) {
    quendal::GhostRun paced = *real;
    paced.poses.clear();
    for (size_t half = 0; half / 2 < real->poses.size(); half += size_t(c.pace)) paced.poses.push_back(real->poses[half / 2]);
    paced.time = real->time * 2.0f / float(c.pace);
    ASSERT_TRUE(paced.save(ghost_file()));
    int seen = 0;
    race([&] {
      const quendal::GhostCar& g = ghost();
      if (!g.gap() || std::abs(*g.gap()) < 1.0f) return;  // well apart
      for (const engine::Gui::TextRecord& t : e->services.get<engine::Gui>()->drawn_texts()) {
        if (t.text != g.gap_text()) continue;
        ++seen;
        EXPECT_EQ(t.text.rfind(std::string("Ghost  ") + c.sign, 0), 0u) << t.text;
        EXPECT_EQ(t.color.g > t.color.r + 0.2f, c.green) << t.text << " in " << t.color.r << " " << t.color.g;
      }
    });
    EXPECT_GT(seen, 60) << "pace " << c.pace;
  }
}

TEST_P(GhostRace, TheSwitchHidesTheGhostAndItsGap) {
  race();  // a run to race against
  store->set_int("GhostCar", 0);
  bool ever_shown = false, ever_gap = false;
  race([&] {
    ever_shown = ever_shown || ghost().shown() || (ghost().model() && ghost().model()->active());
    ever_gap = ever_gap || !ghost().gap_text().empty();
  });
  EXPECT_FALSE(ever_shown);
  EXPECT_FALSE(ever_gap);
  EXPECT_TRUE(ghost().stored()) << "still read, so a faster run is still compared with it";
}

INSTANTIATE_TEST_SUITE_P(Ghost, GhostRace, ::testing::Values(2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

class BadLevelFile : public LevelRace {};

// Level 7 spoilt in the ways a careless or hostile file is: a field of the wrong type, a
// number beyond double range, and more decorations than a course may hold.
struct Spoil {
  std::function<void(std::string&)> spoil;
  const char* line;  // the one log line
};
const Spoil kSpoils[] = {
    {[](std::string& t) {
       nlohmann::json j = nlohmann::json::parse(t);
       j["obstacles"][0]["direction"] = "left";
       t = j.dump();
     },
     "level: Level7.json: obstacles[0].direction: expected a number"},
    {[](std::string& t) { t.replace(t.find("\"level\": 7"), 10, "\"level\": 1e400"); },
     "level: Level7.json: (top): not valid JSON: number overflow parsing '1e400'"},
    {[](std::string& t) {
       nlohmann::json j = nlohmann::json::parse(t);
       for (int i = 0; i < 10000; ++i) j["decorations"].push_back(j["decorations"][0]);
       t = j.dump();
     },
     "level: Level7.json: decorations: *"},
};

TEST_P(BadLevelFile, IsLoggedOnceAndTheLevelListComesInstead) {
  const Spoil& c = kSpoils[GetParam()];
  std::filesystem::path content = dir / "content";
  std::filesystem::create_directories(content / "levels");
  std::ifstream in(std::filesystem::path(QUENDAL_CONTENT_DIR) / "levels" / "Level7.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string spoilt = text.str();
  c.spoil(spoilt);
  std::ofstream(content / "levels" / "Level7.json") << spoilt;
  load_level7_from(content);
  EXPECT_EQ(e->scenes.current(), "StoreLevelReal");
  std::string expected = c.line;
  bool prefix = expected.back() == '*';
  if (prefix) expected.pop_back();
  int lines = 0;
  for (const std::string& l : log) lines += prefix ? l.rfind(expected, 0) == 0 : l == expected;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(e->world.find("Main"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Faults, BadLevelFile, ::testing::Range(0, 3));

// A level's file replaced by an endless device or by a pipe no one writes to: refused at
// once, without filling memory or waiting on the pipe, and the level list comes back.
class LevelNotAFile : public LevelRace {};

TEST_P(LevelNotAFile, IsRefusedAtOnceAndTheLevelListComesInstead) {
  std::filesystem::path content = dir / "content";
  std::filesystem::create_directories(content / "levels");
  const std::filesystem::path file = content / "levels" / "Level7.json";
  if (GetParam() == 0) std::filesystem::create_symlink("/dev/zero", file);
  else ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  load_level7_from(content);
  EXPECT_EQ(e->scenes.current(), "StoreLevelReal");
  EXPECT_EQ(std::count(log.begin(), log.end(), "level: Level7.json: (top): not a regular file"), 1);
  EXPECT_EQ(e->world.find("Main"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Faults, LevelNotAFile, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == 0 ? "DevZero" : "Fifo"; });

// The level builder takes each course's rig from the table it was given: with only the race
// rig in it, level 1 (the tutorial course) gets no race rig by mistake; it is logged and
// the level list comes instead. The program registers the tutorial's rig itself.
class KindWithoutRig : public LevelRace {};

TEST_P(KindWithoutRig, GoesBackToTheLevelList) {
  first_run_values(1, 100.0f);
  e->scenes.load_now(*e, "Level1");
  for (int i = 0; i < 3; ++i) e->run_frame(kFrame);
  EXPECT_EQ(e->scenes.current(), "StoreLevelReal");
  EXPECT_EQ(e->world.find("Main"), nullptr);
  int lines = 0;
  for (const std::string& l : log) lines += l == "level: Level1: no rig for levels of kind \"tutorial\"";
  EXPECT_EQ(lines, 1);
}

INSTANTIATE_TEST_SUITE_P(Tutorial, KindWithoutRig, ::testing::Values(1));

// A level built to be drawn has its rig's first-frame pieces made in the background,
// beside the course; one built for the physics alone (no window, nobody listening) makes
// none of them. The race rig's own preparation makes the opening's samples, which a run
// on a silent device would otherwise never make.
class RigPreparation : public LevelRace {};

TEST_P(RigPreparation, RunsInTheBackgroundOnlyWhenTheLevelIsDrawn) {
  first_run_values(GetParam(), 100.0f);
  const std::string name = "Level" + std::to_string(GetParam());
  std::atomic<int> calls{0};
  std::thread::id where;
  levels::LevelRigs rigs;
  rigs.add("race", levels::add_race_level_rig, [&] {
    ++calls;
    where = std::this_thread::get_id();
  });
  auto load = [&](levels::LevelMeshes meshes, const levels::LevelRigs& table) {
    levels::add_level_scenes(e->scenes.catalogue, table, meshes);
    auto op = e->scenes.load_async(name);
    e->scenes.wait_for_background();
    e->run_frame(kFrame);
    ASSERT_TRUE(op->done());
    EXPECT_EQ(e->scenes.current(), name);
    EXPECT_NE(e->world.find("Main"), nullptr) << "the rig was built";
  };
  load(levels::LevelMeshes::for_physics, rigs);
  EXPECT_EQ(calls.load(), 0);
  load(levels::LevelMeshes::drawn, rigs);
  EXPECT_EQ(calls.load(), 1);
  EXPECT_NE(where, std::this_thread::get_id());

  load(levels::LevelMeshes::drawn, levels::race_level_rigs());
  EXPECT_TRUE(clips::RaceIntro()->made());
  EXPECT_TRUE(clips::FinishJingle()->made());
}

INSTANTIATE_TEST_SUITE_P(Preparation, RigPreparation, ::testing::Values(3));

}  // namespace
