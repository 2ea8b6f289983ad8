// The rank text: its font by screen width, the repeating query on game time, and what
// each answer of the leaderboard shows.
#include "engine/core/game_object.h"
#include "engine/device/desktop_services.h"
#include "engine/overlay/screen_text.h"
#include "social/LeaderboardRanking.h"
#include "social/SocialComponents.h"
#include "tests/social/SocialFixture.h"

namespace {

using quendal::LeaderboardRanking;

class RankText : public quendal::testing::SocialFixture {
 protected:
  void SetUp() override {
    SocialFixture::SetUp();
    e->scenes.catalogue.add("Menu", {nullptr, [](engine::Engine& en, std::shared_ptr<void>) {
                                       auto& rank =
                                           quendal::social::add_rank_text(en.world.create("Rank"));
                                       // The fonts are set while the scene is still being built.
                                       // The choice between them comes later, but before load()
                                       // returns, so tests can check the font without running a
                                       // frame.
                                       rank.fontNormal = engine::Font::regular(18);
                                       rank.fontRetina = engine::Font::bold(30);
                                     }});
  }
  engine::GameObject& object() const { return *e->world.find("Rank"); }
  engine::ScreenText& text() const { return *object().get<engine::ScreenText>(); }
  size_t requests() const { return services->leaderboard.requests.size(); }
};

TEST_F(RankText, StartsEmptyInTheFontForTheScreenWidth) {
  struct Case {
    int width;
    engine::Font font;
  } cases[] = {{640, engine::Font::regular(18)},
               {959, engine::Font::regular(18)},
               {960, engine::Font::bold(30)},
               {2048, engine::Font::bold(30)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    // The size has to be set before the load, because that is when the font is picked.
    device->set_headless_screen_size(c.width, c.width * 3 / 4);
    load("Menu");
    EXPECT_EQ(text().font, c.font);
    EXPECT_EQ(text().text, "");
  }
}

TEST_F(RankText, AsksEveryTwoSecondsOfGameTimeOnceCalled) {
  load("Menu");
  // 300 frames are about 4.7 s, enough for two queries if the repeat had started by itself.
  frames(300);
  EXPECT_EQ(requests(), 0u) << "nothing until the message comes";
  EXPECT_EQ(log_lines("received message for worldranking"), 0);

  log.clear();
  ASSERT_TRUE(object().send_message("CallMeRanking"));
  EXPECT_EQ(log, std::vector<std::string>{"social: received message for worldranking"});
  // 127 frames of 1/64 s stop one frame short of 2 s; the next frame lands on it exactly, with no
  // rounding to move the query to a neighbouring frame.
  frames(127);
  EXPECT_EQ(requests(), 0u);
  frames(1);  // 2 s
  ASSERT_EQ(requests(), 1u);
  EXPECT_EQ(services->leaderboard.requests[0].id, "QuendalHighwayLeaderBoard");
  // 384 frames are 6 s, so three more queries join the first.
  frames(128 * 3);  // unanswered queries do not hold the next ones back
  EXPECT_EQ(requests(), 4u);

  e->clock.set_time_rate(0.0f);  // paused: game time stands still, so does the query
  // At the normal rate these 600 frames would be over 9 s and bring four more queries.
  frames(600);
  EXPECT_EQ(requests(), 4u);
  e->clock.set_time_rate(1.0f);

  // Each call starts one more chain.
  object().send_message("CallMeRanking");
  // In these 2 s the old chain and the new one each ask once: 4 + 2 = 6.
  frames(128);
  EXPECT_EQ(requests(), 6u);
  EXPECT_EQ(log_lines("received message for worldranking"), 2);
}

// Scores are taken in order and a later one with a rank above 0 replaces an earlier one, so ranks
// 3 and 41 show 41. Ranks of 0 or below are skipped. An answer that leaves no rank clears the
// text.
TEST_F(RankText, ShowsTheLastRankedScoreOfEachAnswer) {
  struct Case {
    const char* name;
    engine::LeaderboardAnswer answer;
    std::string shown;
  } cases[] = {
      {"unranked then ranked", {true, {{0, 900, "me"}, {12, 800, "me"}}}, "Your Rank is 12"},
      {"ranked then unranked", {true, {{12, 800, "me"}, {0, 900, "me"}}}, "Your Rank is 12"},
      {"two ranked", {true, {{3, 990, "me"}, {41, 10, "me"}}}, "Your Rank is 41"},
      {"rank 1", {true, {{1, 999, "me"}}}, "Your Rank is 1"},
      {"none ranked", {true, {{0, 1, "me"}, {-2, 1, "me"}}}, ""},
      {"no scores", {true, {}}, ""},
      {"not available", {false, {}}, ""},
  };
  load("Menu");
  object().send_message("CallMeRanking");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this text in place, an answer that should clear the display could not be told from
    // one that did nothing.
    text().text = "Your Rank is 5";  // an earlier answer's text
    // 2 s bring exactly one new query, which is why answer_all below has one to answer in each
    // case.
    frames(128);
    log.clear();
    ASSERT_EQ(services->leaderboard.answer_all(c.answer), 1u);
    EXPECT_EQ(text().text, c.shown);
    // Every score goes to the log.
    EXPECT_EQ(log_lines("leaderboard: score"), static_cast<int>(c.answer.scores.size()));
  }
}

TEST_F(RankText, AnswersFollowTheOrderTheyArriveIn) {
  load("Menu");
  object().send_message("CallMeRanking");
  frames(256);
  ASSERT_EQ(requests(), 2u);
  // The second query is answered first and shows 7. The late answer to the first query then
  // replaces it with 9: answers are not matched against the order in which they were asked.
  services->leaderboard.answer(1, {true, {{7, 1, "me"}}});
  services->leaderboard.answer(0, {true, {{9, 1, "me"}}});
  EXPECT_EQ(text().text, "Your Rank is 9");
}

TEST_F(RankText, AnAnswerAfterTheSceneIsGoneIsDropped) {
  load("Menu");
  object().send_message("CallMeRanking");
  frames(128);
  ASSERT_EQ(requests(), 1u);
  // Loading another scene destroys the rank text with one query still open. The 600 frames after
  // it would cover four more periods if the repeat had survived.
  load("Race");  // the rank text goes with its scene, and so does its query
  frames(600);
  EXPECT_EQ(requests(), 1u);
  // The request can still be answered, but its callback must not touch the destroyed text; it
  // doesn't even log the score.
  EXPECT_EQ(services->leaderboard.answer(0, {true, {{3, 1, "me"}}}),
            true);  // nothing left to write to
  EXPECT_EQ(log_lines("leaderboard: score"), 0);
}

TEST_F(RankText, OnTheDesktopTheTextStaysEmpty) {
  // The recording services have to go first so that the query reaches the desktop ones. requests()
  // reads through this pointer and can't be used from here on.
  services.reset();
  engine::DesktopServices desktop(*e, *device);
  load("Menu");
  object().send_message("CallMeRanking");
  text().text = "Your Rank is 5";
  // The query goes out at frame 128 and its answer comes at frame 129, which leaves one frame to
  // spare.
  frames(130);  // asked at 2 s, answered "not available" at the next frame
  EXPECT_EQ(text().text, "");
  EXPECT_EQ(log_lines("QuendalHighwayLeaderBoard\" is not available"), 1);
}

}  // namespace
