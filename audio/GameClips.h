#pragma once
// The game's sounds and music, by our own recipes. Asking for a clip costs next to
// nothing: a song is a score that is played (rendered block by block) only while a voice
// plays it, and a short clip knows its length at once and makes its 16-bit samples the
// first time a device plays it. So nothing is made that the running scene does not play,
// and a run nobody listens to makes nothing at all. Each clip is built once and shared.
//
//   handler.Song1 = clips::Song(1);
//   click_player.clip = clips::Click();
#include "engine/audio/audio_clip.h"

namespace clips {

engine::ClipPtr Song(int n);        // the five race songs, 1..5 (streamed loops); nullptr otherwise
engine::ClipPtr MenuTrack();        // the menu music (streamed loop)
engine::ClipPtr RaceIntro();        // the race opening clip, a few seconds
engine::ClipPtr FinishJingle();     // the finish fanfare
engine::ClipPtr Click();            // a button click
engine::ClipPtr StartHorn();        // the start's "GO"
engine::ClipPtr CameraClick();      // the camera button's shutter
engine::ClipPtr Rain();             // the rain loop

}  // namespace clips
