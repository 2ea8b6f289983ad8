// The tutorial's pages, its pause box, the missed-gate message and the result box at every
// checked window size: no text stands out of its box, lies under a button or another
// text, or is cut by the screen's edge; the desktop strip that names the keys is as
// readable as the page above it.
#include "TutorialFixture.h"
#include "engine/render/camera.h"
#include "tests/fixtures/FitCase.h"
#include "tests/gui/languages.h"
#include "tests/gui/text_fit.h"
#include "vehicle/camera_controller.h"
#include "tutorial/TutorialTexts.h"

namespace quendal::testing {
namespace {

class TutorialFit : public TutorialFixture {
 protected:
  std::vector<std::string> check() {
    frames(2);
    return gui_testing::layout_faults(*gui);
  }
  const engine::Gui::TextRecord* text_starting(const std::string& start) const {
    for (const engine::Gui::TextRecord& t : gui->drawn_texts())
      if (t.text.rfind(start, 0) == 0) return &t;
    return nullptr;
  }
};

// Each language at every window size, at each text size (a test per language and text size).
class TutorialFitIn : public TutorialFit, public ::testing::WithParamInterface<FitCase> {};
INSTANTIATE_TEST_SUITE_P(EveryLanguage, TutorialFitIn, ::testing::ValuesIn(every_fit_case()), fit_case_name);

TEST_P(TutorialFitIn, NoTextStandsOutOrUnderAButtonOnAnyPageAtAnySize) {
  const gui_testing::SpokenLanguage language(GetParam().language);
  use_text_size(*e, *store, GetParam().percent);
  gui_testing::FaultList faults;
  for (const auto& size : gui_testing::checked_screen_sizes()) {
    size.use(*device);
    const std::string at = size.name();
    load();
    frames(2);
    for (const char* page : {"A", "B", "C", "E", "F"}) {
      faults.add(at + "page " + page, check());
      if (std::string(page) == "C") {
        tutorial().PausedMe();
        faults.add(at + "page C, paused", check());
        tutorial().PausedMe();
      }
      tap_next();
    }
    ASSERT_TRUE(run_until([this] { return pedal().working; }, 1.0)) << at;
    faults.add(at + "driving", check());
    tutorial().MissedGate();
    faults.add(at + "missed gate", check());
    finish().on_trigger_enter({});
    ASSERT_TRUE(run_until([this] { return tutorial().result_panel_ready(); }, 4.0)) << at;
    faults.add(at + "result", check());
  }
  EXPECT_TRUE(faults.empty()) << faults.text();
}

TEST_F(TutorialFit, TheViewAcrossTheRoadKeepsItsLeastWidthUpright) {
  for (const gui_testing::ScreenSize size : {gui_testing::ScreenSize{720, 1280}, {1080, 2400}}) {
    size.use(*device);
    load();
    frames(2);
    const engine::Camera* camera = engine::find_active_camera(e->world);
    ASSERT_NE(camera, nullptr);
    const glm::mat4 p = camera->projection_matrix(static_cast<float>(size.w) / static_cast<float>(size.h));
    EXPECT_GE(glm::degrees(2.0f * std::atan(1.0f / p[0][0])), vehicle::kLeastHorizontalFov - 0.05f)
        << size.name();
  }
}

TEST_F(TutorialFit, TheKeyStripIsAsReadableAsThePage) {
  for (const auto& size : gui_testing::checked_screen_sizes()) {
    size.use(*device);
    load();
    frames(2);
    const engine::Gui::TextRecord* page = text_starting(engine::text_of(tutorial_text::kPageA));
    const engine::Gui::TextRecord* keys = text_starting("Keys:");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(keys, nullptr) << "a desktop shows the key strip";
    // The strip's type keeps close to the page's: at least 70 % of it everywhere, three
    // quarters of it wherever that is 12 px or less (a small window), where every pixel
    // counts. (It was 18 px under a 47 px page at 1600x720.)
    EXPECT_GE(keys->font_size, 0.7f * page->font_size) << size.w << "x" << size.h;
    EXPECT_GE(keys->font_size, std::min(0.75f * page->font_size, 12.0f)) << size.w << "x" << size.h;
  }
}

}  // namespace
}  // namespace quendal::testing
