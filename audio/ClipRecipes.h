#pragma once
// The recipes of the game's clips: which notes, which sounds. Each call synthesizes the
// clip from scratch (GameClips caches them).
#include "engine/audio/audio_clip.h"

namespace clips::recipes {

engine::ClipPtr song(int n);  // 1..5
engine::ClipPtr menu_track();
engine::ClipPtr race_intro();
engine::ClipPtr finish_jingle();
engine::ClipPtr click();
engine::ClipPtr start_horn();
engine::ClipPtr camera_click();
engine::ClipPtr rain();

}  // namespace clips::recipes
