#pragma once
// A song as data: its tempo, its tracks (which sound, how each plays its patterns), its
// sections (the chords of each bar and every track's bar patterns) and the order the
// sections are played in. One sequencer (SongSequencer) plays every song of the table
// (SongBook); no song has code of its own.
#include <string>
#include <vector>

#include "audio/MusicKit.h"
#include "engine/audio/synth_effects.h"

namespace clips::songs {

// How a track turns its bar patterns into notes (the pattern letters: MusicKit).
enum class Play { drums, bass, chords, power_chords, arpeggio, melody };

// Changes to a named sound of the kit; a field at its "keep" value leaves the sound's own.
struct Tweak {
  float gain = -1.0f;
  float tune = 0.0f;      // semitones (drums)
  float length = 1.0f;    // drum length multiplier
  float pan = -2.0f;      // -2: keep
  float attack = -1.0f;   // seconds
  float release = -1.0f;  // seconds
  float cutoff = -1.0f;   // Hz
  float pulse_width = -1.0f;
};

struct Track {
  std::string name;   // sections refer to the track by it
  Play play;
  std::string sound;  // a sound of the kit
  Tweak tweak{};
  float gain = 1.0f;
  int center = 64;       // voicing centre (chords, arpeggio); octave shift (bass)
  float gate = 0.85f;    // note length against its steps
  float velocity = 1.0f;
  double strum = 0.0;    // beats between the notes of a chord
  // An echo in beats (0: none), its feedback and level.
  double echo_beats = 0.0;
  float echo_feedback = 0.3f;
  float echo_wet = 0.3f;
  // Melody tracks: a rhythm per plan letter (onset, length in beats), range and seed.
  std::vector<std::vector<std::pair<double, double>>> rhythms{};
  int low = 64, high = 81;
  unsigned seed = 1;
};

// One track's part in a section: bar patterns used in turn (an empty one rests a bar), or
// for a melody the plan letters of its four-bar phrases ('_' rests a phrase).
struct Part {
  std::string track;
  std::vector<std::string> bars;
};

struct Section {
  char key;            // the letter the song's order uses
  std::string name;    // "intro", "verse", "chorus", "break", ...
  std::string chords;  // one chord name per bar
  std::vector<Part> parts;  // tracks not named rest through the section
  // How loud the band plays it, from its first bar to its last (a build climbs, an outro
  // falls away): the song's dynamics.
  float level = 1.0f;
  float level_end = -1.0f;  // below 0: the same as `level`
};

struct Song {
  std::string name;
  double bpm = 120;
  double swing = 0.0;
  double swing_step = 0.5;  // 0.5: the off-beat eighths swing; 0.25: the sixteenths
  // How much the players' touch varies: each note a little early or late and a little
  // louder or softer (the same every time the song plays), and the beats of the bar
  // accented, so the groove breathes instead of ticking on a grid. 0: a machine.
  float feel = 0.5f;
  int tonic = 48;  // the scale melodies use
  bool minor = false;
  std::vector<Track> tracks;
  std::vector<Section> sections;
  std::string order;  // section keys, played in turn, then again from the first
  engine::synth::ReverbSettings room{};
  float gain = 1.0f;  // the mix's gain, measured so every song sounds at one loudness
};

}  // namespace clips::songs
