#pragma once
// The tutorial's finish (a trigger volume on the object "GameComplete"). It counts the
// checkpoints passed in order; whatever enters it finishes the tutorial, completed with
// six or more counted and with the penalty with fewer, and plays the jingle.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class SoundPlayer;
}

namespace quendal {

class HowToPlayGui;

class HowToPlayGameComplete : public engine::Component {
 public:
  static constexpr int kCheckpointsToComplete = 6;

  engine::ObjectRef Main;
  engine::ComponentRef<HowToPlayGui> m_Car;
  int counter = 0;  // checkpoints counted so far
  engine::ClipPtr D;  // the finish jingle
  float DVolume = 0.0f;
  engine::SoundPlayer* DAudio = nullptr;

  void on_start() override;
  void on_trigger_enter(const engine::Contact& contact) override;
};

}  // namespace quendal
