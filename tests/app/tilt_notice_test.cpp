// A device that could tilt but gives no tilt (a phone's browser where the player refused
// it, a laptop's browser) races with the on-screen arrows, stored, and is told so once; a
// phone whose tilt works, a desktop (tilt by keys) and a player on the arrows already are
// left alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "app/TiltNotice.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/overlay/screen_text.h"
#include "engine/prefs/pref_store.h"

namespace {

using State = engine::accelerometer::State;

struct Case {
  const char* what;
  std::optional<State> sensor;  // none: a desktop
  int scheme_before;
  int scheme_after;
  bool told;
};

class TiltNotice : public ::testing::TestWithParam<Case> {
 protected:
  TiltNotice() {
    dir = std::filesystem::temp_directory_path() / ("quendal-tilt-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    store.open(dir / "prefs.json");
    old_sink = engine::Log::set_sink([](engine::LogLevel, std::string_view, std::string_view) {});
  }
  ~TiltNotice() override {
    engine::Log::set_sink(old_sink);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  engine::Engine e;
  engine::Input input;
  engine::PrefStore store;
  engine::Log::Sink old_sink;
};

TEST_P(TiltNotice, TheFirstRaceWithoutTiltTakesTheArrows) {
  const Case& c = GetParam();
  if (c.sensor) input.simulate_sensor(*c.sensor);
  store.set_int("ControlSystem", c.scheme_before);
  quendal::TiltNotice& notice = quendal::attach_tilt_notice(e, input, store);
  e.scenes.load("StoreLevelReal");  // not a race: nothing yet
  EXPECT_FALSE(notice.told());
  e.scenes.load("Level2");
  EXPECT_EQ(store.get_int("ControlSystem"), c.scheme_after) << c.what;
  EXPECT_EQ(notice.told(), c.told) << c.what;
  EXPECT_EQ(notice.showing(), c.told) << c.what;
  if (!c.told) return;
  EXPECT_FALSE(notice.text().empty());
  EXPECT_EQ(notice.text().find("tilt."), std::string::npos) << "a key, not a text: " << notice.text();
  // Stored: after a restart it stays on the arrows; the player may choose tilt again, and
  // is not told twice.
  store.open(dir / "prefs.json");
  EXPECT_EQ(store.get_int("ControlSystem"), 0);
  store.set_int("ControlSystem", 2);
  e.scenes.load("Level3");
  EXPECT_EQ(store.get_int("ControlSystem"), 2);
}

INSTANTIATE_TEST_SUITE_P(Devices, TiltNotice,
                         ::testing::Values(Case{"refused", State::refused, 2, 0, true},
                                           Case{"missing", State::missing, 2, 0, true},
                                           Case{"working", State::working, 2, 2, false},
                                           Case{"still waiting", State::waiting, 2, 2, false},
                                           Case{"arrows already", State::refused, 0, 0, false},
                                           Case{"desktop", std::nullopt, 2, 2, false}),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           for (char& ch : name) if (ch == ' ') ch = '_';
                           return name;
                         });

}  // namespace
