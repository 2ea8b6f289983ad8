#pragma once
// An online leaderboard. Answers arrive later, always on the main thread (at the start
// of a frame), in any order relative to later requests.
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct LeaderboardScore {
  int rank = 0;          // 1 is the best; 0 or less: not ranked
  long long value = 0;
  std::string player;
};

struct LeaderboardAnswer {
  bool available = false;  // false: the service could not be reached (scores empty)
  std::vector<LeaderboardScore> scores;
};

class Leaderboard {
 public:
  using Callback = std::function<void(const LeaderboardAnswer&)>;
  virtual ~Leaderboard() = default;
  virtual void load_scores(const std::string& leaderboard_id, Callback done) = 0;
};

}  // namespace engine
