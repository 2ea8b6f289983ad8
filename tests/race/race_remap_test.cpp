// The player's own keys in a real race: bindings moved on the key binding page's store
// drive the race through injected key events (the old keys no longer do), survive a new
// run through the preference file, and a stored table of garbage falls back to the
// standard keys, which drive as they always did.
#include <fstream>

#include <glm/gtc/quaternion.hpp>

#include "RaceFixture.h"
#include "shell/ControlBindings.h"

namespace quendal::testing {
namespace {

using engine::Key;
namespace act = engine::actions;
using Change = ControlBindings::Change;

class RaceRemap : public RaceFixture {
 protected:
  // A new run of the game on the same preference file (what a restart reads).
  void restart() {
    close();
    open_driving_game();
    add_test_level_scene(e->scenes.catalogue);
    e->scenes.catalogue.add(scenes::kLevelList, {});
    e->scenes.set_fallback(scenes::kLevelList);
  }
  // The player's table: I/K drive and brake, J/L steer, Q pauses, T puts the car back on
  // the road, Y restarts; the old keys are taken off the driving.
  static engine::KeyBindings players_keys() {
    engine::KeyBindings b = ControlBindings::standard();
    auto put = [&](engine::ActionId a, engine::Key first) {
      EXPECT_EQ(ControlBindings::bind(b, a, 0, first).change, Change::done);
      EXPECT_NE(ControlBindings::bind(b, a, 1, Key::unknown).change, Change::taken);
      EXPECT_FALSE(b.binds(a, ControlBindings::standard().slots(a)[1]) && ControlBindings::standard().slots(a)[1] != Key::unknown);
    };
    put(act::accelerate, Key::i);
    put(act::brake, Key::k);
    put(act::steer_left, Key::j);
    put(act::steer_right, Key::l);
    put(act::pause, Key::q);
    put(ControlBindings::kBackToRoad, Key::t);
    put(ControlBindings::kRestart, Key::y);
    return b;
  }
  void press(Key k) {
    input->key_down(k);
    frame();
    input->key_up(k);
    frames(2);
  }
  float speed() { return controller().speed(); }

  // Drives the test course to the finish with two keys for the wheel and one for the
  // pedal, pointing the car at the next point of the road ahead.
  bool drive_to_finish(Key gas, Key left, Key right) {
    const glm::vec3 way[] = {{0, 0, 40}, {0, 0, 88}, {12, 0, 120}, {40, 0, 136}, {75, 0, 140}, {165, 0, 140}};
    size_t next = 0;
    Key held = Key::unknown;
    bool gassing = true;
    input->key_down(gas);
    const bool done = run_until(
        [&] {
          const glm::vec3 at = car().transform().position();
          while (next + 1 < std::size(way) && glm::length(glm::vec2(way[next].x - at.x, way[next].z - at.z)) < 14.0f)
            ++next;
          const glm::quat turn = car().transform().rotation();
          const glm::vec3 ahead = turn * glm::vec3(0, 0, 1), side = turn * glm::vec3(1, 0, 0);
          const glm::vec3 to = way[next] - at;
          const float across = glm::dot(glm::normalize(glm::vec3(to.x, 0, to.z)), side);
          const bool behind = glm::dot(to, ahead) < 0.0f;
          const Key want = across > 0.06f || (behind && across >= 0) ? right : across < -0.06f || behind ? left : Key::unknown;
          if (want != held) {
            if (held != Key::unknown) input->key_up(held);
            if (want != Key::unknown) input->key_down(want);
            held = want;
          }
          // Off the pedal in a tight bend, so the car turns inside the road's curve.
          const bool gas_on = std::abs(across) < 0.3f || speed() < 9.0f;
          if (gas_on != gassing) gas_on ? input->key_down(gas) : input->key_up(gas);
          gassing = gas_on;
          return race().GameComplete != 0;
        },
        90.0);
    if (gassing) input->key_up(gas);
    if (held != Key::unknown) input->key_up(held);
    return done && race().GameComplete == 2;
  }
};

TEST_F(RaceRemap, TheRemappedKeysFinishARaceAfterARestartAndTheOldKeysDoNothing) {
  ControlBindings::store(*store, players_keys());
  ASSERT_TRUE(store->save());
  restart();
  load();
  finish_countdown();
  EXPECT_EQ(input->bindings(), players_keys()) << "the race reads the stored keys";

  // The old keys: no pedal, no wheel, no pause, no putting back.
  input->key_down(Key::up);
  input->key_down(Key::left);
  run_for(1.5);
  EXPECT_LT(std::abs(speed()), 0.5f) << "Up drives no more";
  EXPECT_EQ(input->acceleration().x, 0.0f) << "Left steers no more";
  input->key_up(Key::up);
  input->key_up(Key::left);
  for (Key old : {Key::escape, Key::p, Key::r}) press(old);
  EXPECT_FALSE(race().paused) << "Escape and P pause no more";
  EXPECT_EQ(log_lines_containing("the car was put back on the road"), 0) << "R puts the car back no more";

  // The new ones: the player's pause key pauses and continues...
  press(Key::q);
  EXPECT_TRUE(race().paused);
  press(Key::q);
  EXPECT_FALSE(race().paused);
  // ...and I, J and L drive the whole course to the finish.
  EXPECT_TRUE(drive_to_finish(Key::i, Key::j, Key::l)) << "outcome " << race().GameComplete << " at "
                                                       << car().transform().position().x << ", "
                                                       << car().transform().position().z;
}

TEST_F(RaceRemap, TheRemappedBackToRoadAndRestartKeysAct) {
  ControlBindings::store(*store, players_keys());
  store->save();
  restart();
  load();
  finish_countdown();
  input->key_down(Key::i);
  run_for(2.0);
  input->key_up(Key::i);
  EXPECT_GT(speed(), 3.0f) << "I drives";
  press(Key::t);
  EXPECT_EQ(log_lines_containing("the car was put back on the road"), 1) << "T puts the car back";
  press(Key::y);
  frames(2);
  EXPECT_LT(race().SpeedMS, 0.5f) << "Y starts the race again: the car stands at the start";
  EXPECT_TRUE(countdown().StartBool) << "the countdown runs again";
}

// A file written by hand or by a broken program: numbers that are no keys, a gamepad
// button in a key's slot and a key in a button's, or two race actions on one key. Each
// unreadable slot keeps its standard key; a table whose keys clash is the standard one.
TEST_F(RaceRemap, AStoredTableOfGarbageFallsBackToKeysThatDrive) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int>> stored;
    Key drives;  // a key that must drive the race then
  } cases[] = {
      {"numbers that are no keys", {{"BindAccelerate0", 9999}, {"BindAccelerate1", -4}, {"BindMenuConfirm0", 0},
                                    {"BindMenuConfirm1", 0}, {"BindMenuConfirm2", 0}}, Key::up},
      {"a button in a key's slot", {{"BindAccelerate0", static_cast<int>(Key::gamepad_a)}}, Key::up},
      {"two actions on one key", {{"BindAccelerate0", static_cast<int>(Key::s)}}, Key::up},
      {"a good key beside garbage", {{"BindAccelerate0", static_cast<int>(Key::i)}, {"BindBrake2", 77777}}, Key::i},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    for (const auto& [key, value] : c.stored) store->set_int(key, value);
    store->save();
    restart();
    load();
    finish_countdown();
    const engine::KeyBindings& b = input->bindings();
    EXPECT_FALSE(ControlBindings::has_conflict(b));
    EXPECT_EQ(b.slots(act::menu_confirm), ControlBindings::standard().slots(act::menu_confirm))
        << "a menu action left without a key keeps its standard ones";
    input->key_down(c.drives);
    run_for(2.0);
    input->key_up(c.drives);
    EXPECT_GT(speed(), 3.0f) << engine::key_name(c.drives) << " drives";
    for (const auto& [key, value] : c.stored) store->delete_key(key);
    store->save();
  }
}

}  // namespace
}  // namespace quendal::testing
