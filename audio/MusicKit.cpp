/*
 * Turns chords and short step patterns into timed notes in a caller's Sequence, and supplies the
 * instrument settings to play them with. Pitches are MIDI note numbers and times are beats; a
 * pattern's length sets its step width, so 16 characters in a four-beat bar are a quarter beat
 * each. Chord hits and arpeggios take their notes from voicing, while the tune writer draws from
 * chord_tones and Scale::tones. No state is kept between calls, and the tune writer seeds its
 * random draws from its arguments, so equal input gives equal notes.
 */
#include "audio/MusicKit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/synth_core.h"

namespace clips::kit {

using engine::synth::Drum;
using engine::synth::Rng;
using engine::synth::Wave;

// The order of the intervals matters in all these chords: bass_bar and melody read index 1 as the
// third, and bass_bar reads index 3 as the seventh.
Chord maj(int r) { return {r, {0, 4, 7}}; }
Chord min(int r) { return {r, {0, 3, 7}}; }
Chord dom7(int r) { return {r, {0, 4, 7, 10}}; }
Chord maj7(int r) { return {r, {0, 4, 7, 11}}; }
Chord min7(int r) { return {r, {0, 3, 7, 10}}; }
Chord sus4(int r) { return {r, {0, 5, 7}}; }
Chord power(int r) { return {r, {0, 7, 12}}; }

// Moves each note by octaves into center - 6..center + 5. That span is exactly twelve semitones,
// so each note has one place in it and the two loops can't undo each other. min(57) around 64
// turns 57, 60, 64 into 69, 60, 64, sorted to 60, 64, 69, so the lowest note need not be the root.
std::vector<double> voicing(const Chord& chord, int center) {
  std::vector<double> out;
  for (int iv : chord.intervals) {
    int p = chord.root + iv;
    while (p < center - 6) p += 12;
    while (p > center + 5) p -= 12;
    out.push_back(p);
  }
  std::sort(out.begin(), out.end());
  // Notes an octave apart fold onto one pitch: power(48) around 64 gives 60, 67, 60 and keeps two.
  // unique drops only neighbours, hence the sort first.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<int> chord_tones(const Chord& chord, int low, int high) {
  std::vector<int> out;
  for (int p = low; p <= high; ++p)
    for (int iv : chord.intervals)
      if (((p - chord.root - iv) % 12 + 12) % 12 == 0) {
        out.push_back(p);
        // Stops a pitch from being added twice when two intervals are an octave apart, as 0 and 12
        // in power.
        break;
      }
  return out;
}

bool Scale::contains(int midi) const {
  static const int major[] = {0, 2, 4, 5, 7, 9, 11};
  static const int minor_[] = {0, 2, 3, 5, 7, 8, 10};
  // The tonic may be in any octave. Adding 12 keeps notes below it in range: 56 against tonic 57
  // gives -1, then 11, which is in the major scale but not the minor.
  int d = ((midi - tonic) % 12 + 12) % 12;
  // Both tables need the same length: otherwise the conditional yields a pointer, which a
  // range-for can't walk.
  for (int s : (minor ? minor_ : major))
    if (s == d) return true;
  return false;
}

std::vector<int> Scale::tones(int low, int high) const {
  std::vector<int> out;
  for (int p = low; p <= high; ++p)
    if (contains(p)) out.push_back(p);
  return out;
}

void drum_bar(Sequence& seq, const Instrument& drum, const std::string& steps, double bar_start,
              double beats_per_bar, float velocity) {
  if (steps.empty()) return;
  double step = beats_per_bar / steps.size();
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i] == 'x') seq.drum(drum, bar_start + i * step, velocity);
    if (steps[i] == 'o') seq.drum(drum, bar_start + i * step, velocity * 0.55f);
    if (steps[i] >= '1' && steps[i] <= '9') {
      Instrument tuned = drum;
      // Added to the tuning the caller set, on a copy: '5' changes nothing, '7' adds 4 and '2'
      // takes off 6.
      tuned.tune += 2.0f * static_cast<float>(steps[i] - '5');
      seq.drum(tuned, bar_start + i * step, velocity * 0.9f);
    }
  }
}

void chord_bar(Sequence& seq, const Instrument& inst, const std::string& steps, const Chord& chord,
               int center, double bar_start, double beats_per_bar, float gate, float velocity,
               double strum, bool power) {
  if (steps.empty()) return;
  std::vector<double> notes;
  if (power) {
    const double root = 40 + ((chord.root - 40) % 12 + 12) % 12;
    notes = {root, root + 7, root + 12};
  } else {
    notes = voicing(chord, center);
  }
  const double step = beats_per_bar / steps.size();
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i] != 'x' && steps[i] != 'o') continue;
    // Counts the hit plus the dashes after it, stopping at the pattern's end, so no hold runs into
    // the next bar. With eight steps in four beats, "x-" is 2 * 0.5 = 1 beat before the gate.
    size_t len = 1;
    while (i + len < steps.size() && steps[i + len] == '-') ++len;
    float vel = velocity * (steps[i] == 'x' ? 1.0f : 0.7f);
    seq.chord(inst, bar_start + i * step, len * step * gate, notes, vel, strum);
  }
}

Chord chord_named(const std::string& name) {
  static const int kLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.empty() || name[0] < 'A' || name[0] > 'G') return maj(48);
  int pc = kLetter[name[0] - 'A'];
  size_t i = 1;
  if (i < name.size() && name[i] == '#') ++pc, ++i;
  else if (i < name.size() && name[i] == 'b') --pc, ++i;
  // Wraps accidentals that leave the octave: "Cb" gives -1, then 11, so root 59, and "B#" gives
  // 12, then 0, so root 48.
  const int root = 48 + (pc % 12 + 12) % 12;
  const std::string kind = name.substr(i);
  if (kind == "m") return min(root);
  if (kind == "7") return dom7(root);
  if (kind == "maj7") return maj7(root);
  if (kind == "m7") return min7(root);
  if (kind == "sus4") return sus4(root);
  if (kind == "5") return power(root);
  // An unknown ending keeps the root and gives a major chord; only a bad first letter falls back
  // to C.
  return maj(root);
}

std::vector<Chord> chord_line(const std::string& names) {
  std::vector<Chord> out;
  size_t at = 0;
  while (at < names.size()) {
    size_t end = names.find(' ', at);
    if (end == std::string::npos) end = names.size();
    if (end > at) out.push_back(chord_named(names.substr(at, end - at)));
    at = end + 1;
  }
  return out;
}

void bass_bar(Sequence& seq, const Instrument& bass, const std::string& steps, const Chord& chord,
              double bar_start, double beats_per_bar, int octave_shift, float gate) {
  if (steps.empty()) return;
  double step = beats_per_bar / steps.size();
  auto pitch_of = [&](char c) -> int {
    int root = chord.root + octave_shift;
    auto third = chord.intervals.size() > 1 ? chord.intervals[1] : 4;
    switch (c) {
      case 'R': return root;
      case 'O': return root + 12;
      case '5': return root + 7;
      // A power chord has its fifth at index 1, so the major third stands in. A sus4 chord plays
      // its fourth here.
      case '3': return root + (third == 7 ? 4 : third);
      // Taken an octave down, so it lies below the root: dom7(48) shifted by -12 has root 36 and
      // seventh 34. Chords with no fourth interval use a minor seventh.
      case '7': return root + (chord.intervals.size() > 3 ? chord.intervals[3] : 10) - 12;
      // Marks a step that starts no note, such as '.' or '-'. A pitch that works out below 0 is
      // skipped likewise.
      default: return -1;
    }
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    int p = pitch_of(steps[i]);
    if (p < 0) continue;
    size_t len = 1;
    while (i + len < steps.size() && steps[i + len] == '-') ++len;
    // The accent counts steps, not beats: it marks every beat in a 16-step bar but every second
    // beat in an 8-step one.
    float vel = (i % 4 == 0) ? 1.0f : 0.82f;
    seq.note(bass, bar_start + i * step, len * step * gate, p, vel);
  }
}

void arp_bar(Sequence& seq, const Instrument& inst, const std::string& steps, const Chord& chord,
             int center, double bar_start, double beats_per_bar, float gate, float velocity) {
  if (steps.empty()) return;
  std::vector<double> v = voicing(chord, center);
  double step = beats_per_bar / steps.size();
  for (size_t i = 0; i < steps.size(); ++i) {
    char c = steps[i];
    if (c < '0' || c > '9') continue;
    int k = c - '0';
    int n = static_cast<int>(v.size());
    // Digits past the top of the voicing start again an octave higher. With three notes, 3 is the
    // lowest plus 12; with four, 3 is still the top note.
    double p = v[k % n] + 12.0 * (k / n);
    float accent = (i % 4 == 0) ? 1.0f : 0.75f;
    seq.note(inst, bar_start + i * step, step * gate, p, velocity * accent);
  }
}

void melody(Sequence& seq, const Instrument& inst, const std::vector<Chord>& bars, const Scale& scale,
            const MelodyStyle& style, const std::string& plan, double beats_per_bar, float velocity,
            double start_beat) {
  if (style.rhythms.empty() || bars.empty()) return;
  const int mid = (style.low + style.high) / 2;
  // Rounds up, so six bars make two phrases, the second only two bars long.
  const size_t phrases = (bars.size() + 3) / 4;
  for (size_t ph = 0; ph < phrases; ++ph) {
    char letter = plan.empty() ? 'A' : plan[ph % plan.size()];
    if (letter == '_') continue;  // a phrase of rest
    // A letter past the last rhythm wraps round for the rhythm but keeps its own seed: with two
    // rhythms, 'C' has A's rhythm and other draws.
    int idx = std::max(0, letter - 'A');
    const auto& rhythm = style.rhythms[idx % style.rhythms.size()];
    // Same letter, same seed: a repeated phrase sings the same tune.
    Rng rng(style.seed * 7919 + static_cast<uint64_t>(idx) * 104729 + 17);
    // Restarting from the middle, like the reseeding, keeps a repeated phrase independent of the
    // one before it.
    int prev = mid;
    for (size_t b = ph * 4; b < std::min(bars.size(), ph * 4 + 4); ++b) {
      const Chord& chord = bars[b];
      const bool phrase_end = b == ph * 4 + 3 || b + 1 == bars.size();
      for (size_t n = 0; n < rhythm.size(); ++n) {
        auto [onset, length] = rhythm[n];
        const bool last = phrase_end && n + 1 == rhythm.size();
        // Notes on beats 0 and 2, notes of a beat or more and the closing note take chord tones;
        // the others may use the whole scale. An onset of 1.5 is weak at length 0.5 but strong at
        // 1.5.
        const bool strong = std::fmod(onset, 2.0) < 1e-6 || length >= 1.0 || last;
        std::vector<int> cand = strong ? chord_tones(chord, style.low, style.high)
                                       : scale.tones(style.low, style.high);
        if (last) {
          // Phrases come to rest on the chord's root or third.
          cand = chord_tones(Chord{chord.root, {0, chord.intervals.size() > 1 ? chord.intervals[1] : 0}},
                             style.low, style.high);
        }
        if (cand.empty()) continue;
        // Prefer small steps, avoid standing still, lean back toward the middle.
        std::vector<float> weight(cand.size());
        float total = 0.0f;
        for (size_t c = 0; c < cand.size(); ++c) {
          int d = std::abs(cand[c] - prev);
          // With prev and mid both 72, candidate 76 gets 0.6, then 0.6 / 1.16, about 0.52, while
          // repeating 72 gets 0.25.
          float w = d == 0 ? 0.25f : (d <= 2 ? 1.0f : (d <= 4 ? 0.6f : (d <= 7 ? 0.2f : 0.03f)));
          w *= 1.0f / (1.0f + 0.04f * std::abs(cand[c] - mid));
          weight[c] = w;
          total += w;
        }
        float pick = rng.uniform() * total;
        size_t chosen = 0;
        // Takes weights off pick until it runs out, so each chance is about weight / total. The
        // bound leaves the last candidate as the choice if rounding keeps pick above 0.
        for (; chosen + 1 < cand.size(); ++chosen) {
          pick -= weight[chosen];
          if (pick <= 0.0f) break;
        }
        prev = cand[chosen];
        // Each placed note uses two draws, pitch and then loudness. Adding, dropping or swapping a
        // draw changes the later notes of the phrase for the same seed.
        float vel = velocity * (strong ? 1.0f : 0.85f) * (0.92f + 0.08f * rng.uniform());
        seq.note(inst, start_beat + b * beats_per_bar + onset, length, prev, vel);
      }
    }
  }
}

namespace sound {

Instrument kick() {
  Instrument i;
  i.drum = Drum::kick;
  i.gain = 0.9f;
  return i;
}
Instrument snare() {
  Instrument i;
  i.drum = Drum::snare;
  i.gain = 0.55f;
  i.pan = 0.05f;
  return i;
}
Instrument clap() {
  Instrument i;
  i.drum = Drum::clap;
  i.gain = 0.5f;
  i.pan = -0.05f;
  return i;
}
Instrument hat() {
  Instrument i;
  i.drum = Drum::hat;
  i.gain = 0.28f;
  i.pan = 0.3f;
  return i;
}
Instrument open_hat() {
  Instrument i;
  i.drum = Drum::open_hat;
  i.gain = 0.22f;
  i.pan = 0.3f;
  return i;
}
Instrument shaker() {
  Instrument i;
  i.drum = Drum::shaker;
  i.gain = 0.25f;
  i.pan = -0.35f;
  return i;
}
Instrument tom() {
  Instrument i;
  i.drum = Drum::tom;
  i.gain = 0.55f;
  return i;
}
Instrument crash() {
  Instrument i;
  i.drum = Drum::crash;
  i.gain = 0.3f;
  i.pan = -0.25f;
  return i;
}
Instrument saw_bass() {
  Instrument i;
  i.wave = Wave::saw;
  i.sub = 0.6f;
  i.env = {0.004f, 0.15f, 0.6f, 0.06f};
  i.cutoff = 420.0f;
  i.cutoff_env = 1400.0f;
  i.cutoff_decay = 0.12f;
  i.resonance = 1.1f;
  i.key_track = 0.3f;
  i.gain = 0.42f;
  return i;
}
Instrument round_bass() {
  Instrument i;
  i.wave = Wave::triangle;
  i.sub = 0.5f;
  i.mix2 = 0.25f;
  i.wave2 = Wave::sine;
  i.interval2 = 12.0f;
  i.env = {0.006f, 0.25f, 0.55f, 0.08f};
  i.cutoff = 1200.0f;
  i.gain = 0.5f;
  return i;
}
Instrument pad() {
  Instrument i;
  i.wave = Wave::saw;
  i.wave2 = Wave::saw;
  i.mix2 = 0.9f;
  i.detune2 = 11.0f;
  i.env = {0.35f, 0.5f, 0.8f, 0.9f};
  i.cutoff = 1300.0f;
  i.key_track = 0.2f;
  i.vibrato_cents = 4.0f;
  i.vibrato_rate = 0.7f;
  i.vibrato_delay = 0.0f;
  i.gain = 0.09f;
  return i;
}
Instrument pluck() {
  Instrument i;
  i.wave = Wave::pulse;
  i.pulse_width = 0.3f;
  i.wave2 = Wave::saw;
  i.mix2 = 0.4f;
  i.detune2 = 7.0f;
  i.env = {0.002f, 0.18f, 0.0f, 0.12f};
  i.cutoff = 900.0f;
  i.cutoff_env = 3500.0f;
  i.cutoff_decay = 0.08f;
  i.gain = 0.16f;
  return i;
}
Instrument saw_lead() {
  Instrument i;
  i.wave = Wave::saw;
  i.wave2 = Wave::square;
  i.mix2 = 0.35f;
  i.detune2 = 6.0f;
  i.env = {0.012f, 0.2f, 0.75f, 0.18f};
  i.cutoff = 2400.0f;
  i.cutoff_env = 1800.0f;
  i.cutoff_decay = 0.25f;
  i.vibrato_cents = 14.0f;
  i.vibrato_rate = 5.6f;
  i.gain = 0.16f;
  return i;
}
Instrument square_lead() {
  Instrument i;
  i.wave = Wave::square;
  i.env = {0.008f, 0.12f, 0.7f, 0.12f};
  i.cutoff = 3000.0f;
  i.vibrato_cents = 10.0f;
  i.vibrato_rate = 6.0f;
  i.gain = 0.13f;
  return i;
}
Instrument electric_piano() {
  Instrument i;
  i.fm_ratio = 1.0f;
  i.fm_index = 1.6f;
  i.fm_decay = 0.35f;
  i.mix2 = 0.15f;
  i.wave2 = Wave::sine;
  i.interval2 = 12.0f;
  i.env = {0.003f, 1.2f, 0.25f, 0.3f};
  i.gain = 0.17f;
  return i;
}
Instrument bell() {
  Instrument i;
  // A ratio that isn't whole puts partials off the harmonic series, which makes the metallic tone;
  // electric_piano's 1.0 stays harmonic.
  i.fm_ratio = 3.5f;
  i.fm_index = 2.2f;
  i.fm_decay = 0.6f;
  i.env = {0.002f, 1.4f, 0.0f, 0.6f};
  i.gain = 0.15f;
  return i;
}
Instrument organ() {
  Instrument i;
  i.wave = Wave::sine;
  i.wave2 = Wave::sine;
  i.mix2 = 0.5f;
  i.interval2 = 12.0f;
  i.sub = 0.45f;
  i.noise = 0.0f;
  i.env = {0.01f, 0.1f, 0.9f, 0.08f};
  i.vibrato_cents = 6.0f;
  i.vibrato_rate = 6.5f;
  i.vibrato_delay = 0.0f;
  i.drive = 0.6f;
  i.gain = 0.1f;
  return i;
}
Instrument brass() {
  Instrument i;
  i.wave = Wave::saw;
  i.wave2 = Wave::saw;
  i.mix2 = 0.7f;
  i.detune2 = 8.0f;
  i.env = {0.03f, 0.2f, 0.8f, 0.25f};
  i.cutoff = 900.0f;
  i.cutoff_env = 2600.0f;
  i.cutoff_decay = 0.18f;
  i.key_track = 0.6f;
  i.gain = 0.14f;
  return i;
}
Instrument power_guitar() {
  Instrument i;
  i.wave = Wave::saw;
  i.wave2 = Wave::square;
  i.mix2 = 0.6f;
  i.detune2 = 9.0f;
  i.env = {0.004f, 0.3f, 0.6f, 0.1f};
  i.cutoff = 2600.0f;
  i.cutoff_env = 1500.0f;
  i.cutoff_decay = 0.15f;
  i.key_track = 0.2f;
  i.drive = 2.5f;
  i.gain = 0.2f;
  return i;
}

}  // namespace sound

Instrument sound_named(const std::string& name) {
  using Maker = Instrument (*)();
  static const std::pair<const char*, Maker> kSounds[] = {
      {"kick", sound::kick},         {"snare", sound::snare},
      {"clap", sound::clap},         {"hat", sound::hat},
      {"open_hat", sound::open_hat}, {"shaker", sound::shaker},
      {"tom", sound::tom},           {"crash", sound::crash},
      {"saw_bass", sound::saw_bass}, {"round_bass", sound::round_bass},
      {"pad", sound::pad},           {"pluck", sound::pluck},
      {"saw_lead", sound::saw_lead}, {"square_lead", sound::square_lead},
      {"electric_piano", sound::electric_piano}, {"bell", sound::bell},
      {"organ", sound::organ},       {"brass", sound::brass},
      {"power_guitar", sound::power_guitar}};
  // Matches the exact name, case included. A new instrument needs a row in the table to be found
  // here.
  for (const auto& [n, make] : kSounds)
    if (name == n) return make();
  return Instrument{};
}

StereoBuffer mix_parts(const std::vector<std::pair<StereoBuffer, float>>& parts) {
  StereoBuffer out;
  if (parts.empty()) return out;
  // The first part sets both rate and length, so the order of the parts matters.
  out = StereoBuffer(parts.front().first.rate, parts.front().first.frames());
  for (const auto& [part, gain] : parts) out.mix(part, gain, 0, false);
  return out;
}

}  // namespace clips::kit
