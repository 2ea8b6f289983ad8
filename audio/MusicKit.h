#pragma once
// The little music toolkit the game's songs are written with: chords and their voicings,
// step patterns for drums, bass and arpeggios, a melody writer that follows the chords,
// and the instrument sounds the songs share. Everything is deterministic.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/synth_effects.h"
#include "engine/audio/synth_sequence.h"

namespace clips::kit {

using engine::synth::Instrument;
using engine::synth::Sequence;
using engine::synth::StereoBuffer;

constexpr int kMusicRate = 32000;

// A chord: a root as a MIDI note and the intervals above it.
struct Chord {
  int root;
  std::vector<int> intervals;
};
Chord maj(int root);
Chord min(int root);
Chord dom7(int root);
Chord maj7(int root);
Chord min7(int root);
Chord sus4(int root);
Chord power(int root);  // root and fifth

// The chord's notes in close position around `center` (each within -6..+5 semitones).
std::vector<double> voicing(const Chord& chord, int center);
// The chord's tones anywhere in [low, high], ascending.
std::vector<int> chord_tones(const Chord& chord, int low, int high);

// Scales: the intervals of a major or natural minor scale.
struct Scale {
  int tonic;  // MIDI pitch class anchor
  bool minor;
  bool contains(int midi) const;
  std::vector<int> tones(int low, int high) const;
};

// Step patterns, one character per step across one bar of `beats_per_bar` beats:
//   drums: 'x' hit, 'o' soft hit, '.' nothing, '1'..'9' a hit tuned (digit - 5) x 2
//          semitones (tom fills);
//   bass:  'R' root, 'O' root an octave up, '5' fifth, '3' third, '7' seventh,
//          '-' holds the previous note, '.' rest.
void drum_bar(Sequence& seq, const Instrument& drum, const std::string& steps, double bar_start,
              double beats_per_bar, float velocity = 1.0f);
void bass_bar(Sequence& seq, const Instrument& bass, const std::string& steps, const Chord& chord,
              double bar_start, double beats_per_bar, int octave_shift = -12, float gate = 0.85f);
// Arpeggio: digits pick the chord tone (0 = lowest of the voicing, 4 and up climb an
// octave), '.' rests; each note lasts one step times `gate`.
void arp_bar(Sequence& seq, const Instrument& inst, const std::string& steps, const Chord& chord,
             int center, double bar_start, double beats_per_bar, float gate = 0.8f,
             float velocity = 1.0f);

// A melody over a chord per bar. Each rhythm is a list of (onset, length) in beats within
// one bar; the plan letters ("AABA") pick a rhythm and a seed per four-bar phrase, so a
// repeated letter over the same chords repeats the tune; '_' rests for a phrase.
struct MelodyStyle {
  std::vector<std::vector<std::pair<double, double>>> rhythms;  // one per plan letter A, B, C...
  int low = 64;
  int high = 81;
  uint64_t seed = 1;
};
void melody(Sequence& seq, const Instrument& inst, const std::vector<Chord>& bars, const Scale& scale,
            const MelodyStyle& style, const std::string& plan, double beats_per_bar, float velocity = 1.0f,
            double start_beat = 0.0);

// Chord hits across one bar: 'x' a hit, 'o' a softer one, '-' holds the hit before, '.'
// rests; each hit lasts its steps times `gate`. `power` plays root, fifth and octave low
// on the neck instead of the voicing.
void chord_bar(Sequence& seq, const Instrument& inst, const std::string& steps, const Chord& chord,
               int center, double bar_start, double beats_per_bar, float gate, float velocity,
               double strum, bool power);

// A chord by name: a root letter with '#' or 'b', then "m", "7", "maj7", "m7", "sus4" or "5";
// the root sits in MIDI 48..59. Unknown names give C major.
Chord chord_named(const std::string& name);
// A line of chord names separated by spaces, one per bar.
std::vector<Chord> chord_line(const std::string& names);

// A named instrument of the shared set below ("kick", "saw_bass", ...); a plain tone when
// the name is unknown.
Instrument sound_named(const std::string& name);

// Instruments the songs share (each song tweaks copies).
namespace sound {
Instrument kick();
Instrument snare();
Instrument clap();
Instrument hat();
Instrument open_hat();
Instrument shaker();
Instrument tom();
Instrument crash();
Instrument saw_bass();
Instrument round_bass();
Instrument pad();
Instrument pluck();
Instrument saw_lead();
Instrument square_lead();
Instrument electric_piano();
Instrument bell();
Instrument organ();
Instrument brass();
Instrument power_guitar();
}  // namespace sound

// Mixes parts (each rendered as a loop or not) into one buffer of the first part's length.
StereoBuffer mix_parts(const std::vector<std::pair<StereoBuffer, float>>& parts);

}  // namespace clips::kit
