// Playing with one hand on the real courses: the car that accelerates by itself finishes a
// race with the accelerator never touched (and the brake still slows it), and the steering
// help brings a car whose player steers crudely or not at all to the finish of courses it
// leaves without the help; steering hard against the help takes the car from it, with
// tilt, keys, the gamepad's stick or the on-screen arrows. The same input gives the same
// race with the help on, to the step.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/paths.h"
#include "engine/input/input.h"
#include <SDL.h>

#include "race/ButtonRects.h"
#include "race/OrvelGUI.h"
#include "race/RaceScreen.h"
#include "race/Timer.h"
#include "race/level/CourseLine.h"
#include "race/level/LevelScene.h"
#include "race/level/RoadPath.h"
#include "shell/AccessSettings.h"
#include "shell/OwnBest.h"
#include "tests/fixtures/HeadlessGame.h"
#include "tools/autopilot/Autopilot.h"
#include "vehicle/car_controller.h"

namespace {

using autopilot::Steering;
using Pedals = autopilot::Autopilot::Pedals;

// The two one-hand switches of the Options' "Access" page.
struct OneHand {
  bool auto_accelerate = false;
  bool steering_assist = false;
};

class OneHandRace : public ::testing::Test, protected quendal::testing::HeadlessGame {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;
  OneHandRace() : HeadlessGame(kFrame) {}

  void SetUp() override {
    make_folder("onehand");
    capture_log();
    open_driving_game();
    levels::add_level_scenes(e->scenes.catalogue, levels::race_level_rigs());
    e->scenes.catalogue.add("StoreLevelReal", {});
    e->scenes.set_fallback("StoreLevelReal");
  }
  void TearDown() override { end_test(); }

  static float designed_time(int level) {
    std::ifstream in(std::filesystem::path(QUENDAL_CONTENT_DIR) / "boot.json");
    return nlohmann::json::parse(in).at("BestTimeOfGame").at(static_cast<size_t>(level)).get<float>();
  }

  struct Race {
    autopilot::RaceResult result;
    long steps = 0;          // frames driven
    float worst_steer = 0;   // the largest steering value the car was given
  };

  // One race of `level` with the one-hand settings, the autopilot's hands as given, and
  // `each` called after every frame.
  Race race(int level, OneHand one_hand, Steering steer_by, Pedals pedals,
            const std::function<void(quendal::OrvelGUI&, vehicle::CarController&)>& each = {}) {
    store->set_float("Accelerometer", 1.2f);
    store->set_int("SelectedCar", 0);
    store->set_int("LevelSelected", level);
    store->set_int("QuendalHighwayLevel", level - 1);
    store->set_float("Level" + std::to_string(level) + "ST", designed_time(level));
    quendal::AccessSettings access = quendal::AccessSettings::from_prefs(*store);
    access.auto_accelerate = one_hand.auto_accelerate;
    access.steering_assist = one_hand.steering_assist;
    access.store(*store);
    autopilot::Autopilot& pilot = autopilot::attach(*e, level);
    pilot.steer_by = steer_by;
    pilot.pedals = pedals;
    e->scenes.load_now(*e, "Level" + std::to_string(level));
    Race r;
    const int frames = static_cast<int>((designed_time(level) + 135.0) / kFrame);
    for (int i = 0; i < frames && !pilot.result(); ++i) {
      e->run_frame(kFrame);
      ++r.steps;
      auto* main = e->world.find("Main");
      auto* gui = main ? main->get<quendal::OrvelGUI>() : nullptr;
      auto* car = e->world.find_with_tag("Player");
      auto* controller = car ? car->get<vehicle::CarController>() : nullptr;
      if (!gui || !controller) continue;
      r.worst_steer = std::max(r.worst_steer, std::abs(controller->inputs().steering));
      if (each) each(*gui, *controller);
    }
    if (pilot.result()) r.result = *pilot.result();
    autopilot::detach(*e);
    e->run_frame(kFrame);
    return r;
  }
  static std::string line(const Race& r) { return autopilot::result_line(r.result); }
};

// The accelerator is never touched: the car goes from "GO" by itself and the autopilot
// only brakes where its plan slows down. It finishes, within the limit, and every time
// the brake is held at speed the car slows.
TEST_F(OneHandRace, TheCarThatAcceleratesByItselfFinishesWithOnlyTheBrake) {
  const int level = 2;
  int countdown_frames = 0, braked_frames = 0, braking_for = 0, idle_frames = 0;
  float speed_shed = 0.0f, last_speed = 0.0f;
  const Race r = race(level, {true, false}, Steering::tilt, Pedals::brake_only,
                      [&](quendal::OrvelGUI& gui, vehicle::CarController& car) {
                        const float speed = car.speed();
                        if (gui.GetSteeringInput > 0.0f) ADD_FAILURE() << "the accelerator was touched";
                        if (!gui.working || gui.GameComplete != 0) return;
                        if (!e->world.find("Timer")->get<quendal::Timer>()->working) {
                          // The countdown: the car waits for "GO".
                          ++countdown_frames;
                          EXPECT_EQ(car.inputs().throttle, 0.0f);
                          EXPECT_LT(std::abs(speed), 0.5f);
                          return;
                        }
                        // What the car was given: the brake (the finger on it), else full throttle.
                        const bool braking = car.inputs().brake > 0.5f;
                        if (!braking) {
                          idle_frames += car.inputs().throttle != 1.0f;
                          braking_for = 0;
                          return;
                        }
                        EXPECT_LE(car.inputs().throttle, 0.0f);
                        // The speed the brake given in the last frame took off in this one.
                        if (braking_for++ > 0 && last_speed > 5.0f) {
                          ++braked_frames;
                          speed_shed += last_speed - speed;
                        }
                        last_speed = speed;
                      });
  const float slowing = braked_frames ? speed_shed / (braked_frames * float(kFrame)) : 0.0f;
  std::printf("%s (accelerating by itself; %d frames on the brake at speed, slowing %.1f m/s2)\n",
              line(r).c_str(), braked_frames, slowing);
  EXPECT_EQ(r.result.outcome, 2) << line(r);
  EXPECT_LT(r.result.time, designed_time(level) + 120.0f) << line(r);
  EXPECT_GT(countdown_frames, 200);
  EXPECT_LE(idle_frames, 1) << "off the brake, the car was not always at full throttle";
  EXPECT_GT(braked_frames, 20) << "the plan never braked at speed: the brake went untested";
  EXPECT_GT(slowing, 3.0f) << "the brake did not slow the car";
  // No steering help was asked for: the finish is a plain one.
  EXPECT_TRUE(store->has_key("Level2PB"));
  EXPECT_FALSE(quendal::own_best(*store, "Level2").assisted);
}

// Holding the brake with the car at a standstill reverses it, as without the setting; let
// go, it drives forward by itself again.
TEST_F(OneHandRace, TheBrakeStillReversesFromAStandstill) {
  const int level = 2;
  float most_backward = 0.0f, forward_after = 0.0f;
  int phase = 0;
  long frame = 0;
  race(level, {true, false}, Steering::none, Pedals::none, [&](quendal::OrvelGUI& gui, vehicle::CarController& car) {
    ++frame;
    if (!gui.working || gui.GameComplete != 0) return;
    if (!e->world.find("Timer")->get<quendal::Timer>()->working) return;
    auto* input = e->services.get<engine::Input>();
    const glm::vec2 screen(input->screen_size());
    // From "GO": 2 s forward by itself, the brake held to a stop and on backwards for 3 s,
    // then let go.
    if (phase == 0 && car.speed() > 3.0f && frame > 120) {
      input->touch_down(7, {screen.x * 0.1f, screen.y * 0.12f});
      phase = 1;
      frame = 0;
    } else if (phase == 1) {
      most_backward = std::min(most_backward, car.speed());
      if (frame > 360) {
        input->touch_up(7);
        phase = 2;
        frame = 0;
      }
    } else if (phase == 2) {
      forward_after = std::max(forward_after, car.speed());
      if (frame > 240) gui.GameComplete = 1;  // enough: end the race
    }
  });
  EXPECT_LT(most_backward, -1.0f) << "the held brake did not reverse the standing car";
  EXPECT_GT(forward_after, 3.0f) << "let go, the car did not drive on by itself";
}

// The steering help on courses with bends the car leaves when nobody steers (or when a
// slow hand steers crudely), and mud across part of the road: the same hands finish with
// it, losing no life. The steering never goes past the car's lock.
struct HelpCase {
  int level;
  Steering steer_by;
  const char* name;
};

class SteeringHelp : public OneHandRace, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(SteeringHelp, BringsHandsThatFailWithoutItToTheFinish) {
  const HelpCase c = GetParam();
  const Race without = race(c.level, {false, false}, c.steer_by, Pedals::both);
  std::printf("without the help: %s\n", line(without).c_str());
  EXPECT_NE(without.result.outcome, 2) << "these hands finish without help: no test of it";

  const Race with = race(c.level, {false, true}, c.steer_by, Pedals::both);
  std::printf("with the help:    %s\n", line(with).c_str());
  EXPECT_EQ(with.result.outcome, 2) << line(with);
  EXPECT_EQ(with.result.lives, 3) << line(with);
  EXPECT_LT(with.result.time, designed_time(c.level) + 120.0f);
  // Full lock at most (the car turns a steering value into its lock at the speed).
  EXPECT_LE(with.worst_steer, 1.0f);
  // The finish is kept as one made with the help.
  const std::string scene = "Level" + std::to_string(c.level);
  EXPECT_TRUE(store->has_key(scene + "PBAssisted"));
  EXPECT_FALSE(store->has_key(scene + "PB"));
  EXPECT_TRUE(quendal::own_best(*store, scene).assisted);
}

INSTANTIATE_TEST_SUITE_P(Courses, SteeringHelp,
                         ::testing::Values(HelpCase{2, Steering::none, "Level2NoSteering"},
                                           HelpCase{20, Steering::none, "Level20NoSteering"},
                                           HelpCase{10, Steering::crude, "Level10CrudeSteering"},
                                           HelpCase{16, Steering::crude, "Level16CrudeSteering"}),
                         [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

// Both switched on, the autopilot's feet on the brake alone and no steering at all: one
// hand on the phone is enough on the first race course. And the same again gives the
// same race, to the frame and the time.
TEST_F(OneHandRace, BothOnFinishAndTheSameInputGivesTheSameRace) {
  const Race first = race(2, {true, true}, Steering::none, Pedals::brake_only);
  const Race second = race(2, {true, true}, Steering::none, Pedals::brake_only);
  std::printf("both on, twice: %s / %s\n", line(first).c_str(), line(second).c_str());
  EXPECT_EQ(first.result.outcome, 2) << line(first);
  EXPECT_EQ(first.result.time, second.result.time);
  EXPECT_EQ(first.steps, second.steps);
  EXPECT_EQ(first.result.distance, second.result.distance);
}

// Both switched on and nothing touched at all, on the first course and on bendy ones: the
// car that accelerates by itself eases off for the bends, so the help keeps it on the
// road to the finish with no life lost. The same hands with the accelerator held (the
// player's own pedal: full throttle, as without the easing) leave the road or run out of
// time there.
struct EasingCase {
  int level;
  const char* name;
};

class EasingForBends : public OneHandRace, public ::testing::WithParamInterface<EasingCase> {
 protected:
  static constexpr int kAcceleratorFinger = 11, kBrakeFinger = 12;
  // A finger on the accelerator (true) or the brake, where the player's thumb would be.
  void press_pedal(bool accelerator) {
    auto* input = e->services.get<engine::Input>();
    const glm::vec2 screen(input->screen_size());
    if (accelerator)
      input->touch_down(kAcceleratorFinger, {screen.x * 0.9f, screen.y * 0.12f});
    else
      input->touch_down(kBrakeFinger, {screen.x * 0.1f, screen.y * 0.12f});
  }
  void lift_pedal(bool accelerator) {
    e->services.get<engine::Input>()->touch_up(accelerator ? kAcceleratorFinger : kBrakeFinger);
  }
  bool racing() const { return e->world.find("Timer")->get<quendal::Timer>()->working; }
};

TEST_P(EasingForBends, HandsOffFinishesWhereFullThrottleLeavesTheRoad) {
  const EasingCase c = GetParam();
  // The accelerator held from "GO": the player's own pedal wins over the easing.
  bool held = false;
  int held_frames = 0, not_full = 0;
  const Race full = race(c.level, {true, true}, Steering::none, Pedals::none,
                         [&](quendal::OrvelGUI& gui, vehicle::CarController& car) {
                           if (!gui.working || gui.GameComplete != 0 || !racing()) return;
                           if (!held) {
                             press_pedal(true);
                             held = true;
                             return;
                           }
                           not_full += held_frames++ > 0 && car.speed() > 0.5f && car.inputs().throttle != 1.0f;
                         });
  lift_pedal(true);
  e->run_frame(kFrame);
  std::printf("accelerator held: %s\n", line(full).c_str());
  EXPECT_GT(held_frames, 300);
  EXPECT_EQ(not_full, 0) << "the held accelerator was eased";
  EXPECT_TRUE(full.result.outcome != 2 || full.result.lives < 3)
      << "full throttle keeps to the road here: no test of the easing (" << line(full) << ")";

  // Nothing touched: the easing lifts and brakes where the bends ask.
  int eased = 0, braked = 0;
  float fastest = 0.0f;
  const Race hands_off = race(c.level, {true, true}, Steering::none, Pedals::none,
                              [&](quendal::OrvelGUI& gui, vehicle::CarController& car) {
                                if (gui.GetSteeringInput != 0.0f) ADD_FAILURE() << "a pedal was touched";
                                if (!gui.working || gui.GameComplete != 0 || !racing()) return;
                                EXPECT_TRUE(gui.eases_for_bends());
                                eased += car.inputs().throttle < 1.0f;
                                braked += car.inputs().brake > 0.0f;
                                fastest = std::max(fastest, car.speed());
                              });
  std::printf("hands off:        %s (%d frames eased, %d braking, top %.1f m/s)\n", line(hands_off).c_str(), eased,
              braked, fastest);
  EXPECT_EQ(hands_off.result.outcome, 2) << line(hands_off);
  EXPECT_EQ(hands_off.result.lives, 3) << line(hands_off);
  EXPECT_LT(hands_off.result.time, designed_time(c.level) + 120.0f) << line(hands_off);
  EXPECT_GT(eased, 60) << "the throttle never eased off";
}

INSTANTIATE_TEST_SUITE_P(Courses, EasingForBends,
                         ::testing::Values(EasingCase{2, "Level2"}, EasingCase{6, "Level6"}, EasingCase{9, "Level9"},
                                           EasingCase{13, "Level13"}, EasingCase{21, "Level21"},
                                           EasingCase{22, "Level22"}, EasingCase{24, "Level24"},
                                           EasingCase{28, "Level28"}),
                         [](const ::testing::TestParamInfo<EasingCase>& info) { return std::string(info.param.name); });

// The player's brake still wins over the easing: held at speed on the first course it is
// the full brake, and the car slows as hard as it does without the switches; let go, the
// car drives on by itself.
TEST_F(EasingForBends, ThePlayersBrakeStillSlowsTheCar) {
  int phase = 0, frame = 0, braked_frames = 0, not_full = 0;
  float speed_at_press = 0.0f, speed_at_lift = 0.0f, after = 0.0f;
  race(2, {true, true}, Steering::none, Pedals::none, [&](quendal::OrvelGUI& gui, vehicle::CarController& car) {
    if (!gui.working || gui.GameComplete != 0 || !racing()) return;
    ++frame;
    if (phase == 0 && car.speed() > 14.0f) {
      press_pedal(false);
      speed_at_press = car.speed();
      phase = 1;
      frame = 0;
    } else if (phase == 1) {
      ++braked_frames;
      // The touch is read from the next frame on.
      not_full += frame > 1 && car.speed() > 0.5f && car.inputs().brake != 1.0f;
      if (frame == 60) {
        speed_at_lift = car.speed();
        lift_pedal(false);
        phase = 2;
        frame = 0;
      }
    } else if (phase == 2) {
      after = std::max(after, car.speed());
      if (frame > 240) gui.GameComplete = 1;  // enough: end the race
    }
  });
  const float slowing = (speed_at_press - speed_at_lift) / (60.0f * float(kFrame));
  std::printf("braked from %.1f to %.1f m/s in 1 s (%.1f m/s2); %.1f m/s after\n", speed_at_press, speed_at_lift,
              slowing, after);
  ASSERT_EQ(phase, 2) << "the car never got up to speed";
  EXPECT_EQ(not_full, 0) << "the easing took over from the held brake";
  EXPECT_GT(slowing, 6.0f) << "the brake did not slow the car";
  EXPECT_GT(after, speed_at_lift + 3.0f) << "let go, the car did not drive on by itself";
}

// Hands off with both on, twice on a bendy course: the same race to the frame and the time.
TEST_F(EasingForBends, TheSameRaceTwice) {
  const Race first = race(9, {true, true}, Steering::none, Pedals::none);
  const Race second = race(9, {true, true}, Steering::none, Pedals::none);
  std::printf("hands off, twice: %s / %s\n", line(first).c_str(), line(second).c_str());
  EXPECT_EQ(first.result.outcome, 2) << line(first);
  EXPECT_EQ(first.result.time, second.result.time);
  EXPECT_EQ(first.steps, second.steps);
  EXPECT_EQ(first.result.distance, second.result.distance);
}

// Not a check but a survey, run by hand: every race course hands off with both on.
//   one_hand_race_test --gtest_also_run_disabled_tests --gtest_filter='*Survey*'
TEST_F(EasingForBends, DISABLED_SurveyEveryCourseHandsOff) {
  std::printf("| level | outcome | time | designed | lives |\n|---|---|---|---|---|\n");
  for (int level = 2; level <= 30; ++level) {
    const Race r = race(level, {true, true}, Steering::none, Pedals::none);
    std::printf("| %d | %s | %.2f | %.1f | %d |\n", level, line(r).c_str(), r.result.time, designed_time(level),
                r.result.lives);
    std::fflush(stdout);
  }
}

// Steering hard against the help in a bend, with each way of steering: where the help
// clearly turns the other way, what the car gets is the player's steering itself, the
// hand reaches full lock, and the car leaves the road the help would have kept it on.
enum class Hand { tilt, keys, stick, arrows };
struct AgainstCase {
  Hand hand;
  const char* name;
};

class AgainstTheHelp : public OneHandRace, public ::testing::WithParamInterface<AgainstCase> {
 protected:
  // Steers fully to `side` (-1 left, +1 right) with the hand under test.
  void steer(Hand hand, float side) {
    auto* input = e->services.get<engine::Input>();
    switch (hand) {
      case Hand::tilt: input->set_acceleration({side, -0.9f, -0.4f}); break;
      case Hand::keys: input->key_down(side < 0.0f ? engine::Key::left : engine::Key::right); break;
      case Hand::stick: {
        SDL_Event ev{};
        ev.type = SDL_CONTROLLERAXISMOTION;
        ev.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
        ev.caxis.value = static_cast<Sint16>(side * 32767.0f);
        input->handle_event(ev);
        break;
      }
      case Hand::arrows: {
        const quendal::RaceScreen screen = quendal::race_screen(*e);
        const quendal::ButtonRect r = side < 0.0f ? quendal::left_turn_rect(screen.size.x, screen.size.y, screen.tap)
                                                  : quendal::right_turn_rect(screen.size.x, screen.size.y, screen.tap);
        input->touch_down(9, {r.x + 0.5f * r.width, r.y + 0.5f * r.height});
        break;
      }
    }
  }
};

TEST_P(AgainstTheHelp, TheCarGetsThePlayersSteering) {
  const AgainstCase c = GetParam();
  store->set_int("ControlSystem", c.hand == Hand::arrows ? 0 : 2);
  int frames = 0, clearly_against = 0;
  float gap_to_player = 0.0f, widest = 0.0f, most_player = 0.0f;
  float other_way = 0.0f;
  race(2, {false, true}, Steering::none, Pedals::both, [&](quendal::OrvelGUI& gui, vehicle::CarController& car) {
    if (!gui.working || gui.GameComplete != 0) return;
    const quendal::SteeringAssist& help = gui.steering_assist();
    if (frames == 0) {
      if (std::abs(help.help_value()) < 0.3f || car.speed() < 8.0f) return;  // wait for a bend
      other_way = -std::copysign(1.0f, help.help_value());
      steer(c.hand, other_way);  // and hold it, for two seconds
    }
    most_player = std::max(most_player, help.player_value() * other_way);
    if (help.help_value() * other_way < 0.0f && std::abs(help.help_value()) >= quendal::SteeringAssist::kClearTurn &&
        help.player_value() * other_way > 0.9f) {
      ++clearly_against;
      gap_to_player = std::max(gap_to_player, std::abs(car.inputs().steering - help.player_value()));
    }
    const levels::RoadPath& line = gui.CourseLine->path();
    const levels::RoadProjection q = line.project(e->world.find_with_tag("Player")->transform().position());
    widest = std::max(widest, std::abs(q.lateral) - 0.5f * line.at(q.distance).width);
    if (++frames > 120) gui.GameComplete = 1;
  });
  ASSERT_GT(frames, 100) << "no bend was reached";
  std::printf("%s: %d frames against the help, %d of them clearly; %.1f m beyond the road's edge\n", c.name,
              frames, clearly_against, widest);
  EXPECT_GT(most_player, 0.99f) << "the hand never reached full lock";
  EXPECT_GT(clearly_against, 30);
  EXPECT_LT(gap_to_player, 0.02f) << "the help kept steering against the player";
  EXPECT_GT(widest, 1.0f) << "steered against the help, the car still stayed on the road";
}

INSTANTIATE_TEST_SUITE_P(Hands, AgainstTheHelp,
                         ::testing::Values(AgainstCase{Hand::tilt, "Tilt"}, AgainstCase{Hand::keys, "Keys"},
                                           AgainstCase{Hand::stick, "Stick"}, AgainstCase{Hand::arrows, "Arrows"}),
                         [](const ::testing::TestParamInfo<AgainstCase>& info) { return std::string(info.param.name); });

}  // namespace
