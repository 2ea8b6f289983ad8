// The note a desktop share leaves on the finished race ("Picture and text saved in ...")
// at every checked window size: its text fits its box and keeps clear of the pedal
// pictures in the bottom corners, even with a long data folder.
#include "engine/device/share_sheet.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "race/ButtonRects.h"
#include "social/ShareGame.h"
#include "social/SocialComponents.h"
#include "tests/fixtures/FitCase.h"
#include "tests/gui/languages.h"
#include "tests/gui/text_fit.h"
#include "tests/social/SocialFixture.h"

namespace {

// A desktop's sheet: it keeps the picture and the text in a deep folder.
class KeepingSheet : public engine::ShareSheet {
 public:
  bool share(const std::string&, const std::filesystem::path&, const std::string&) override { return true; }
  std::vector<std::filesystem::path> kept_files() const override {
    const std::filesystem::path folder = "/home/someone-with-a-long-name/.local/share/quendal";
    return {folder / "screenshot.png", folder / "share.txt"};
  }
};

class ShareNote : public quendal::testing::SocialFixture {
 protected:
  void SetUp() override {
    SocialFixture::SetUp();
    services.reset();
    e->services.put<engine::ShareSheet>(&sheet);
    input.attach(*e);
    gui.attach(*e);
    build_race = [](engine::GameObject& main) { quendal::social::add_share_component(main); };
  }
  void TearDown() override {
    // The GUI and input are this test's own and go before the engine they hang on.
    e->world.clear();
    gui.detach();
    input.detach();
    e->services.remove<engine::ShareSheet>();
    SocialFixture::TearDown();
  }
  KeepingSheet sheet;
  engine::Input input;
  engine::Gui gui;
};

// Each language at every window size, at each text size (a test per language and text size).
class ShareNoteIn : public ShareNote, public ::testing::WithParamInterface<quendal::testing::FitCase> {};
INSTANTIATE_TEST_SUITE_P(EveryLanguage, ShareNoteIn, ::testing::ValuesIn(quendal::testing::every_fit_case()),
                         quendal::testing::fit_case_name);

TEST_P(ShareNoteIn, FitsItsBoxAndKeepsClearOfThePedalsAtEverySize) {
  const gui_testing::SpokenLanguage language(GetParam().language);
  quendal::testing::use_text_size(*e, *store, GetParam().percent);
  gui_testing::FaultList faults;
  for (const auto& size : gui_testing::checked_screen_sizes()) {
    size.use(*device);
    load("Race");
    frames(1);
    auto* share = e->world.find("Main")->get<quendal::ShareGame>();
    ASSERT_NE(share, nullptr);
    share->Share("text", data / "screenshot.png", "", "");
    frames(2);
    const std::string at = size.name();
    faults.add(at, gui_testing::layout_faults(gui));
    bool drawn = false;
    const float tap = gui.tap_size(), h = static_cast<float>(size.h);
    for (const engine::Gui::TextRecord& t : gui.drawn_texts()) {
      if (t.text.rfind(engine::text_of("social.saved_both"), 0) != 0) continue;
      drawn = true;
      for (const quendal::ButtonRect& p :
           {quendal::accelerator_rect(size.w, size.h, tap), quendal::brake_rect(size.w, size.h, tap)}) {
        const engine::Rect pedal{p.x, h - (p.y + p.height), p.width, p.height};  // from the top
        const engine::Rect both = t.box.intersect(pedal);
        if (both.width > 0.0f && both.height > 0.0f)
          faults.add(at, {"the note " + gui_testing::detail::describe(t.box) + " lies over a pedal " +
                          gui_testing::detail::describe(pedal)});
      }
    }
    EXPECT_TRUE(drawn) << at;
  }
  EXPECT_TRUE(faults.empty()) << faults.text();
}

}  // namespace
