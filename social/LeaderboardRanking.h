#pragma once
// The player's rank on the game's leaderboard, as a screen-space text on this object.
// Once asked (the message "CallMeRanking"), it asks the leaderboard every 2 seconds of
// game time for as long as the object lives, and shows the last ranked score of each
// answer.
#include <memory>

#include "engine/core/component.h"
#include "engine/device/leaderboard.h"
#include "engine/gui/font.h"

namespace engine {
class ScreenText;
}

namespace quendal {

inline constexpr const char* kLeaderboardId = "QuendalHighwayLeaderBoard";

class LeaderboardRanking : public engine::Component {
 public:
  LeaderboardRanking();
  ~LeaderboardRanking() override;

  engine::Font fontNormal;
  engine::Font fontRetina;

  // Logs "received message for worldranking" and starts one more chain of rank queries.
  void CallMeRanking();

  // The leaderboard's answer (arrives on the main thread, in any order).
  void on_scores(const engine::LeaderboardAnswer& answer);

  // The text this component writes (on its own object; added when missing).
  engine::ScreenText* text() const;

  void on_load() override;
  void on_start() override;

 private:
  engine::Routine WorldRanking();

  // Answers can arrive after the scene has gone; they check this first.
  std::shared_ptr<LeaderboardRanking*> alive_;
};

}  // namespace quendal
