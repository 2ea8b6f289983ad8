#include "engine/audio/synth_score.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/synth_core.h"

namespace engine::synth {

namespace {

// Rendered notes are kept for reuse in a store of about this many samples (4 MB), in
// pieces of kPiece samples: a note takes as many pieces as it needs, wherever they are
// free. When the store is full, the notes played longest ago that are not sounding give
// theirs back (a note that comes again is rendered again). The store holds 16-bit
// samples, each note scaled to its own peak: as fine as the 16-bit output, at half the
// memory of floats (a song touches most of its store as it plays).
constexpr size_t kNoteStoreSamples = 2'000'000;
constexpr size_t kPiece = 4096;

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
    find_notes();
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
    for (Note& n : notes_) n.sounding = 0;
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
      for (Active& a : active_)
        if (a.track == ti) mix_note(a, begin, end, l, r);
      if (own_bus) {
        for (size_t k = 0; k < frames; ++k) {
          t.echo->process(bus_l_[k], bus_r_[k]);
          mix_l_[k] += bus_l_[k];
          mix_r_[k] += bus_r_[k];
        }
      }
    }
    for (const Active& a : active_)
      if (a.done) --notes_[a.note].sounding;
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
    std::vector<uint32_t> note_of;  // per placed note: which of the piece's notes it is
    double spb = 0.5;
    std::optional<Echo> echo;
    size_t next = 0;   // the next note to start
    int64_t base = 0;  // the frame where the current pass began
  };
  // One distinct note of the piece (identical notes are rendered once, as a sampler
  // would): the pieces of the store holding its samples, while it is rendered.
  struct Note {
    const Sequence::Placed* first;  // the first placed note that plays it
    uint64_t seed;
    size_t frames;
    size_t pieces_at;  // where its piece numbers are in pieces_of_
    size_t pieces;
    float scale = 0.0f;  // a stored sample times this is the note's sample
    bool made = false;
    int sounding = 0;        // active notes playing it now: its pieces stay
    uint64_t last_used = 0;  // when it last started
  };
  struct Active {
    uint32_t note;
    size_t track;
    int64_t start;
    float gl, gr;
    bool done = false;
  };

  static size_t pieces_for(size_t frames) { return (frames + kPiece - 1) / kPiece; }

  // Names every distinct note of the piece once, when the stream opens, and sets aside
  // everything playing needs: the store, the lists of which pieces hold which note, room
  // for the notes sounding at once. While the piece plays the stream asks for no memory
  // at all. The store is only reserved: its pages are touched as notes are rendered.
  void find_notes() {
    std::unordered_map<std::string, uint32_t> ids;
    size_t slots = 0, longest = 0;
    struct Span {
      int64_t start, end;
      uint32_t note;
    };
    std::vector<Span> spans;  // every note of two passes (tails ring into the next)
    for (Track& t : tracks_) {
      t.note_of.reserve(t.placed.size());
      for (const Sequence::Placed& p : t.placed) {
        std::string key = Sequence::note_key(*p.instrument, p.midi, p.length_beats, p.velocity);
        auto [it, fresh] = ids.emplace(key, static_cast<uint32_t>(notes_.size()));
        if (fresh) {
          size_t n = note_frames(*p.instrument, p.held_seconds, score_->rate);
          notes_.push_back({&p, std::hash<std::string>{}(key) | 1u, n, slots, pieces_for(n)});
          slots += pieces_for(n);
          longest = std::max(longest, n);
        }
        const uint32_t id = it->second;
        t.note_of.push_back(id);
        const auto start = static_cast<int64_t>(p.frame);
        // A finished note leaves at the end of the block it ends in.
        const auto length = static_cast<int64_t>(notes_[id].frames) + kLongestBlock;
        for (int64_t pass : {int64_t{0}, loop_frames_}) spans.push_back({start + pass, start + pass + length, id});
      }
    }
    pieces_of_.assign(slots, 0);
    // The most sounding at once, and the most pieces their distinct notes hold at once:
    // the store always has room for those and one more of the longest note.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    std::vector<Span> by_end = spans;
    std::sort(by_end.begin(), by_end.end(), [](const Span& a, const Span& b) { return a.end < b.end; });
    std::vector<int> count(notes_.size(), 0);
    size_t sounding = 0, most_sounding = 0, held = 0, most_held = 0, ended = 0;
    for (const Span& sp : spans) {
      for (; ended < by_end.size() && by_end[ended].end <= sp.start; ++ended) {
        --sounding;
        if (--count[by_end[ended].note] == 0) held -= notes_[by_end[ended].note].pieces;
      }
      ++sounding;
      if (count[sp.note]++ == 0) held += notes_[sp.note].pieces;
      most_sounding = std::max(most_sounding, sounding);
      most_held = std::max(most_held, held);
    }
    const size_t pieces = std::max(pieces_for(kNoteStoreSamples), most_held + pieces_for(longest));
    store_.reset(new int16_t[pieces * kPiece]);
    free_.reserve(pieces);
    for (size_t i = pieces; i-- > 0;) free_.push_back(static_cast<uint32_t>(i));
    scratch_.reset(new float[std::max<size_t>(longest, 1)]);
    active_.reserve(most_sounding + 8);
  }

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
        float g = score_->tracks[ti].gain * p.level * 1.41421356f;
        const uint32_t id = t.note_of[t.next];
        if (make(id)) {
          ++notes_[id].sounding;
          notes_[id].last_used = ++starts_;
          active_.push_back({id, ti, at, static_cast<float>(std::cos(angle)) * g,
                             static_cast<float>(std::sin(angle)) * g});
        }
        if (++t.next == t.placed.size()) {
          t.next = 0;
          t.base += loop_frames_;
        }
      }
    }
  }

  // Renders a note into free pieces of the store the first time it is needed.
  bool make(uint32_t id) {
    Note& n = notes_[id];
    if (n.made) return true;
    while (free_.size() < n.pieces)
      if (!give_back_oldest()) return false;  // cannot happen: the store was sized for it
    const Sequence::Placed& p = *n.first;
    render_note(*p.instrument, midi_hz(p.midi), p.velocity, p.held_seconds, score_->rate, n.seed,
                scratch_.get(), n.frames);
    float peak = 0.0f;
    for (size_t i = 0; i < n.frames; ++i)
      if (std::isfinite(scratch_[i])) peak = std::max(peak, std::fabs(scratch_[i]));
    n.scale = peak > 0.0f ? peak / 32767.0f : 1.0f;
    const float to_stored = 1.0f / n.scale;
    for (size_t k = 0; k < n.pieces; ++k) {
      uint32_t piece = free_.back();
      free_.pop_back();
      pieces_of_[n.pieces_at + k] = piece;
      size_t from = k * kPiece, count = std::min(kPiece, n.frames - from);
      int16_t* to = store_.get() + piece * kPiece;
      for (size_t i = 0; i < count; ++i) {
        const float v = scratch_[from + i];
        to[i] = std::isfinite(v) ? static_cast<int16_t>(std::lround(std::clamp(v * to_stored, -32767.0f, 32767.0f))) : 0;
      }
    }
    n.made = true;
    return true;
  }

  // The note played longest ago that is not sounding gives its pieces back.
  bool give_back_oldest() {
    Note* oldest = nullptr;
    for (Note& n : notes_)
      if (n.made && n.sounding == 0 && (!oldest || n.last_used < oldest->last_used)) oldest = &n;
    if (!oldest) return false;
    for (size_t k = 0; k < oldest->pieces; ++k) free_.push_back(pieces_of_[oldest->pieces_at + k]);
    oldest->made = false;
    return true;
  }

  // Adds the part of an active note inside [begin, end), piece by piece.
  void mix_note(Active& a, int64_t begin, int64_t end, float* l, float* r) {
    const Note& n = notes_[a.note];
    int64_t k = std::max(a.start, begin);
    size_t i = static_cast<size_t>(k - a.start);
    const float gl = a.gl * n.scale, gr = a.gr * n.scale;
    while (k < end && i < n.frames) {
      const int16_t* v = store_.get() + pieces_of_[n.pieces_at + i / kPiece] * kPiece;
      size_t in_piece = i % kPiece;
      size_t run = std::min({kPiece - in_piece, n.frames - i, static_cast<size_t>(end - k)});
      for (size_t j = 0; j < run; ++j) {
        const float x = static_cast<float>(v[in_piece + j]);
        l[k - begin + static_cast<int64_t>(j)] += x * gl;
        r[k - begin + static_cast<int64_t>(j)] += x * gr;
      }
      k += static_cast<int64_t>(run);
      i += run;
    }
    a.done = i >= n.frames;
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

  // Players ask for blocks of a few thousand frames; the sums above allow for this long.
  static constexpr int64_t kLongestBlock = 8192;

  std::shared_ptr<const Score> score_;
  int64_t loop_frames_ = 0;
  std::vector<Track> tracks_;
  std::vector<Note> notes_;
  std::vector<uint32_t> pieces_of_;  // every note's piece numbers, one run per note
  std::unique_ptr<int16_t[]> store_;
  std::vector<uint32_t> free_;       // pieces holding no note
  std::unique_ptr<float[]> scratch_; // one note as it is rendered, before it is cut up
  uint64_t starts_ = 0;
  std::vector<Active> active_;
  std::optional<Reverb> room_;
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
