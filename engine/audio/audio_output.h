#pragma once
// Whether a sound device's output holds its peaks itself, so the game's make-up gain can
// ride on its listener gain (each platform's own answer: audio_output_desktop.cpp asks
// OpenAL Soft for its limiter, audio_output_web.cpp puts one in the page's sound graph).
typedef struct ALCdevice_struct ALCdevice;

namespace engine {

bool output_limits_peaks(ALCdevice* device);

}  // namespace engine
