// The desktop stand-ins for share sheet, leaderboard, analytics and notifications, and
// the recording doubles the game's tests use.
#include <fstream>
#include <sstream>

#include "device_fixture.h"
#include "engine/device/desktop_services.h"
#include "engine/device/recording_services.h"
#include "tests/fixtures/FileSizeLimit.h"

namespace {

// Returns the whole file with its line ends, so callers can compare the final newline too. A file
// that cannot be opened gives an empty string, which makes a comparison fail without throwing.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(DeviceTest, DesktopServicesAreRegisteredWhileAlive) {
  {
    // The four services live inside this object, so the lookups must return the addresses of its
    // own members, and null once the scope has destroyed it.
    engine::DesktopServices desktop(engine_, device_);
    EXPECT_EQ(engine_.services.get<engine::ShareSheet>(), &desktop.share);
    EXPECT_EQ(engine_.services.get<engine::Leaderboard>(), &desktop.leaderboard);
    EXPECT_EQ(engine_.services.get<engine::Analytics>(), &desktop.analytics);
    EXPECT_EQ(engine_.services.get<engine::Notifications>(), &desktop.notifications);
  }
  EXPECT_EQ(engine_.services.get<engine::ShareSheet>(), nullptr);
  EXPECT_EQ(engine_.services.get<engine::Leaderboard>(), nullptr);
  EXPECT_EQ(engine_.services.get<engine::Analytics>(), nullptr);
  EXPECT_EQ(engine_.services.get<engine::Notifications>(), nullptr);
}

TEST_F(DeviceTest, DesktopShareKeepsTheTextInTheDataFolder) {
  engine::DesktopShareSheet share;
  // Whatever folder the picture is in, the text goes next to it in the data folder only.
  for (auto image : {data_ / "screenshot.png", root_ / "elsewhere" / "screenshot.png"}) {
    // The note from the first pass is removed so that the second cannot succeed by reading old
    // text.
    std::filesystem::remove(data_ / "screenshot-share.txt");
    EXPECT_TRUE(share.share("Woohoo!!! completed Level 7", image, ""));
    EXPECT_EQ(read_file(data_ / "screenshot-share.txt"), "Woohoo!!! completed Level 7\n");
  }
  // Neither picture exists on disk, yet both shares return true and leave just the note.
  EXPECT_EQ(files(), std::vector<std::string>{"data/screenshot-share.txt"});
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_NE(log_[0].find("Woohoo!!! completed Level 7"), std::string::npos);
}

// A full disk: the note is not kept, not listed as kept, and the log says why (before, a
// 0-byte note was logged as "text saved").
TEST_F(DeviceTest, DesktopShareTextTheDiskCannotHoldIsNotSaidToBeSaved) {
  engine::DesktopShareSheet share;
  {
    // Eight bytes hold only the start of the message, so the write fails partway and the piece
    // already written has to be removed.
    quendal::testing::FileSizeLimit full(8);
    // Sharing still returns true when the note is lost; the failure shows only in the log and in
    // kept_files.
    EXPECT_TRUE(share.share("Woohoo!!! completed Level 7 with a time to beat", data_ / "screenshot.png", "Quendal"));
  }
  EXPECT_EQ(share.kept_files(), std::vector<std::filesystem::path>{data_ / "screenshot.png"});
  EXPECT_TRUE(files().empty());
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("(text not saved: write: File too large)"), std::string::npos) << log_[0];
}

TEST_F(DeviceTest, DesktopLeaderboardAnswersNotAvailableOnALaterFrame) {
  engine::DesktopLeaderboard board(device_);
  int answers = 0;
  // The answer starts out as available with one score, so the checks below can pass only if the
  // callback really replaced it.
  engine::LeaderboardAnswer last{true, {{5, 0, ""}}};
  board.load_scores("QuendalHighwayLeaderBoard", [&](const engine::LeaderboardAnswer& a) {
    ++answers;
    last = a;
  });
  EXPECT_EQ(answers, 0);  // never inside the request
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("QuendalHighwayLeaderBoard"), std::string::npos);
  engine_.run_frame(1.0 / 60);
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(last.available);
  EXPECT_TRUE(last.scores.empty());
  // Another frame shows that the request is dropped once answered and its callback does not run
  // again.
  engine_.run_frame(1.0 / 60);
  EXPECT_EQ(answers, 1);
}

TEST_F(DeviceTest, DesktopAnalyticsAndNotificationsLogOneLineEach) {
  engine::DesktopAnalytics analytics;
  analytics.custom_event("Quendal", {{"Level Completed", "0"}});
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0], "analytics: event \"Quendal\" Level Completed=0");
  engine::DesktopNotifications notes;
  // The desktop version returns false because it schedules nothing, but it still logs the delay it
  // was given.
  EXPECT_FALSE(notes.schedule("Quendal", "Come on!! Lets play quendal.", 172800));  // not pretended
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_NE(log_[1].find("172800"), std::string::npos);
}

TEST(RecordingServices, RecordCallsAndAnswerWhenTold) {
  engine::Engine e;
  engine::RecordingServices rec(e);
  auto* share = e.services.get<engine::ShareSheet>();
  auto* board = e.services.get<engine::Leaderboard>();
  auto* analytics = e.services.get<engine::Analytics>();
  auto* notes = e.services.get<engine::Notifications>();
  // The pointers are used directly from here on, so a null one has to stop the test.
  ASSERT_TRUE(share && board && analytics && notes);

  EXPECT_TRUE(share->share("text", "/data/screenshot.png", ""));
  ASSERT_EQ(rec.share.calls.size(), 1u);
  EXPECT_EQ(rec.share.calls[0].image, "/data/screenshot.png");

  std::vector<int> ranks;
  auto remember = [&](const engine::LeaderboardAnswer& a) {
    for (auto& s : a.scores) ranks.push_back(s.rank);
  };
  board->load_scores("A", remember);
  board->load_scores("B", remember);
  EXPECT_TRUE(ranks.empty());
  // Answers in any order, each once.
  EXPECT_TRUE(rec.leaderboard.answer(1, {true, {{12, 100, "me"}}}));
  // The index is the order in which requests were made, so 0 is "A", answered here after "B". The
  // ranks therefore arrive as 12, then 0, and a rank of 0 is passed on like any other.
  EXPECT_TRUE(rec.leaderboard.answer(0, {true, {{0, 5, "me"}}}));
  // A second answer to the same request is refused and its callback stays silent; otherwise ranks
  // would gain a 1. Index 7 is refused because only two requests exist.
  EXPECT_FALSE(rec.leaderboard.answer(0, {true, {{1, 5, "me"}}}));
  EXPECT_FALSE(rec.leaderboard.answer(7, {}));
  EXPECT_EQ(ranks, (std::vector<int>{12, 0}));
  // Answered requests stay in the list, so the indexes of the others do not shift.
  EXPECT_EQ(rec.leaderboard.requests[1].id, "B");

  // A callback that asks again (the rank text does) waits for the next answer_all.
  int calls = 0;
  // The callback has to name itself to ask again, hence a std::function captured by reference. It
  // must outlive every request that holds it.
  std::function<void(const engine::LeaderboardAnswer&)> again = [&](const engine::LeaderboardAnswer&) {
    ++calls;
    board->load_scores("C", again);
  };
  board->load_scores("C", again);
  // The count is 1 because "A" and "B" were already answered, and the request made inside the
  // callback is left for the next call. Answering that one too would never end, as each answer
  // makes another request.
  EXPECT_EQ(rec.leaderboard.answer_all({}), 1u);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(rec.leaderboard.answer_all({}), 1u);
  EXPECT_EQ(calls, 2);

  analytics->custom_event("Quendal", {{"Level Completed", "3"}});
  ASSERT_EQ(rec.analytics.events.size(), 1u);
  EXPECT_EQ(rec.analytics.events[0].entries.at("Level Completed"), "3");

  // Unlike the desktop version, the recording one accepts the notification, so game code can be
  // tested on the path where scheduling works.
  EXPECT_TRUE(notes->schedule("t", "m", 172800));
  notes->cancel_all();
  EXPECT_TRUE(rec.notifications.scheduled.empty());
  // Cancelling empties the scheduled list, so the counter is what proves that the call was made.
  EXPECT_EQ(rec.notifications.cancels, 1);
}

}  // namespace
