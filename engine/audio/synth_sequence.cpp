/*
 * Turns notes placed in beats into samples. The note, drum and chord calls only append events;
 * render() later walks those events, converts beats to frames and mixes each note into one stereo
 * buffer. placed() does the same swing, nudge and rounding without making any sound, so both agree
 * on where a note starts until looping wraps it. render_all() runs several renders at once, so its
 * sequences must stay alive and unchanged until it returns.
 */
#include "engine/audio/synth_sequence.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <unordered_map>

#include "engine/core/jobs.h"

namespace engine::synth {

// The tempo floor of 1 keeps the division in seconds_per_beat() away from zero.
Sequence::Sequence(int rate, double bpm, double beats)
    : rate_(std::max(rate, 1000)), bpm_(std::max(bpm, 1.0)), beats_(std::max(beats, 0.0)) {}

size_t Sequence::frames() const { return static_cast<size_t>(std::llround(seconds() * rate_)); }

void Sequence::note(const Instrument& instrument, double beat, double length_beats, double midi,
                    float velocity) {
  events_.push_back({instrument, beat, std::max(length_beats, 0.0), midi, velocity, 1.0f, 0.0});
}

void Sequence::drum(const Instrument& instrument, double beat, float velocity) {
  events_.push_back({instrument, beat, 0.0, 60.0, velocity, 1.0f, 0.0});
}

void Sequence::chord(const Instrument& instrument, double beat, double length_beats,
                     const std::vector<double>& midi, float velocity, double strum) {
  // Each later note starts later and is held shorter by the same amount, so a strummed chord ends
  // together: with length 2 and strum 0.1 the third note starts 0.2 late and lasts 1.8.
  for (size_t i = 0; i < midi.size(); ++i)
    note(instrument, beat + strum * i, length_beats - strum * i, midi[i], velocity);
}

double Sequence::swung(double beat) const {
  if (swing_ == 0.0) return beat;
  double steps = beat / swing_step_;
  // The small bias keeps a beat that rounding left just under a grid line from falling to the step
  // before; frac may then be slightly negative, hence the fabs below. With step 0.5 and swing
  // 0.33, beat 1.5 is step 3, odd, and moves to 1.665; beat 0.75 is step 1.5 and stays.
  double whole = std::floor(steps + 1e-9);
  double frac = steps - whole;
  // Only notes sitting on an off-beat step move.
  if (std::fabs(frac) < 1e-6 && static_cast<long long>(whole) % 2 != 0) return beat + swing_ * swing_step_;
  return beat;
}

// Packs the raw bytes of everything that shapes the rendered note, so notes share a rendering only
// when all those bytes match. Copying Instrument this way needs it to stay trivially copyable: a
// string or vector member would put an address in the key.
std::string Sequence::note_key(const Instrument& instrument, double midi, double length_beats, float velocity) {
  std::string key(sizeof(Instrument) + 2 * sizeof(double) + sizeof(float), '\0');
  char* p = key.data();
  std::memcpy(p, &instrument, sizeof(Instrument));
  std::memcpy(p + sizeof(Instrument), &midi, sizeof(double));
  std::memcpy(p + sizeof(Instrument) + sizeof(double), &length_beats, sizeof(double));
  std::memcpy(p + sizeof(Instrument) + 2 * sizeof(double), &velocity, sizeof(float));
  return key;
}

std::vector<Sequence::Placed> Sequence::placed() const {
  std::vector<Placed> out;
  out.reserve(events_.size());
  const double spb = seconds_per_beat();
  for (const Event& e : events_) {
    double start = (swung(e.beat) + e.nudge) * spb;
    auto at = static_cast<size_t>(std::llround(std::max(start, 0.0) * rate_));
    // Points into events_, so adding notes afterwards can leave the result dangling.
    out.push_back({at, &e.instrument, e.length * spb, e.length, e.midi, e.velocity, e.level});
  }
  // Stable, so notes starting on the same frame keep the order they were added in.
  std::stable_sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) { return a.frame < b.frame; });
  return out;
}

StereoBuffer Sequence::render(bool loop) const {
  StereoBuffer out(rate_, frames());
  const double spb = seconds_per_beat();
  // Identical notes (the same drum hit, a repeated chord) are rendered once and reused, as
  // a sampler would.
  std::unordered_map<std::string, std::vector<float>> rendered;
  for (const Event& e : events_) {
    std::string key = note_key(e.instrument, e.midi, e.length, e.velocity);
    auto it = rendered.find(key);
    if (it == rendered.end()) {
      // Seeding from the key makes a note come out the same on each render; the set low bit keeps
      // the seed from being zero.
      uint64_t seed = std::hash<std::string>{}(key) | 1u;
      it = rendered.emplace(key, render_note(e.instrument, midi_hz(e.midi), e.velocity, e.length * spb,
                                             rate_, seed)).first;
    }
    double start = (swung(e.beat) + e.nudge) * spb;
    auto at = static_cast<size_t>(std::llround(std::max(start, 0.0) * rate_));
    // A start at or past the end wraps round: frame 257000 in a 256000-frame loop lands on 1000.
    // The check avoids a modulo by zero in an empty sequence.
    if (loop && out.frames() > 0) at %= out.frames();
    out.mix_mono(it->second, at, e.level, e.instrument.pan, loop);
  }
  return out;
}

std::vector<StereoBuffer> render_all(const std::vector<const Sequence*>& parts, bool loop) {
  std::vector<std::future<StereoBuffer>> jobs;
  for (const Sequence* s : parts)
    jobs.push_back(engine::jobs::start([s, loop] { return s->render(loop); }));
  std::vector<StereoBuffer> out;
  for (auto& j : jobs) {
    // Waited for in the order they were started, so the results line up with parts whichever job
    // ends first.
    engine::jobs::wait(j);
    out.push_back(j.get());
  }
  return out;
}

}  // namespace engine::synth
