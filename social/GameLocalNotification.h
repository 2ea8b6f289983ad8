#pragma once
// The reminder that calls the player back: a local notification two days after the game
// was last opened or left. Each scene start and each move to the background replaces the
// pending reminder with a fresh one, so it never comes while the player is still playing.
#include <string>

#include "engine/core/component.h"
#include "engine/overlay/picture.h"
#include "engine/text/texts.h"

namespace quendal {

class GameLocalNotification : public engine::Component {
 public:
  int notification_time = 172800;  // seconds: two days
  std::string notification_title = engine::text_of("social.reminder_title");
  std::string notification_message = engine::text_of("social.reminder_message");
  engine::PictureRef bigPicture;  // set with the scene, for systems that show one

  void on_start() override;
  void on_app_pause(bool paused) override;

 private:
  void schedule_reminder();
};

}  // namespace quendal
