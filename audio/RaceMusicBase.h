#pragma once
// What the race music player and its tutorial twin share: the opening clip played once,
// then one of five songs looped, picked by advancing the stored playlist position.
// The race and tutorial controllers pause, resume and stop `DAudio` and `AAudio` directly
// and set `OnlyOnce` when they interrupt the opening clip.
#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_player.h"
#include "engine/core/component.h"

namespace engine {
class PrefStore;
}

class RaceMusicBase : public engine::Component {
 public:
  engine::ClipPtr D;              // the opening clip (set in the scene)
  float DVolume = 0;              // opening-clip volume: "MusicV"
  engine::SoundPlayer* DAudio = nullptr;  // plays D once
  engine::ClipPtr Song1, Song2, Song3, Song4, Song5;  // the playlist (set in the scene)
  int MusicPlayed = 0;            // the playlist number picked at this start
  float AVolume = 0;              // song volume: "MusicV" x 0.5
  engine::SoundPlayer* AAudio = nullptr;  // plays the picked song, looping
  int OnlyOnce = 0;               // 1: the opening clip was interrupted and is to be resumed

  void on_start() override;

 protected:
  // Whether "playMe" starts even when the music volume is 0.
  virtual bool starts_play_me_when_silent() const = 0;

 private:
  // Advances "MusicLastPlayed" and returns the song to loop.
  engine::ClipPtr PickSong(engine::PrefStore* prefs);
  engine::Routine playMe();
};
