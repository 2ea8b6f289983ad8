#pragma once
// 16-bit PCM WAV files, for listening to and measuring what the synthesizer and the mixer
// produce.
#include <filesystem>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// Interleaved float samples in -1..1 (clamped). Returns false when the file cannot be written.
bool write_wav(const std::filesystem::path& path, const std::vector<float>& samples, int rate,
               int channels);
bool write_wav(const std::filesystem::path& path, const AudioClip& clip);

}  // namespace engine
