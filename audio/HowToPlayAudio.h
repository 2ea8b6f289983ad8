#pragma once
// The tutorial's music player on its object "AudioHandlerV": the race player's twin, except
// that it always moves on from the opening clip to the song, silent or not.
#include "audio/RaceMusicBase.h"

class HowToPlayAudio final : public RaceMusicBase {
 protected:
  bool starts_play_me_when_silent() const override { return true; }
};
