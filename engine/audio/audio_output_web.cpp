// The browser's OpenAL mixes in Web Audio with no limiter of its own: the page puts a soft
// limiter between the mix and the speakers (web/shell/library.js), so the game's make-up
// gain rides on the listener gain here too, as on a phone's OpenAL Soft.
#include "engine/audio/audio_output.h"

extern "C" int quendal_limit_sound_output();

namespace engine {

bool output_limits_peaks(ALCdevice*) { return quendal_limit_sound_output() != 0; }

}  // namespace engine
