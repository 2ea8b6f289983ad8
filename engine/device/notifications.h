#pragma once
// Local notifications: a reminder shown by the system after a delay, even when the game
// is not running.
#include <string>

namespace engine {

class Notifications {
 public:
  virtual ~Notifications() = default;
  // Returns whether it was scheduled.
  virtual bool schedule(const std::string& title, const std::string& message, long long delay_seconds) = 0;
  virtual void cancel_all() = 0;
};

}  // namespace engine
