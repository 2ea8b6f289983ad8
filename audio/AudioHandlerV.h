#pragma once
// The race music player on the object "AudioHandlerV" of every race scene. With the music
// volume at 0 its opening clip runs silently and the song waits for a resume.
#include "audio/RaceMusicBase.h"

class AudioHandlerV final : public RaceMusicBase {
 protected:
  bool starts_play_me_when_silent() const override { return false; }
};
