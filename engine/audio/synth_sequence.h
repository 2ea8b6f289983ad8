#pragma once
// A tiny sequencer: notes and drum hits placed on a beat grid at a tempo, rendered into a
// stereo buffer. A looping sequence is exactly its length long and the tails of the last
// notes wrap round to the start, so the loop has no seam.
//
//   Sequence s(32000, 120, 16);          // 16 beats at 120 BPM = 8 s
//   s.note(bass, 0, 1, 40);              // beat 0, one beat long, MIDI E2
//   s.drum(kick, 0); s.drum(hat, 0.5);
//   StereoBuffer b = s.render(true);
#include <vector>

#include "engine/audio/synth_buffer.h"
#include "engine/audio/synth_instrument.h"

namespace engine::synth {

class Sequence {
 public:
  Sequence(int rate, double bpm, double beats);

  int rate() const { return rate_; }
  double bpm() const { return bpm_; }
  double beats() const { return beats_; }
  double seconds_per_beat() const { return 60.0 / bpm_; }
  double seconds() const { return beats_ * seconds_per_beat(); }
  size_t frames() const;

  // Delays every off-beat eighth by `amount` of an eighth (0 straight, 0.33 shuffle); with
  // `step` 0.25 the off-beat sixteenths instead, by `amount` of a sixteenth.
  void set_swing(double amount, double step = 0.5) {
    swing_ = amount;
    swing_step_ = step > 0.0 ? step : 0.5;
  }

  // A player's touch on the notes added since `from` (an event count): `level` scales how
  // loud each sounds in the mix (the note itself is rendered as written, so identical
  // notes still share one rendering) and `nudge` moves it early or late in beats, after
  // the swing. `shape` is called with each note's beat.
  template <class Shape>
  void shape_since(size_t from, Shape shape) {
    for (size_t i = from; i < events_.size(); ++i) shape(events_[i].beat, events_[i].level, events_[i].nudge);
  }

  void note(const Instrument& instrument, double beat, double length_beats, double midi,
            float velocity = 1.0f);
  void drum(const Instrument& instrument, double beat, float velocity = 1.0f);
  // Several notes at once; `strum` beats between successive notes.
  void chord(const Instrument& instrument, double beat, double length_beats,
             const std::vector<double>& midi, float velocity = 1.0f, double strum = 0.0);

  size_t event_count() const { return events_.size(); }

  // Every note with its start frame (swing applied), in the order they start.
  struct Placed {
    size_t frame;
    const Instrument* instrument;
    double held_seconds;
    double length_beats;
    double midi;
    float velocity;
    float level;  // the mix's gain on this note
  };
  std::vector<Placed> placed() const;
  // The key under which identical notes share one rendering, and the seed they are made
  // with (from the note itself, not its place).
  static std::string note_key(const Instrument& instrument, double midi, double length_beats, float velocity);

  // With `loop` the buffer is exactly frames() long and tails wrap; otherwise it grows to
  // hold the longest tail.
  StereoBuffer render(bool loop) const;

 private:
  struct Event {
    Instrument instrument;
    double beat;
    double length;
    double midi;
    float velocity;
    float level = 1.0f;
    double nudge = 0.0;
  };
  double swung(double beat) const;

  int rate_;
  double bpm_;
  double beats_;
  double swing_ = 0.0;
  double swing_step_ = 0.5;
  std::vector<Event> events_;
};

// Renders several parts at once on worker threads, in the given order.
std::vector<StereoBuffer> render_all(const std::vector<const Sequence*>& parts, bool loop);

}  // namespace engine::synth
