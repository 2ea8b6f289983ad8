#pragma once
// The finish: whatever enters it finishes the race, stops the clock and plays the jingle.
// The stored times and the finish box are the race controller's.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class SoundPlayer;
}

namespace quendal {

class OrvelGUI;
class Timer;

class GameCompleteFlag : public engine::Component {
 public:
  engine::ClipPtr D;  // the finish jingle

  void on_start() override;
  void on_trigger_enter(const engine::Contact& contact) override;
  // Leaving or coming back to the app stops the jingle for good.
  void on_app_pause(bool paused) override;
  void on_app_focus(bool focused) override;

  engine::SoundPlayer* jingle() const { return DAudio; }

 private:
  void stop_jingle();

  engine::ComponentRef<OrvelGUI> m_Car;
  engine::ComponentRef<Timer> m_Timer;
  engine::SoundPlayer* DAudio = nullptr;
};

}  // namespace quendal
