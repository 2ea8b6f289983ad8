#pragma once
// The menu music: one object tagged "MenuMusic" that survives the moves between menu
// screens and plays the menu track in a loop. The menu screens create it when none exists;
// races, the tutorial and the loading screen remove it. The main menu calls ChangeVolume
// after storing new volumes.
#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_player.h"
#include "engine/core/component.h"

class MenuMusicDestroyer : public engine::Component {
 public:
  engine::ClipPtr D;      // the menu track (set in the template)
  float DVolume = 1;      // menu music volume
  engine::SoundPlayer* DAudio = nullptr;  // made by the start routine

  // Re-reads "MusicV" (0 when missing) and applies it.
  void ChangeVolume();
  void StopMenuMusic();
  void PlayMenuMusic();

  void on_start() override;

 private:
  engine::Routine Start();
};
