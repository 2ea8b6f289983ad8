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
  EXPECT_FALSE(find<OrvelMainSelectorScene>("MainMenu")->calibrated_note_shown());
  tap_frac(0.06f, 0.59f, 0.3f, 0.11f);
  // The page says it is done, for a while.
  EXPECT_TRUE(find<OrvelMainSelectorScene>("MainMenu")->calibrated_note_shown());
  bool note = false;
  for (const auto& t : gui->drawn_texts()) note = note || t.text.rfind("Calibrated", 0) == 0;
  EXPECT_TRUE(note);
  seconds(3.5);
  EXPECT_FALSE(find<OrvelMainSelectorScene>("MainMenu")->calibrated_note_shown());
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
  slide(frac(0.06f, 0.45f, 0.41f, 0.085f), 0.0f, 0.5f);
  slide(frac(0.53f, 0.45f, 0.41f, 0.085f), 0.0f, 1.0f);
  tap_frac(0.6f, 0.59f, 0.34f, 0.11f);  // the ghost switch
  EXPECT_NEAR(m.TiltDeadZone, 0.15f, 0.03f);
  EXPECT_FLOAT_EQ(m.TiltDeadZone, OrvelMainSelectorScene::Convert(m.TiltDeadZone));
  EXPECT_NEAR(m.TiltCurve, 3.0f, 0.05f);
  EXPECT_EQ(m.GhostCar, 0);
  EXPECT_FALSE(disk().has_key(TiltSettings::kDeadZone));
  tap_frac(0.31f, 0.86f, 0.4f, 0.12f);  // Back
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

// The ghost switch keeps the focus as its caption changes; the page's labels stand right
// by their sliders, and the display cars stand aside while the settings pages show.
TEST_F(SteeringPage, TheGhostSwitchKeepsTheFocusAndTheCarsStandAside) {
  load("MenuReal");
  frames(2);
  std::vector<engine::ObjectRef> cars;
  for (const char* name : {"Podium Left Turntable", "Podium Right Turntable"}) {
    ASSERT_NE(e->world.find(name), nullptr) << name << " shows on the title page";
    cars.push_back(e->world.find(name)->ref());
  }
  auto& m = *find<OrvelMainSelectorScene>("MainMenu");
  m.Page = 4;
  frames(2);
  for (const engine::ObjectRef& car : cars) EXPECT_FALSE(car.get()->active());
  auto press = [&](engine::Key k) {
    input->key_down(k);
    frames(1);
    input->key_up(k);
    frames(2);
  };
  for (int i = 0; i < 12 && (!gui->focus().focused_entry() || gui->focus().focused_entry()->text != "ghost car"); ++i)
    press(engine::Key::tab);
  ASSERT_NE(gui->focus().focused_entry(), nullptr);
  ASSERT_EQ(gui->focus().focused_entry()->text, "ghost car");
  press(engine::Key::enter);
  EXPECT_EQ(m.GhostCar, 0);
  ASSERT_NE(gui->focus().focused_entry(), nullptr);
  EXPECT_EQ(gui->focus().focused_entry()->text, "ghost car") << "the focus stays on the switch";
  press(engine::Key::enter);
  EXPECT_EQ(m.GhostCar, 1);
  // The sensitivity's label sits right over its slider.
  const engine::Rect label = frac(0.06f, 0.13f, 0.69f, 0.1f), slider = frac(0.1f, 0.235f, 0.8f, 0.12f);
  EXPECT_LT(slider.y - label.y_max(), 0.02f * H());
  m.Page = 1;
  frames(2);
  for (const engine::ObjectRef& car : cars) EXPECT_TRUE(car.get()->active()) << "back on the title page";
}

TEST_F(SteeringPage, StoredValuesOutOfRangeAreHeldToTheSliders) {
  store->set_float(TiltSettings::kDeadZone, 7.0f);
  store->set_float(TiltSettings::kCurve, -2.0f);
  auto& m = open_page();
  EXPECT_FLOAT_EQ(m.TiltDeadZone, TiltSettings::kMaxDeadZone);
  EXPECT_FLOAT_EQ(m.TiltCurve, 1.0f);
}

}  // namespace
