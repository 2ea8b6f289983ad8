#pragma once
// The rain's sound on the rain object of rainy levels: a loop at the effects volume x 0.7,
// paused and resumed with the game by the race and tutorial controllers.
#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_player.h"
#include "engine/core/component.h"

class RainSound : public engine::Component {
 public:
  engine::ClipPtr D;    // the rain loop (set in the scene)
  float DVolume = 1;    // replaced at start
  engine::SoundPlayer* DAudio = nullptr;

  void on_start() override;
};
