// The race HUD and its boxes at every checked window size: no text stands out of its box,
// lies under a button or another text or is cut by the screen's edge,
// the boxes hide what lies under them, the round buttons stay round, and a window resized
// during a race is laid out again at once.
#include <map>

#include "RaceFixture.h"
#include "engine/overlay/screen_image.h"
#include "engine/overlay/screen_text.h"
#include "engine/render/camera.h"
#include "vehicle/camera_controller.h"
#include "tests/fixtures/FitCase.h"
#include "tests/gui/languages.h"
#include "tests/gui/text_fit.h"

namespace quendal::testing {
namespace {

class RaceFit : public RaceFixture {
 protected:
  std::vector<std::string> check() {
    frames(2);
    std::vector<std::string> faults = gui_testing::layout_faults(*gui);
    for (const std::string& f : texts_over_pictures()) faults.push_back(f);
    return faults;
  }
  // The HUD's texts keep off the pictures the player presses (pedals, arrows, camera):
  // outside a box, nothing is drawn over them.
  std::vector<std::string> texts_over_pictures() {
    std::vector<std::string> faults;
    if (!race().box_shown().empty()) return faults;
    const float screen_h = static_cast<float>(gui->screen_height());
    e->world.for_each_object([&](engine::GameObject& o) {
      const auto* image = o.get<engine::ScreenImage>();
      if (!o.active() || !image || !image->enabled || !image->picture || image->width <= 0.0f) return;
      const engine::Rect picture{image->x, screen_h - (image->y + image->height), image->width, image->height};
      for (const engine::Gui::TextRecord& t : gui->drawn_texts()) {
        const float slack = t.shadow + 1.0f;
        const engine::Rect glyphs = t.drawn.inset(slack, slack, slack, slack);
        const engine::Rect both = glyphs.intersect(picture);
        if (glyphs.width > 0.0f && glyphs.height > 0.0f && both.width > 0.0f && both.height > 0.0f)
          faults.push_back("\"" + t.text + "\" lies over the picture " + o.name());
      }
    });
    return faults;
  }
};

// Each language at every window size, at each text size (a test per language and text size;
// the larger sizes at one shape of each kind).
class RaceFitIn : public RaceFit, public ::testing::WithParamInterface<FitCase> {};
INSTANTIATE_TEST_SUITE_P(EveryLanguage, RaceFitIn, ::testing::ValuesIn(every_fit_case()), fit_case_name);

TEST_P(RaceFitIn, NoTextStandsOutOfItsBoxInAnyStateAtAnySize) {
  const gui_testing::SpokenLanguage language(GetParam().language);
  use_text_size(*e, *store, GetParam().percent);
  gui_testing::FaultList faults;
  // At the larger text sizes one shape of each kind (a race each is slow).
  const std::vector<gui_testing::ScreenSize> sizes =
      GetParam().percent == 100 ? gui_testing::checked_screen_sizes() : gui_testing::one_screen_of_each_kind();
  for (const auto& size : sizes) {
    size.use(*device);
    const std::string at = size.name();
    // One race for the racing HUD, the pause box and the finish, one for the two boxes of
    // a lost race (the box follows the outcome as it is set).
    load();
    frames(2);
    faults.add(at + "countdown", check());
    finish_countdown();
    faults.add(at + "racing", check());
    race().PutBackOnRoad();  // its note shows for a while
    faults.add(at + "back on the road", check());
    race().PausedMe();
    faults.add(at + "paused", check());
    race().PausedMe();
    race().GameComplete = 2;
    run_until([this] { return race().finish_box_ready(); }, 5.0);
    faults.add(at + "finish", check());
    load();
    frames(2);
    race().GameComplete = 1;
    faults.add(at + "game over", check());
    race().GameComplete = 14;
    faults.add(at + "time out", check());
  }
  EXPECT_TRUE(faults.empty()) << faults.text();
}

// A larger text size makes the race's texts larger where they have room: at 1280 x 720
// none is smaller at 200 % than at 100 %, and the clock and the finish box's buttons grow
// by a quarter or more (the speed, the gear and "II" already fill their plates).
TEST_F(RaceFit, ALargerTextSizeMakesTheHudLarger) {
  device->set_headless_screen_size(1280, 720);
  auto sizes_at = [&](int percent) {
    use_text_size(*e, *store, percent);
    std::map<std::string, float> sizes;
    auto take = [&](const std::string& state) {
      frames(2);
      for (const auto& t : gui->drawn_texts()) sizes.emplace(state + ": " + t.text, t.font_size);
    };
    load();
    finish_countdown();
    take("racing");
    race().GameComplete = 2;
    EXPECT_TRUE(run_until([this] { return race().finish_box_ready(); }, 5.0));
    take("finish");
    return sizes;
  };
  const auto before = sizes_at(100);
  const auto after = sizes_at(200);
  for (const auto& [text, size] : before)
    if (after.count(text)) EXPECT_GE(after.at(text), size) << text;
  auto size_of = [](const std::map<std::string, float>& sizes, const std::string& start) {
    for (const auto& [text, size] : sizes)
      if (text.rfind(start, 0) == 0) return size;
    return 0.0f;
  };
  for (const char* text : {"racing: Time:", "finish: Time:", "finish: Restart"}) {
    ASSERT_GT(size_of(before, text), 0.0f) << text;
    EXPECT_GE(size_of(after, text), 1.25f * size_of(before, text)) << text;
  }
}

TEST_F(RaceFit, RoundButtonsStayRoundOnEveryShape) {
  for (const auto& size : gui_testing::checked_screen_sizes()) {
    size.use(*device);
    load();
    frames(2);
    const engine::ScreenImage& camera = *object("CameraButton").get<engine::ScreenImage>();
    EXPECT_FLOAT_EQ(camera.width, camera.height) << size.w << "x" << size.h;
    EXPECT_NEAR(camera.x + camera.width, static_cast<float>(size.w), 0.5f) << "in the top-right corner";
    EXPECT_GE(camera.y + camera.height, static_cast<float>(size.h) - 0.5f) << "at the top edge";
    bool found = false;
    for (const engine::FocusEntry& f : gui->focus().controls()) {
      if (f.text != "II") continue;
      found = true;
      EXPECT_FLOAT_EQ(f.rect.width, f.rect.height) << "the pause button at " << size.w << "x" << size.h;
    }
    EXPECT_TRUE(found);
  }
}

// The chase view sees the road across as on a landscape screen: an upright phone gets a
// taller view, not a slit of road (36 degrees across at 9:16 before), and a 5:1 window a
// lower one rather than 141 degrees of stretched sides.
TEST_F(RaceFit, TheViewAcrossTheRoadKeepsWithinItsBoundsOnEveryShape) {
  for (const auto& size : gui_testing::checked_screen_sizes()) {
    size.use(*device);
    load();
    frames(2);
    const engine::Camera* camera = engine::find_active_camera(e->world);
    ASSERT_NE(camera, nullptr);
    const float aspect = static_cast<float>(size.w) / static_cast<float>(size.h);
    const glm::mat4 p = camera->projection_matrix(aspect);
    const float across = glm::degrees(2.0f * std::atan(1.0f / p[0][0]));
    const float up = glm::degrees(2.0f * std::atan(1.0f / p[1][1]));
    EXPECT_GE(across, vehicle::kLeastHorizontalFov - 0.05f) << size.name();
    EXPECT_LE(across, vehicle::kMostHorizontalFov + 0.05f) << size.name();
    if (size.w > size.h && size.w * 3 <= size.h * 7) {
      EXPECT_NEAR(up, camera->fov_degrees, 0.05f) << size.name() << "keeps its height up to 21:9";
    }
  }
}

TEST_F(RaceFit, AResizeDuringTheRaceMovesTheHudAndTheBoxesAtOnce) {
  load();
  finish_countdown();
  race().PausedMe();
  frames(2);
  device->set_headless_screen_size(1600, 720);
  frame();
  const engine::ScreenImage& camera = *object("CameraButton").get<engine::ScreenImage>();
  EXPECT_NEAR(camera.x + camera.width, 1600.0f, 0.5f);
  bool found = false;
  for (const engine::FocusEntry& f : gui->focus().controls()) {
    if (f.text != "Continue") continue;
    found = true;
    EXPECT_FLOAT_EQ(f.rect.x, 0.57f * 1600);
    EXPECT_FLOAT_EQ(f.rect.y, 0.43f * 720);
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(gui_testing::layout_faults(*gui).empty());
}

TEST_F(RaceFit, TheCountdownTextHidesWhileABoxShows) {
  load();
  finish_countdown();
  race().GameComplete = 1;
  countdown().CarDead();
  frames(2);
  const engine::ScreenText* text = object("StartTimer").get<engine::ScreenText>();
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(text->enabled) << "\"" << text->text << "\" would stand beside the box";
}

}  // namespace
}  // namespace quendal::testing
