#include "engine/audio/synth_score.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "engine/audio/synth_core.h"

namespace engine::synth {

namespace {

// Rendered notes kept for reuse, at most this many samples (about 8 MB): past it the
// store starts afresh (notes sounding now keep their own samples).
constexpr size_t kNoteStoreSamples = 2'000'000;

class ScoreStream : public AudioStream {
 public:
  explicit ScoreStream(std::shared_ptr<const Score> score) : score_(std::move(score)) {
    const Score& s = *score_;
    loop_frames_ = static_cast<int64_t>(s.frames());
    for (const ScoreTrack& t : s.tracks) {
      Track track;
      track.placed = t.notes.placed();
      track.spb = t.notes.seconds_per_beat();
      if (t.echo) track.echo.emplace(*t.echo, s.rate);
      tracks_.push_back(std::move(track));
    }
    if (s.room) room_.emplace(*s.room, s.rate);
    dc_r_ = 1.0f - static_cast<float>(two_pi * 10.0 / s.rate);
    knee_ = s.ceiling * 0.7f;
    room_left_ = s.ceiling - knee_;
    seek(0);
  }

  void seek(int64_t frame) override {
    frame = std::max<int64_t>(frame, 0);
    position_ = frame;
    active_.clear();
    for (auto& t : tracks_) {
      if (t.echo) t.echo->reset();
      if (loop_frames_ <= 0 || t.placed.empty()) continue;
      int64_t within = frame % loop_frames_;
      t.base = frame - within;
      auto it = std::lower_bound(t.placed.begin(), t.placed.end(), within,
                                 [](const Sequence::Placed& p, int64_t f) { return static_cast<int64_t>(p.frame) < f; });
      t.next = static_cast<size_t>(it - t.placed.begin());
      if (t.next == t.placed.size()) {
        t.next = 0;
        t.base += loop_frames_;
      }
    }
    if (room_) room_->reset();
    dc_x_[0] = dc_x_[1] = dc_y_[0] = dc_y_[1] = 0.0f;
  }

  void render(float* out, size_t frames) override {
    const Score& s = *score_;
    const int64_t begin = position_, end = begin + static_cast<int64_t>(frames);
    mix_l_.assign(frames, 0.0f);
    mix_r_.assign(frames, 0.0f);
    if (loop_frames_ > 0) start_notes(end);
    for (size_t ti = 0; ti < tracks_.size(); ++ti) {
      Track& t = tracks_[ti];
      const bool own_bus = t.echo.has_value();
      if (own_bus) {
        bus_l_.assign(frames, 0.0f);
        bus_r_.assign(frames, 0.0f);
      }
      float* l = own_bus ? bus_l_.data() : mix_l_.data();
      float* r = own_bus ? bus_r_.data() : mix_r_.data();
      for (Active& a : active_) {
        if (a.track != ti) continue;
        int64_t from = std::max(a.start, begin);
        size_t i = static_cast<size_t>(from - a.start);
        const std::vector<float>& v = *a.samples;
        for (int64_t k = from; k < end && i < v.size(); ++k, ++i) {
          l[k - begin] += v[i] * a.gl;
          r[k - begin] += v[i] * a.gr;
        }
        a.done = i >= v.size();
      }
      if (own_bus) {
        for (size_t k = 0; k < frames; ++k) {
          t.echo->process(bus_l_[k], bus_r_[k]);
          mix_l_[k] += bus_l_[k];
          mix_r_[k] += bus_r_[k];
        }
      }
    }
    active_.erase(std::remove_if(active_.begin(), active_.end(), [](const Active& a) { return a.done; }),
                  active_.end());
    for (size_t k = 0; k < frames; ++k) {
      float l = mix_l_[k], r = mix_r_[k];
      if (room_) room_->process(l, r);
      out[2 * k] = level(l, 0, s.gain);
      out[2 * k + 1] = level(r, 1, s.gain);
    }
    position_ = end;
  }

 private:
  struct Track {
    std::vector<Sequence::Placed> placed;
    double spb = 0.5;
    std::optional<Echo> echo;
    size_t next = 0;   // the next note to start
    int64_t base = 0;  // the frame where the current pass began
  };
  struct Active {
    std::shared_ptr<const std::vector<float>> samples;
    size_t track;
    int64_t start;
    float gl, gr;
    bool done = false;
  };

  // Starts every note that begins before `end`.
  void start_notes(int64_t end) {
    for (size_t ti = 0; ti < tracks_.size(); ++ti) {
      Track& t = tracks_[ti];
      if (t.placed.empty()) continue;
      while (true) {
        const Sequence::Placed& p = t.placed[t.next];
        int64_t at = t.base + static_cast<int64_t>(p.frame);
        if (at >= end) break;
        double angle = (std::clamp(p.instrument->pan, -1.0f, 1.0f) + 1.0) * pi / 4.0;
        float g = score_->tracks[ti].gain * 1.41421356f;
        active_.push_back({note(p), ti, at, static_cast<float>(std::cos(angle)) * g,
                           static_cast<float>(std::sin(angle)) * g});
        if (++t.next == t.placed.size()) {
          t.next = 0;
          t.base += loop_frames_;
        }
      }
    }
  }

  std::shared_ptr<const std::vector<float>> note(const Sequence::Placed& p) {
    std::string key = Sequence::note_key(*p.instrument, p.midi, p.length_beats, p.velocity);
    auto it = store_.find(key);
    if (it != store_.end()) return it->second;
    uint64_t seed = std::hash<std::string>{}(key) | 1u;
    auto v = std::make_shared<const std::vector<float>>(
        render_note(*p.instrument, midi_hz(p.midi), p.velocity, p.held_seconds, score_->rate, seed));
    if (stored_ + v->size() > kNoteStoreSamples) {
      store_.clear();
      stored_ = 0;
    }
    stored_ += v->size();
    store_.emplace(std::move(key), v);
    return v;
  }

  // No DC, the mix's gain, then a soft knee: untouched below it, tanh-shaped above,
  // never past the ceiling.
  float level(float x, int ch, float gain) {
    float y = x - dc_x_[ch] + dc_r_ * dc_y_[ch];
    dc_x_[ch] = x;
    dc_y_[ch] = y;
    float v = y * gain;
    float a = std::fabs(v);
    if (a <= knee_) return v;
    return std::copysign(knee_ + room_left_ * std::tanh((a - knee_) / room_left_), v);
  }

  std::shared_ptr<const Score> score_;
  int64_t loop_frames_ = 0;
  std::vector<Track> tracks_;
  std::vector<Active> active_;
  std::optional<Reverb> room_;
  std::unordered_map<std::string, std::shared_ptr<const std::vector<float>>> store_;
  size_t stored_ = 0;
  std::vector<float> mix_l_, mix_r_, bus_l_, bus_r_;
  float dc_x_[2] = {0, 0}, dc_y_[2] = {0, 0};
  float dc_r_ = 0.998f, knee_ = 0.665f, room_left_ = 0.285f;
};

}  // namespace

std::unique_ptr<AudioStream> open_score(std::shared_ptr<const Score> score) {
  if (!score) return nullptr;
  return std::make_unique<ScoreStream>(std::move(score));
}

ClipPtr make_score_clip(std::shared_ptr<const Score> score, std::string name) {
  size_t frames = score ? score->frames() : 0;
  int rate = score ? score->rate : 32000;
  return make_stream_clip(frames, rate, 2, std::move(name), [score] { return open_score(score); });
}

}  // namespace engine::synth
