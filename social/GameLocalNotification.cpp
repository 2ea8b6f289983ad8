#include "social/GameLocalNotification.h"

#include "engine/core/engine.h"
#include "engine/device/notifications.h"

namespace quendal {

void GameLocalNotification::on_start() {
  schedule_reminder();
}

void GameLocalNotification::on_app_pause(bool paused) {
  // Leaving for the background starts the two days again from now.
  if (paused) schedule_reminder();
}

void GameLocalNotification::schedule_reminder() {
  auto* notifications = engine().services.get<engine::Notifications>();
  if (!notifications || notification_time <= 0) return;
  notifications->cancel_all();
  notifications->schedule(notification_title, notification_message, notification_time);
}

}  // namespace quendal
