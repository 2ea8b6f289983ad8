/*
 * Keeps a rank text current by polling: the message starts a routine that waits, sends a query and
 * starts itself again, while answers come back through a callback into on_scores, which rewrites
 * the text. Queries and answers are tied together only by the token in alive_, which tells a late
 * answer whether its component still exists.
 */
#include "social/LeaderboardRanking.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/overlay/screen_text.h"
#include "engine/text/texts.h"
#include "shell/Layout.h"

namespace quendal {
namespace {

constexpr double kAskEverySeconds = 2.0;

int screen_width(const engine::Engine& e) {
  if (auto* device = e.services.get<engine::Device>()) return device->screen_width();
  return 1024;
}

// Player names come from the network: nothing in them may break a log line.
std::string printable(std::string s) {
  // The cast keeps bytes from 0x80 up, as in UTF-8 names, from comparing as negative where char is
  // signed and turning into '?'.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return s;
}

}  // namespace

LeaderboardRanking::LeaderboardRanking() : alive_(std::make_shared<LeaderboardRanking*>(this)) {}

LeaderboardRanking::~LeaderboardRanking() {
  *alive_ = nullptr;
}

engine::ScreenText* LeaderboardRanking::text() const {
  return object().get<engine::ScreenText>();
}

void LeaderboardRanking::on_load() {
  if (!text()) object().add<engine::ScreenText>();
  object().on_message("CallMeRanking", [this] { CallMeRanking(); });
}

void LeaderboardRanking::on_start() {
  engine::ScreenText* t = text();
  if (!t) return;
  t->font = choose_by_width(screen_width(engine()), fontNormal, fontRetina);
  t->text.clear();
}

void LeaderboardRanking::CallMeRanking() {
  engine::Log::info("social", "received message for worldranking");
  start_routine("WorldRanking", WorldRanking());
}

engine::Routine LeaderboardRanking::WorldRanking() {
  co_await engine::wait(kAskEverySeconds);
  if (auto* board = engine().services.get<engine::Leaderboard>()) {
    // Held weakly, so a pending query does not keep the token alive once the component is gone.
    std::weak_ptr<LeaderboardRanking*> token = alive_;
    board->load_scores(kLeaderboardId, [token](const engine::LeaderboardAnswer& answer) {
      if (auto self = token.lock(); self && *self) (*self)->on_scores(answer);
    });
  }
  // The next query does not wait for this one's answer.
  start_routine("WorldRanking", WorldRanking());
}

void LeaderboardRanking::on_scores(const engine::LeaderboardAnswer& answer) {
  engine::ScreenText* t = text();
  if (!t) return;
  // Cleared first, so an answer without a ranked score leaves the text empty. Each ranked score
  // overwrites the one before: ranks 7, 0, 12 end up showing 12.
  t->text.clear();
  for (const engine::LeaderboardScore& score : answer.scores) {
    engine::Log::info("leaderboard", "score " + std::to_string(score.value) + " rank " +
                                         std::to_string(score.rank) + " player \"" +
                                         printable(score.player) + "\"");
    // A rank of 0 or less means the service has not ranked this score.
    if (score.rank >= 1) t->text = engine::text_format("social.rank", {std::to_string(score.rank)});
  }
}

}  // namespace quendal
