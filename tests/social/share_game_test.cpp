// Sharing a finished race, headless: the boast text, the opener draw, and what a share
// does to the data folder when no screen can be captured.
#include <fstream>
#include <map>

#include "engine/core/game_object.h"
#include "social/ShareGame.h"
#include "social/SocialComponents.h"
#include "social/StoreSettings.h"
#include "tests/social/SocialFixture.h"

namespace {

using quendal::ShareGame;

// Drives the share component through whole scene loads. The fixture tests set the build_race hook
// first and then load "Race", because the hook is what puts the component on "Main" and the text
// is already composed once the load returns. A press goes in as a message, frames move game time
// on, and the results are read from the component, the data folder, the log and the recorded share
// calls. The settings test at the end needs no game and reads small JSON files directly.
class Sharing : public quendal::testing::SocialFixture {
 protected:
  // Looks the component up afresh on each call, so no pointer is kept across a scene load. Gives
  // nullptr when either the object or the component is absent.
  ShareGame* share() const {
    auto* main = e->world.find("Main");
    return main ? main->get<ShareGame>() : nullptr;
  }
  // What the race's finish box does: the message to its own object.
  bool press_share() { return e->world.find("Main")->send_message("ShareGameNow"); }
};

// Takes the address from the same setting as the game, so the expected text follows a changed
// store page.
std::string tail() {
  return quendal::social::store_page_address() + "  Get it now !!";
}

TEST_F(Sharing, TheTextNamesTheLevelBeingRacedAfterTheDrawnOpener) {
  struct Case {
    int drawn;
    int level_selected;  // 0: no "LevelSelected" stored
    std::string text_before_address;
  } cases[] = {
      {1, 7, "Hey Guys!! Just completed Level 7 of Quendal. FREE Download : "},
      {2, 7, "Woohoo!!! completed Level 7 of Quendal. FREE Download : "},
      {3, 7, "Finally  completed Level 7 of Quendal. FREE Download : "},  // the opener's own space
      {4, 30, "Hurray!! Just completed Level 30 of Quendal. FREE Download : "},
      {2, 0, "Woohoo!!! completed Level 2 of Quendal. FREE Download : "},  // the field's own value
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text_before_address);
    // The store outlives the loads in this loop, so the last case must delete the key or it would
    // still see level 30.
    if (c.level_selected)
      store->set_int("LevelSelected", c.level_selected);
    else
      store->delete_key("LevelSelected");
    build_race = [&](engine::GameObject& main) {
      // The draw is replaced while the scene is being built, since num and both messages are
      // checked straight after the load.
      quendal::social::add_share_component(main).draw_opener = [&] { return c.drawn; };
    };
    load("Race");
    ASSERT_NE(share(), nullptr);
    EXPECT_EQ(share()->num, c.drawn);
    EXPECT_EQ(share()->levelCompleted, c.level_selected ? c.level_selected : 2);
    EXPECT_EQ(share()->facebook_message, c.text_before_address + tail());
    EXPECT_EQ(share()->twitter_message, share()->facebook_message);
  }
}

TEST_F(Sharing, EveryOpenerIsDrawnAboutEquallyOften) {
  // draw_opener is left alone here, so the component's own draw is what gets counted.
  build_race = [](engine::GameObject& main) { quendal::social::add_share_component(main); };
  std::map<std::string, int> drawn;
  const int races = 2000;
  for (int i = 0; i < races; ++i) {
    load("Race");
    ASSERT_GE(share()->num, 1);
    ASSERT_LE(share()->num, 4);
    ++drawn[share()->s];
  }
  // 500 expected each; the bounds lie more than seven standard deviations away.
  for (const char* opener : {"Hey Guys!! Just", "Woohoo!!!", "Finally ", "Hurray!! Just"}) {
    // With 2000 draws at one in four, the standard deviation is about 19.4, so 150 either way is
    // about 7.7 of them. An opener that never came up reads as 0 from the map and fails here.
    EXPECT_GT(drawn[opener], 350) << opener;
    EXPECT_LT(drawn[opener], 650) << opener;
  }
}

TEST_F(Sharing, TheOldPictureGoesFirstAndWithoutAScreenTheGameStillGoesOn) {
  const auto picture = data / "screenshot.png";
  // The temporary stream closes at the end of the statement, so the old picture is on disk before
  // the press.
  std::ofstream(picture) << "the picture of an earlier share";
  build_race = [](engine::GameObject& main) { quendal::social::add_share_component(main); };
  load("Race");
  ASSERT_TRUE(press_share());

  EXPECT_FALSE(std::filesystem::exists(picture));
  // Read before any frame has run, so the capture must have been requested within the press
  // itself.
  const engine::CaptureReport capture = device->last_capture();
  EXPECT_EQ(capture.path, picture) << "a new capture was asked for";
  EXPECT_EQ(capture.state, engine::CaptureState::not_written);  // headless: nothing is drawn
  EXPECT_TRUE(share()->share_under_way());

  // A second press before the scene changes does not start a second share.
  EXPECT_TRUE(press_share());
  // The wait is 0.2 s and a frame is 1/64 s, so the scene may change on the thirteenth frame but
  // not on the twelfth.
  frames(12);  // 0.1875 s
  EXPECT_EQ(e->scenes.current(), "Race");
  frames(1);  // 0.203 s
  EXPECT_EQ(e->scenes.current(), "StoreLevelReal");
  EXPECT_EQ(level_list_visits, 1);
  EXPECT_TRUE(services->share.calls.empty()) << "no picture, no share";
  EXPECT_EQ(log_lines("share: not shared: no screenshot can be taken here"), 1);
}

TEST_F(Sharing, ANameThatIsNotAPlainFileNameTouchesNoFile) {
  const auto outside = root / "outside.png";
  for (const std::string& name :
       {std::string("../outside.png"), outside.string(), std::string("sub/outside.png"),
        std::string(""), std::string("..")}) {
    SCOPED_TRACE(name);
    // Written again for each name, so a file lost to one name cannot affect the check of the next.
    std::ofstream(outside) << "not ours";
    log.clear();
    build_race = [&](engine::GameObject& main) {
      quendal::social::add_share_component(main).ScreenshotName = name;
    };
    load("Race");
    press_share();
    frames(13);
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_EQ(e->scenes.current(), "StoreLevelReal");
    EXPECT_TRUE(services->share.calls.empty());
    EXPECT_EQ(log_lines("is not a plain file name"), 1);
  }
}

TEST(StoreSettings, TheAddressComesFromTheSettingsOnlyWhenItIsAWebAddress) {
  // The process id in the folder name keeps test runs going on at the same time apart.
  const auto dir =
      std::filesystem::temp_directory_path() / ("quendal-store-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* contents;  // nullptr: no file
    std::string address;
  } cases[] = {
      {R"j({"store_page": "https://play.example.org/store/apps/details?id=quendal", "developer_page": "x"})j",
       "https://play.example.org/store/apps/details?id=quendal"},
      {nullptr, ""},
      {"{ not json", ""},
      {R"j(["https://play.example.org"])j", ""},
      {R"j({"developer_page": "https://example.org"})j", ""},
      {R"j({"store_page": 12})j", ""},
      {R"j({"store_page": "javascript:alert(1)"})j", ""},
      {R"j({"store_page": "file:///etc/passwd"})j", ""},
      {R"j({"store_page": "https://example.org/a b"})j", ""},
  };
  std::vector<std::string> log;
  // The sink refers to the local log, so the old one has to be put back before this test returns.
  // The loop uses EXPECT, which lets a failed case still reach that step.
  auto old = engine::Log::set_sink([&](engine::LogLevel, std::string_view c, std::string_view m) {
    log.push_back(std::string(c) + ": " + std::string(m));
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contents ? c.contents : "(no file)");
    const auto file = dir / "settings.json";
    // Clears the previous case's file, without which the "no file" case would read the first
    // case's address.
    std::filesystem::remove(file);
    if (c.contents) std::ofstream(file) << c.contents;
    log.clear();
    EXPECT_EQ(quendal::social::read_store_page_address(file), c.address);
    // A refused setting leaves exactly one log line, and an accepted one leaves none.
    EXPECT_EQ(log.size(), c.address.empty() ? 1u : 0u);
  }
  engine::Log::set_sink(std::move(old));
  std::filesystem::remove_all(dir);

  // The build's own setting is a real address, so the share text always has one.
  EXPECT_TRUE(quendal::social::store_page_address().starts_with("https://"));
}

}  // namespace
