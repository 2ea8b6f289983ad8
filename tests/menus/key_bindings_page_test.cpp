// The key binding page of Options, played as a player would: reached from the
// accessibility page, a slot pressed by Return, GamepadA or a finger takes the next key
// or button (and only that: Escape there cancels instead of leaving the page); a key
// another live action has is refused with a line that says which, the old binding kept;
// "Standard keys" puts everything back; every change is in the preference file at once
// and in force in the menus at once.
#include <algorithm>

#include "menus/OrvelMainSelectorScene.h"
#include "shell/ControlBindings.h"
#include "tests/menus/MenuFixture.h"

namespace quendal::testing {
namespace {

using engine::Key;
namespace act = engine::actions;

class KeyBindingsPageTest : public MenuFixture {
 protected:
  // Options > Accessibility > "Keys and buttons".
  void open_page() {
    load("MenuReal");
    scene()->Page = 8;
    frames(2);
    const engine::Rect* entry = control("keys and buttons");
    ASSERT_NE(entry, nullptr);
    tap(*entry);
    frames(2);
    ASSERT_EQ(scene()->Page, 9);
  }
  OrvelMainSelectorScene* scene() { return find<OrvelMainSelectorScene>("MainMenu"); }
  bool shows(const std::string& text) const {
    const auto texts = gui->drawn_texts();
    return std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.text.find(text) != std::string::npos; });
  }
  const engine::Rect* control(const std::string& text) const {
    for (const engine::FocusEntry& c : gui->focus().controls())
      if (c.text == text) return &c.rect;
    return nullptr;
  }
  engine::KeyBindings stored() const { return ControlBindings::from_prefs(disk()); }
};

TEST_F(KeyBindingsPageTest, AKeyPressedAfterTheSlotGoesThereIntoTheFileAndIntoTheMenus) {
  open_page();
  EXPECT_EQ(focused(), "SteerLeft0") << "the focus starts on the first slot, steering left";
  press(Key::enter);
  ASSERT_TRUE(input->capturing()) << "Return on a slot waits for a key";
  EXPECT_TRUE(shows("Press a key or a gamepad button for “Steer left”"));
  press(Key::j);
  EXPECT_FALSE(input->capturing());
  EXPECT_EQ(stored().slots(act::steer_left)[0], Key::j) << "in the preference file at once";
  EXPECT_TRUE(input->bindings().binds(act::steer_left, Key::j)) << "in force at once";
  EXPECT_FALSE(input->bindings().binds(act::steer_left, Key::left));
  EXPECT_EQ(scene()->Page, 9) << "J is no menu key: the page stays";

  // A menu action moved: Return presses no more, K does.
  ASSERT_EQ(focused(), "SteerLeft0") << "the focus stays on the slot";
  press(Key::down);  // down to steering right's first slot
  press(Key::up);
  ASSERT_EQ(focused(), "SteerLeft0");
  for (int i = 0; i < 30 && focused() != "MenuConfirm0"; ++i) press(Key::down);  // the list scrolls with the focus
  ASSERT_EQ(focused(), "MenuConfirm0") << "the first slot of the menus' Press";
  press(Key::gamepad_a);
  ASSERT_TRUE(input->capturing()) << "GamepadA on a slot waits too";
  press(Key::k);
  EXPECT_EQ(stored().slots(act::menu_confirm)[0], Key::k);
  press(Key::enter);
  EXPECT_FALSE(input->capturing()) << "Return presses no more";
  press(Key::k);
  EXPECT_TRUE(input->capturing()) << "K presses the focused slot";
  press(Key::escape);
  EXPECT_FALSE(input->capturing()) << "Escape stops waiting";
  EXPECT_EQ(scene()->Page, 9) << "and is taken by the wait, not by the page's Back";
  EXPECT_EQ(stored().slots(act::menu_confirm)[0], Key::k) << "a cancelled wait changes nothing";
  // A wait does not outlive the menu: the next screen has its keys.
  press(Key::k);
  ASSERT_TRUE(input->capturing());
  load("StoreLevelReal");
  EXPECT_FALSE(input->capturing());
}

TEST_F(KeyBindingsPageTest, AKeyAnotherActionHasIsRefusedWithALineAndTheOldOneStays) {
  open_page();
  press(Key::enter);  // steering left's first slot
  press(Key::w);      // the accelerator's
  EXPECT_FALSE(input->capturing());
  EXPECT_EQ(input->bindings().slots(act::steer_left)[0], Key::left) << "the old key stays";
  EXPECT_FALSE(disk().has_key("BindSteerLeft0")) << "nothing was written";
  frames(1);
  EXPECT_TRUE(shows("W is already used for “Accelerate”: nothing was changed"));
  // The same key for an action of the other context is no clash: W for the menus' Up.
  for (int i = 0; i < 30 && focused() != "MenuUp0"; ++i) press(Key::down);
  ASSERT_EQ(focused(), "MenuUp0") << "the menus' Up, first slot";
  press(Key::enter);
  press(Key::w);
  EXPECT_EQ(stored().slots(act::menu_up)[0], Key::w);
  // The last key of a menu action cannot be taken away.
  engine::KeyBindings b = stored();
  for (int slot = 0; slot < engine::binding_slots; ++slot) ControlBindings::bind(b, act::menu_back, slot, Key::unknown);
  EXPECT_TRUE(b.binds(act::menu_back, Key::escape) || b.binds(act::menu_back, Key::gamepad_b));
}

TEST_F(KeyBindingsPageTest, AFingerAndTheGamepadUseItTooAndStandardKeysPutsAllBack) {
  open_page();
  // A finger on the camera's key: "No key" empties it.
  const engine::Rect* c = control("Camera0");
  ASSERT_NE(c, nullptr);
  tap(*c);
  ASSERT_TRUE(input->capturing());
  frames(1);
  const engine::Rect* none = control("No key");
  ASSERT_NE(none, nullptr);
  tap(*none);
  frames(1);
  EXPECT_FALSE(input->capturing());
  EXPECT_EQ(stored().slots(act::camera)[0], Key::unknown);
  // The gamepad: to steering left's first button slot, then a shoulder button there.
  EXPECT_EQ(focused(), "Camera0") << "the focus is back on the slot";
  for (int i = 0; i < 10 && focused() != "SteerLeft0"; ++i) press(Key::gamepad_dpad_up);
  press(Key::gamepad_dpad_right);
  press(Key::gamepad_dpad_right);
  EXPECT_EQ(focused(), "SteerLeft2");
  press(Key::gamepad_a);
  ASSERT_TRUE(input->capturing());
  press(Key::gamepad_left_shoulder);
  EXPECT_EQ(stored().slots(act::steer_left)[2], Key::gamepad_left_shoulder);
  // A button pressed for a key's slot goes among the buttons.
  press(Key::gamepad_dpad_left);
  press(Key::gamepad_dpad_left);
  EXPECT_EQ(focused(), "SteerLeft0");
  press(Key::gamepad_a);
  press(Key::gamepad_right_shoulder);
  EXPECT_EQ(stored().slots(act::steer_left)[2], Key::gamepad_right_shoulder);
  EXPECT_EQ(stored().slots(act::steer_left)[0], Key::left);
  // Every action back on its standard keys, in the file and in force.
  const engine::Rect* standard = control("Standard keys");
  ASSERT_NE(standard, nullptr);
  tap(*standard);
  EXPECT_EQ(stored(), ControlBindings::standard());
  EXPECT_EQ(input->bindings(), ControlBindings::standard());
  // Back, by Escape, to the accessibility page.
  press(Key::escape);
  EXPECT_EQ(scene()->Page, 8);
}

}  // namespace
}  // namespace quendal::testing
