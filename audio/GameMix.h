#pragma once
// The level of the game's whole mix. The sounds are balanced against each other where
// they are made (the songs at one loudness, the engine above the music, the effects by
// "AudioV"); this is the make-up gain in front of the master limiter that brings the
// whole to the loudness phone games play at: about -17 LUFS integrated over a race at the
// first-run volumes, its true peak held under -1 dBFS by the limiter.
namespace game_audio {

inline constexpr float kMixGainDb = 5.2f;

}  // namespace game_audio
