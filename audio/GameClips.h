#pragma once
// The game's sounds and music, synthesized by our own recipes the first time each is
// asked for and then shared. Preload() starts making them all on background threads at
// start-up, so a scene that asks for one later gets it at once.
//
//   handler.Song1 = clips::Song(1);
//   click_player.clip = clips::Click();
#include "engine/audio/audio_clip.h"

namespace clips {

engine::ClipPtr Song(int n);        // the five race songs, 1..5 (loops); nullptr otherwise
engine::ClipPtr MenuTrack();        // the menu music (loop)
engine::ClipPtr RaceIntro();        // the race opening clip, a few seconds
engine::ClipPtr FinishJingle();     // the finish fanfare
engine::ClipPtr Click();            // a button click
engine::ClipPtr CameraClick();      // the camera button's shutter
engine::ClipPtr Rain();             // the rain loop

// Starts generating every clip in the background (idempotent, never blocks).
void Preload();
// True when every clip has been made.
bool AllReady();

}  // namespace clips
