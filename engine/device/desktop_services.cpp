#include "engine/device/desktop_services.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/device/device.h"

namespace engine {

void DesktopLeaderboard::load_scores(const std::string& leaderboard_id, Callback done) {
  Log::info("leaderboard", "\"" + leaderboard_id + "\" is not available on this desktop");
  // Posting means the callback never runs inside load_scores itself. The task owns only the
  // callback, so it needs nothing from this object later.
  device_.post([done = std::move(done)] {
    if (done) done(LeaderboardAnswer{false, {}});
  });
}

void DesktopAnalytics::custom_event(const std::string& name, const std::map<std::string, std::string>& entries) {
  std::string line = "event \"" + name + "\"";
  for (const auto& [key, value] : entries) line += " " + key + "=" + value;
  Log::info("analytics", line);
}

bool DesktopNotifications::schedule(const std::string& title, const std::string& message, long long delay_seconds) {
  Log::info("notifications", "no reminders on this desktop: \"" + title + "\" / \"" + message + "\" in " +
                                 std::to_string(delay_seconds) + " s not scheduled");
  return false;
}

// Nothing was ever scheduled here, so there is nothing to cancel and nothing to say: a
// caller that replaces its reminder at every start would otherwise log a line each time.
void DesktopNotifications::cancel_all() {}

DesktopServices::DesktopServices(Engine& engine, Device& device) : leaderboard(device), engine_(engine) {
  // The interface is named explicitly because the registry is keyed by exact type: a lookup of
  // Leaderboard would not find an entry put as DesktopLeaderboard.
  engine.services.put<ShareSheet>(&share);
  engine.services.put<Leaderboard>(&leaderboard);
  engine.services.put<Analytics>(&analytics);
  engine.services.put<Notifications>(&notifications);
}

DesktopServices::~DesktopServices() {
  // A later put of the same type replaces the pointer, so an entry is removed only while it still
  // points here.
  if (engine_.services.get<ShareSheet>() == &share) engine_.services.remove<ShareSheet>();
  if (engine_.services.get<Leaderboard>() == &leaderboard) engine_.services.remove<Leaderboard>();
  if (engine_.services.get<Analytics>() == &analytics) engine_.services.remove<Analytics>();
  if (engine_.services.get<Notifications>() == &notifications) engine_.services.remove<Notifications>();
}

}  // namespace engine
