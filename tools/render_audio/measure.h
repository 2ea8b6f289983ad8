#pragma once
// Measuring a recorded race mix.
#include <filesystem>

namespace render_audio {

// Prints the race's loudness per section, the launch and the song's repeat; 0 on success.
int measure(const std::filesystem::path& file);

}  // namespace render_audio
