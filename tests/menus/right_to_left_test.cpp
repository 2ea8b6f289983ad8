// Screens in a right-to-left language: the controls whose side reading decides (back and
// next, what leads on from the level list) stand mirrored across the screen, through the
// real screens, and the keys' Left and Right move the focus the way the screen shows.
#include <optional>
#include <string>
#include <vector>

#include "engine/text/texts.h"
#include "menus/OrvelMainSelectorScene.h"
#include "tests/gui/languages.h"
#include "tests/menus/MenuFixture.h"

using quendal::testing::MenuFixture;

namespace {

class RightToLeft : public MenuFixture {
 protected:
  void open(const char* scene) {
    load(scene);
    frames(4);
  }
  // The drawn button whose caption is `text` (the logical text, as the screen passes it).
  std::optional<engine::Rect> button(const std::string& text) const {
    for (const auto& c : gui->drawn_controls())
      if (c.text == text) return c.rect;
    return std::nullopt;
  }
  // Puts the focus on the control with that caption (Tab walks the screen's controls).
  bool focus_on(const std::string& text) {
    for (int i = 0; i < 12 && focused() != text; ++i) press(engine::Key::tab);
    return focused() == text;
  }
};

// The way on and the way back of each screen, as English and Arabic place them: in Arabic
// the way on is left of the way back (of the list it leads on from), and each of these
// controls stands where English puts it, mirrored.
TEST_F(RightToLeft, WaysOnAndBackStandMirroredInArabic) {
  store->set_int("QuendalHighwayLevel", 1);
  struct Case {
    const char* scene;
    const char* on;    // the key of the way on (next, continue)
    const char* back;  // the key of the way back (or the list's first row)
    const char* also;  // another control that changes sides ("" for none)
  } cases[] = {
      {"StoreCarsLevel", "cars.next", "cars.prev", "common.back"},
      {"SelectControls", "schemes.next", "schemes.back", ""},
      {"StoreLevelReal", "levels.continue", "levels.row", "common.back"},
  };
  auto caption = [](const std::string& key) {
    return key == "levels.row" ? engine::text_format(key, {"1"}) : engine::text_of(key);
  };
  const float width = static_cast<float>(W());
  for (const Case& c : cases) {
    std::vector<std::string> keys{c.on, c.back};
    if (*c.also) keys.emplace_back(c.also);
    std::vector<std::optional<engine::Rect>> en, ar;
    open(c.scene);
    for (const std::string& k : keys) en.push_back(button(caption(k)));
    {
      const gui_testing::SpokenLanguage arabic("ar");
      open(c.scene);
      for (const std::string& k : keys) ar.push_back(button(caption(k)));
    }
    for (size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(en[i] && ar[i]) << c.scene << " " << keys[i];
    EXPECT_GT(en[0]->center().x, en[1]->center().x) << c.scene << ": " << c.on << " right of " << c.back << " in English";
    EXPECT_LT(ar[0]->center().x, ar[1]->center().x) << c.scene << ": " << c.on << " left of " << c.back << " in Arabic";
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == "levels.row") continue;  // the list's view is mirrored, its rows keep their place in it
      EXPECT_NEAR(ar[i]->x, width - en[i]->x_max(), 1.0f) << c.scene << " " << keys[i] << " mirrored";
      EXPECT_NEAR(ar[i]->y, en[i]->y, 0.5f) << c.scene << " " << keys[i];
      EXPECT_NEAR(ar[i]->width, en[i]->width, 0.5f) << c.scene << " " << keys[i];
    }
  }
  // What reading does not decide stays: the scheme screen's "PLAY" keeps its corner.
  open("SelectControls");
  const auto play_en = button(engine::text_of("schemes.play"));
  const gui_testing::SpokenLanguage arabic("ar");
  open("SelectControls");
  const auto play_ar = button(engine::text_of("schemes.play"));
  ASSERT_TRUE(play_en && play_ar);
  EXPECT_EQ(*play_ar, *play_en);
}

// Left and Right move the focus to the control seen on that side: from the middle button
// of the scheme screen and the car store, Left reaches the way on in Arabic and the way
// back in English.
TEST_F(RightToLeft, LeftAndRightFollowWhatIsSeen) {
  struct Case {
    const char* scene;
    const char* middle;  // the key of the middle button
    const char* on;
    const char* back;
  } cases[] = {
      {"SelectControls", "schemes.select", "schemes.next", "schemes.back"},
      {"StoreCarsLevel", "cars.play", "cars.next", "cars.prev"},
  };
  for (const char* language : {"en", "ar"}) {
    const gui_testing::SpokenLanguage spoken(language);
    const bool rtl = std::string(language) == "ar";
    for (const Case& c : cases) {
      open(c.scene);
      const std::string middle = engine::text_of(c.middle), on = engine::text_of(c.on), back = engine::text_of(c.back);
      ASSERT_TRUE(focus_on(middle)) << c.scene << " " << language;
      press(engine::Key::left);
      EXPECT_EQ(focused(), rtl ? on : back) << c.scene << " " << language << ": Left";
      ASSERT_TRUE(focus_on(middle));
      press(engine::Key::gamepad_dpad_right);
      EXPECT_EQ(focused(), rtl ? back : on) << c.scene << " " << language << ": Right";
      // And back the other way to the middle: the two sides are each other's.
      press(engine::Key::left);
      EXPECT_EQ(focused(), middle) << c.scene << " " << language;
    }
  }
}

}  // namespace
