// The shipped skins and the skin file format.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/gui/skin.h"

using namespace engine;

namespace {

// Loads the shipped skin files and small JSON texts written inline, then checks the styles, fonts
// and error messages that come out. Skin::load reads a path and Skin::from_json a string; both
// give a result that tests false on failure and put the reason in an error string. The
// parameterised suites repeat one check for each skin name or bad input, while the plain tests
// cover relations between skins and the rules of the format. Looking a style up with style() adds
// it when it is absent, so whether a style exists has to be asked with has() first.
const char* kNamedStyles[] = {"Button", "Box", "Label", "Window", "Toggle", "musicSlider",
                              "musicSliderThumb", "soundSliderThumb", "onOffSliderThumb"};

// Takes a bare name, so "retina" reads skins/retina.json under the content folder. A failed load
// marks the test as failed but does not stop it: the caller goes on with a default Skin, and its
// later checks may fail too.
Skin load(const char* name) {
  std::string error;
  auto skin = Skin::load(std::string(QUENDAL_CONTENT_DIR) + "/skins/" + name + ".json", &error);
  EXPECT_TRUE(skin) << error;
  return skin ? *skin : Skin{};
}

class ShippedSkin : public testing::TestWithParam<const char*> {};

TEST_P(ShippedSkin, HasEveryStyleTheScreensName) {
  Skin skin = load(GetParam());
  EXPECT_EQ(skin.name, GetParam());
  // These has() checks come before the style() calls below. The other way round, a missing
  // "Button" would be created by the lookup and then reported as present.
  for (const char* style : kNamedStyles) EXPECT_TRUE(skin.has(style)) << style;
  for (const char* style : {"verticalScrollbar", "verticalScrollbarThumb", "horizontalScrollbar",
                            "horizontalScrollbarThumb", "ScrollView"})
    EXPECT_TRUE(skin.has(style)) << style;
  // Every style the screens draw text with must show it.
  for (const char* style : {"Button", "Box", "Label", "Window", "Toggle"})
    EXPECT_GT(skin.style(style).normal.text_color.a, 0.5f) << style;
  EXPECT_TRUE(skin.style("Button").normal.has_background());
  // Only the top colours are compared, so a hover or active look that changed nothing but its
  // bottom colour would fail here.
  EXPECT_NE(skin.style("Button").hover.background_top, skin.style("Button").normal.background_top)
      << "buttons answer the pointer";
  EXPECT_NE(skin.style("Button").active.background_top, skin.style("Button").normal.background_top);
}

INSTANTIATE_TEST_SUITE_P(Skins, ShippedSkin, testing::Values("normal", "retina"));

// Boxes (the race's pause, finish and game-over boxes, the tutorial's pages, the menus'
// panels) and windows (the rating prompts) hide what lies under them.
class BoxSkin : public testing::TestWithParam<const char*> {};

// The parameter carries its folder, as in "menus/skins/menu_normal", so load() with its fixed
// skins/ prefix does not fit. ASSERT_TRUE ends the test before an empty result is dereferenced.
TEST_P(BoxSkin, BoxesAndWindowsAreOpaque) {
  std::string error;
  auto skin = Skin::load(std::string(QUENDAL_CONTENT_DIR) + "/" + GetParam() + ".json", &error);
  ASSERT_TRUE(skin) << error;
  const StyleLook& box = skin->style("Box").normal;
  EXPECT_FLOAT_EQ(box.background_top.a, 1.0f);
  EXPECT_FLOAT_EQ(box.background_bottom.a, 1.0f);
  const StyleLook& window = skin->style("Window").normal;
  // The more see-through end decides: a top alpha of 1.0 with a bottom of 0.9 gives 0.9 and fails.
  EXPECT_GE(std::min(window.background_top.a, window.background_bottom.a), 0.94f)
      << "the screen beneath a window shows only as a shadow";
}

INSTANTIATE_TEST_SUITE_P(Skins, BoxSkin,
                         testing::Values("skins/normal", "skins/retina", "menus/skins/menu_normal",
                                         "menus/skins/menu_retina"));

TEST(Skins, RetinaIsRoomierThanNormal) {
  Skin normal = load("normal"), retina = load("retina");
  for (const char* name : {"Button", "Box", "Label"}) {
    const GuiStyle& n = normal.style(name);
    const GuiStyle& r = retina.style(name);
    EXPECT_GT(r.padding.left, n.padding.left) << name;
    EXPECT_GT(r.corner_radius, n.corner_radius) << name;
  }
  EXPECT_GT(retina.style("musicSliderThumb").fixed_width, normal.style("musicSliderThumb").fixed_width);
  EXPECT_GT(retina.font.size, normal.font.size);
}

TEST(Skins, StyleFontSizeIsSettableAndKeepsItsAddress) {
  Skin skin = load("normal");
  // This pointer is held across the lookups that follow, so a reference from style() must stay
  // valid while other styles are looked up.
  GuiStyle* button = &skin.style("Button");
  button->font_size = 37;
  EXPECT_EQ(&skin.style("Button"), button);
  EXPECT_EQ(skin.font_size_of(skin.style("Button")), 37);
  EXPECT_EQ(skin.font_size_of(skin.style("Box")), skin.font.size) << "0 means the skin's size";
  // The copy is taken after the size was set, so it carries 37 along, but in a separate GuiStyle:
  // changing one skin's button leaves the other's alone.
  Skin copy = skin;
  EXPECT_NE(&copy.style("Button"), button) << "a copy has styles of its own";
  EXPECT_EQ(copy.style("Button").font_size, 37);
}

TEST(Skins, MissingStyleIsMadePlainInsteadOfFailing) {
  Skin skin = load("normal");
  // The lookup itself inserts a style with the requested name and no background, which is why
  // has() is true afterwards.
  GuiStyle& s = skin.style("NoSuchStyle");
  EXPECT_EQ(s.name, "NoSuchStyle");
  EXPECT_FALSE(s.normal.has_background());
  EXPECT_TRUE(skin.has("NoSuchStyle"));
}

TEST(SkinFormat, NormalLookHoldsForTheOthersAndExtendsCopies) {
  std::string error;
  // Padding here reads right from the second number and bottom from the fourth, so [1, 2, 3, 4]
  // gives right 2 and bottom 4. A background pair is top then bottom. "@accent" resolves through
  // "colors" to #ff8000, which is (1, 128/255, 0, 1) since six digits mean full alpha, and the
  // last two digits of "#00000080" give an alpha of 128/255.
  auto skin = Skin::from_json(R"({
    "font": "DejaVuSans-Bold", "font_size": 21,
    "colors": { "accent": "#ff8000" },
    "styles": {
      "Base": { "padding": [1, 2, 3, 4], "alignment": "lower_right",
                "normal": { "text": "#112233", "background": ["@accent", "#00000080"] },
                "hover": { "text": "#ffffff" } },
      "Derived": { "extends": "Base", "corner_radius": 9, "normal": { "border": [0, 1, 0, 1] } }
    }
  })", &error);
  ASSERT_TRUE(skin) << error;
  EXPECT_EQ(skin->font.family, "DejaVuSans-Bold");
  EXPECT_EQ(skin->font.size, 21);
  const GuiStyle& base = skin->style("Base");
  EXPECT_EQ(base.alignment, TextAnchor::lower_right);
  EXPECT_EQ(base.padding.bottom, 4.0f);
  EXPECT_NEAR(base.normal.text_color.g, 0x22 / 255.0f, 1e-6);
  EXPECT_EQ(base.active.text_color, base.normal.text_color) << "active says nothing: normal holds";
  EXPECT_EQ(base.hover.text_color, glm::vec4(1.0f));
  // Base's hover sets only its text, so its background comes from normal, field by field and not
  // look by look.
  EXPECT_EQ(base.hover.background_top, glm::vec4(1.0f, 128 / 255.0f, 0.0f, 1.0f));
  EXPECT_NEAR(base.normal.background_bottom.a, 128 / 255.0f, 1e-6);
  const GuiStyle& derived = skin->style("Derived");
  EXPECT_EQ(derived.padding.right, 2.0f);
  EXPECT_EQ(derived.corner_radius, 9.0f);
  EXPECT_EQ(derived.hover.text_color, glm::vec4(1.0f)) << "inherited from the base";
  // Derived takes Base's hover text, yet its own normal border still reaches hover. Looks must
  // therefore be filled from normal after the styles are combined; copying Base's finished hover
  // would lose the green border.
  EXPECT_EQ(derived.hover.border_color, glm::vec4(0, 1, 0, 1)) << "its own normal holds for all looks";
}

struct BadSkin {
  const char* json;
  // A fragment the error must contain, not the whole message, so the wording around it can change
  // freely.
  const char* message_part;
};

class MalformedSkin : public testing::TestWithParam<BadSkin> {};

TEST_P(MalformedSkin, IsRefusedWithAReason) {
  std::string error;
  // Refusal takes both halves: a result that tests false and an error that names the culprit.
  EXPECT_FALSE(Skin::from_json(GetParam().json, &error));
  EXPECT_NE(error.find(GetParam().message_part), std::string::npos) << error;
}

// Most fragments are the offending key, style or reference, so a skin's author can find the
// mistake. The colour "#12345" has five digits and must be reported with its style, "Box". A and B
// extending each other must end in an error and not in endless recursion.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedSkin,
    testing::Values(BadSkin{"{ not json", "parse"},
                    BadSkin{R"({ "font": "x" })", "styles"},
                    BadSkin{R"({ "styles": { "Box": { "normal": { "text": "#12345" } } } })", "Box"},
                    BadSkin{R"({ "styles": { "Box": { "normal": { "text": "@nope" } } } })", "@nope"},
                    BadSkin{R"({ "styles": { "Box": { "paddin": 3 } } })", "paddin"},
                    BadSkin{R"({ "styles": { "Box": { "alignment": "middle" } } })", "alignment"},
                    BadSkin{R"({ "styles": { "Box": { "padding": [1, 2] } } })", "padding"},
                    BadSkin{R"({ "styles": { "Box": { "extends": "Gone" } } })", "Gone"},
                    BadSkin{R"({ "styles": { "A": { "extends": "B" }, "B": { "extends": "A" } } })", "extends itself"},
                    BadSkin{R"({ "styles": { "Box": { "corner_radius": "big" } } })", "corner_radius"},
                    // Numbers no int or float holds (converting them would be undefined).
                    BadSkin{R"({ "font_size": 1555555555555555558, "styles": {} })", "font_size must be from 0 to 2000"},
                    BadSkin{R"({ "styles": { "Box": { "font_size": -3 } } })", "font_size must be from 0 to 2000"},
                    BadSkin{R"({ "styles": { "Box": { "corner_radius": 1e300 } } })", "corner_radius is out of range"}));

TEST(SkinFormat, UnreadableFileNamesIt) {
  std::string error;
  EXPECT_FALSE(Skin::load("/nonexistent/skin.json", &error));
  EXPECT_NE(error.find("/nonexistent/skin.json"), std::string::npos);
}

}  // namespace
