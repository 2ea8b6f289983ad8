// The tilt settings on the main menu's steering page: "Calibrate" stores the way the
// device is held as straight ahead, the dead zone and response curve sliders and the
// ghost switch are stored with the sensitivity when the page is left, and the first boot
// gives them the values that keep the game's tilt as it was.
#include "menus/OrvelMainSelectorScene.h"
#include "shell/TiltSettings.h"
#include "tests/menus/MenuFixture.h"

using quendal::OrvelMainSelectorScene;
using quendal::TiltSettings;
using quendal::testing::MenuFixture;

namespace {

class SteeringPage : public MenuFixture {
 protected:
  OrvelMainSelectorScene& open_page() {
    load("MenuReal");
    frames(2);
    auto* m = find<OrvelMainSelectorScene>("MainMenu");
    EXPECT_NE(m, nullptr);
    m->Page = 4;
    frames(1);
    return *m;
  }
  void slide(const engine::Rect& track, float from, float to) {
    const engine::GuiStyle* style = gui->skin().find("onOffSliderThumb");
    const float thumb = style ? style->fixed_width : 0.0f;
    const float travel = track.width - thumb;
    glm::vec2 a{track.x + thumb * 0.5f + from * travel, track.y + track.height * 0.5f};
    drag(a, {track.x + thumb * 0.5f + to * travel, a.y});
  }
};

TEST_F(SteeringPage, CalibrateStoresHowTheDeviceIsHeldNow) {
  open_page();
  const glm::vec3 held{0.34f, -0.85f, -0.4f};
  input->set_acceleration(held);
  frames(1);
  tap_frac(0.06f, 0.28f, 0.3f, 0.11f);
  // Stored and saved at once, not only when the page is left.
  EXPECT_FLOAT_EQ(disk().get_float(TiltSettings::kNeutralX), held.x);
  EXPECT_FLOAT_EQ(disk().get_float(TiltSettings::kNeutralY), held.y);
  EXPECT_FLOAT_EQ(disk().get_float(TiltSettings::kNeutralZ), held.z);
  EXPECT_NEAR(quendal::calibrated_tilt(held, TiltSettings::from_prefs(disk())), 0.0f, 1e-6f);
}

TEST_F(SteeringPage, DeadZoneCurveAndGhostAreStoredWhenThePageIsLeft) {
  auto& m = open_page();
  EXPECT_FLOAT_EQ(m.TiltDeadZone, 0.0f);
  EXPECT_FLOAT_EQ(m.TiltCurve, 1.0f);
  EXPECT_EQ(m.GhostCar, 1);
  slide(frac(0.06f, 0.46f, 0.41f, 0.085f), 0.0f, 0.5f);
  slide(frac(0.53f, 0.46f, 0.41f, 0.085f), 0.0f, 1.0f);
  tap_frac(0.6f, 0.28f, 0.34f, 0.11f);  // the ghost switch
  EXPECT_NEAR(m.TiltDeadZone, 0.15f, 0.03f);
  EXPECT_FLOAT_EQ(m.TiltDeadZone, OrvelMainSelectorScene::Convert(m.TiltDeadZone));
  EXPECT_NEAR(m.TiltCurve, 3.0f, 0.05f);
  EXPECT_EQ(m.GhostCar, 0);
  EXPECT_FALSE(disk().has_key(TiltSettings::kDeadZone));
  tap_frac(0.31f, 0.88f, 0.4f, 0.14f);  // Back
  EXPECT_EQ(m.Page, 2);
  EXPECT_FLOAT_EQ(disk().get_float(TiltSettings::kDeadZone), m.TiltDeadZone);
  EXPECT_FLOAT_EQ(disk().get_float(TiltSettings::kCurve), m.TiltCurve);
  EXPECT_EQ(disk().get_int("GhostCar"), 0);
  // The next visit starts from what was stored (the first page goes with its scene).
  const float dead_zone = m.TiltDeadZone;
  auto& again = open_page();
  EXPECT_FLOAT_EQ(again.TiltDeadZone, dead_zone);
  EXPECT_EQ(again.GhostCar, 0);
}

TEST_F(SteeringPage, StoredValuesOutOfRangeAreHeldToTheSliders) {
  store->set_float(TiltSettings::kDeadZone, 7.0f);
  store->set_float(TiltSettings::kCurve, -2.0f);
  auto& m = open_page();
  EXPECT_FLOAT_EQ(m.TiltDeadZone, TiltSettings::kMaxDeadZone);
  EXPECT_FLOAT_EQ(m.TiltCurve, 1.0f);
}

}  // namespace
