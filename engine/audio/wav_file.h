#pragma once
// 16-bit PCM WAV files, for listening to and measuring what the synthesizer and the mixer
// produce: whole buffers at once, a writer that appends as sound is made (a recorded
// race), and a reader for the measuring tools.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/prefs/output_file.h"

namespace engine {

// Interleaved float samples in -1..1 (clamped). Returns false when the file cannot be written.
bool write_wav(const std::filesystem::path& path, const std::vector<float>& samples, int rate,
               int channels);
bool write_wav(const std::filesystem::path& path, const AudioClip& clip);

// Appends frames to a WAV file; the header's sizes are kept up to date after every append
// and written again on close (and on destruction), so a file cut short by a crash or a
// signal still says how much sound it holds. Every write is checked: ok() turns false at
// the first failure (error() says why) and close() tells whether the whole file is there.
class WavWriter {
 public:
  WavWriter(const std::filesystem::path& path, int rate, int channels);
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter();

  bool ok() const { return ok_; }
  const std::string& error() const { return file_.error(); }
  // `frames` frames of interleaved floats.
  void append(const float* samples, size_t frames);
  uint64_t frames() const { return frames_; }
  bool close();

 private:
  void write_header();

  OutputFile file_;
  int rate_, channels_;
  uint64_t frames_ = 0;
  bool ok_ = false;
  std::vector<char> bytes_;
};

struct WavData {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved
};
// Reads a 16-bit PCM WAV file; nothing when it is not one.
std::optional<WavData> read_wav(const std::filesystem::path& path);

}  // namespace engine
