/*
 * Registers recording versions of the four services with an engine and lets a test decide when
 * leaderboard requests are answered. Requests stay in the list after their answer, so an index
 * keeps its meaning.
 */
#include "engine/device/recording_services.h"

#include "engine/core/engine.h"

namespace engine {

bool RecordingLeaderboard::answer(size_t index, const LeaderboardAnswer& a) {
  if (index >= requests.size() || requests[index].answered) return false;
  // Marked before the callback runs, so a nested answer to the same index returns false.
  requests[index].answered = true;
  // Copy first: the callback may ask again and grow the list.
  Callback done = requests[index].done;
  if (done) done(a);
  return true;
}

size_t RecordingLeaderboard::answer_all(const LeaderboardAnswer& a) {
  size_t n = 0;
  // With three requests of which one is already answered, the result is 2, even if a callback adds
  // a fourth.
  size_t open = requests.size();  // requests made by the callbacks wait for the next call
  for (size_t i = 0; i < open; ++i)
    if (answer(i, a)) ++n;
  return n;
}

RecordingServices::RecordingServices(Engine& engine) : engine_(engine) {
  engine.services.put<ShareSheet>(&share);
  engine.services.put<Leaderboard>(&leaderboard);
  engine.services.put<Analytics>(&analytics);
  engine.services.put<Notifications>(&notifications);
}

RecordingServices::~RecordingServices() {
  // A service that has since replaced ours is left registered.
  if (engine_.services.get<ShareSheet>() == &share) engine_.services.remove<ShareSheet>();
  if (engine_.services.get<Leaderboard>() == &leaderboard) engine_.services.remove<Leaderboard>();
  if (engine_.services.get<Analytics>() == &analytics) engine_.services.remove<Analytics>();
  if (engine_.services.get<Notifications>() == &notifications) engine_.services.remove<Notifications>();
}

}  // namespace engine
