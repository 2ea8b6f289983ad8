/*
 * Builds and parses 16-bit PCM WAV files byte by byte, low byte first, so the result does not
 * depend on the machine's byte order. WavWriter first writes a header for zero frames, appends
 * samples behind it, and rewrites the header in place as the frame count grows. A failure clears
 * ok_, after which appends and header updates do nothing. read_wav() loads the whole file and
 * walks its chunks until it reaches the sound.
 */
#include "engine/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

namespace engine {

namespace {
void put16(std::vector<char>& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xff));
  b.push_back(static_cast<char>(v >> 8));
}
void put32(std::vector<char>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
uint32_t get32(const char* p) {
  uint32_t v = 0;
  // The unsigned cast matters: a plain char of 0x80 or more may be negative, and its sign bits
  // would spill over the higher bytes.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}
uint16_t get16(const char* p) {
  return static_cast<uint16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
}
std::vector<char> header(int rate, int channels, uint64_t frames) {
  // A WAV file cannot say more than 4 GB: a longer recording keeps the largest size.
  const uint64_t bytes = std::min<uint64_t>(frames * channels * 2, std::numeric_limits<uint32_t>::max() - 36);
  std::vector<char> b;
  b.reserve(44);
  auto tag = [&](const char* four) { b.insert(b.end(), four, four + 4); };
  tag("RIFF");
  put32(b, static_cast<uint32_t>(36 + bytes));
  tag("WAVE");
  tag("fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, static_cast<uint16_t>(channels));
  put32(b, static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per frame: 32000 Hz stereo gives 128000 and 4.
  put32(b, static_cast<uint32_t>(rate * channels * 2));
  put16(b, static_cast<uint16_t>(channels * 2));
  put16(b, 16);
  tag("data");
  put32(b, static_cast<uint32_t>(bytes));
  return b;
}
}  // namespace

WavWriter::WavWriter(const std::filesystem::path& path, int rate, int channels) : rate_(rate), channels_(channels) {
  // A bad rate or channel count stops here, before the file is opened.
  ok_ = rate > 0 && channels > 0 && file_.open(path);
  if (!ok_) return;
  const auto h = header(rate_, channels_, 0);
  ok_ = file_.write(std::string_view(h.data(), h.size()));  // the sound follows it
}

WavWriter::~WavWriter() { close(); }

void WavWriter::write_header() {
  const auto h = header(rate_, channels_, frames_);
  // Overwrites the 44 bytes at the start; the header has a fixed length, so the samples behind it
  // are not touched.
  ok_ = ok_ && file_.write_at(0, std::string_view(h.data(), h.size()));
}

void WavWriter::append(const float* samples, size_t frames) {
  if (!ok_) return;
  bytes_.clear();
  for (size_t i = 0; i < frames * channels_; ++i)
    put16(bytes_, static_cast<uint16_t>(to_pcm16(samples[i])));
  ok_ = file_.write(std::string_view(bytes_.data(), bytes_.size()));
  if (!ok_) return;
  // Counted only once the samples are written, so the header does not claim sound that failed to
  // reach the file.
  frames_ += frames;
  // The sizes in the header follow the sound: 44 bytes more per append, so a run killed
  // at any moment leaves a file that plays to its last append.
  write_header();
}

bool WavWriter::close() {
  if (!file_.is_open()) return ok_;
  if (ok_) write_header();
  // finish() stands first so that it runs even after an earlier failure; the other way round, a
  // false ok_ would skip it.
  ok_ = file_.finish() && ok_;
  return ok_;
}

bool write_wav(const std::filesystem::path& path, const std::vector<float>& samples, int rate,
               int channels) {
  WavWriter w(path, rate, channels);
  // Also guards the division below, since zero channels leaves the writer not ok. Samples that do
  // not fill a frame are dropped: 7 stereo samples make 3 frames.
  if (!w.ok()) return false;
  w.append(samples.data(), samples.size() / channels);
  return w.close();
}

bool write_wav(const std::filesystem::path& path, const AudioClip& clip) {
  return write_wav(path, clip.samples(), clip.sample_rate(), clip.channels());
}

std::optional<WavData> read_wav(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  std::vector<char> all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (all.size() < 12 || std::memcmp(all.data(), "RIFF", 4) != 0 || std::memcmp(all.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  WavData out;
  int bits = 0;
  size_t at = 12;
  while (at + 8 <= all.size()) {
    const char* chunk = all.data() + at;
    uint32_t size = get32(chunk + 4);
    size_t body = at + 8;
    // A chunk may claim more than the file holds; only the bytes present are read, so a cut-off
    // recording still yields its samples.
    size_t avail = std::min<size_t>(size, all.size() - body);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && avail >= 16) {
      if (get16(all.data() + body) != 1) return std::nullopt;
      out.channels = get16(all.data() + body + 2);
      out.rate = static_cast<int>(get32(all.data() + body + 4));
      bits = get16(all.data() + body + 14);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // bits is still 0 if no usable format chunk came first, so sound without a known format is
      // refused.
      if (bits != 16 || out.channels <= 0) return std::nullopt;
      out.samples.resize(avail / 2);
      for (size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = from_pcm16(static_cast<int16_t>(get16(all.data() + body + 2 * i)));
      return out;
    }
    // Chunks are padded to an even length: a 5-byte chunk with its body at 20 puts the next one at
    // 26. The claimed size is used, so an oversized chunk ends the loop.
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace engine
