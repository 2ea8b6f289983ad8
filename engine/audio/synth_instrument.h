#pragma once
// Instruments of the clip synthesizer: a small subtractive/FM voice for tones and a set of
// drum voices. An instrument is a plain struct of settings; render_note turns one note into
// mono samples (held part plus release tail).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/synth_envelope.h"
#include "engine/audio/synth_oscillator.h"

namespace engine::synth {

enum class Drum { none, kick, snare, hat, open_hat, clap, tom, crash, shaker };

struct Instrument {
  Drum drum = Drum::none;  // a drum voice ignores the tone settings below

  // Oscillators: the main one, a second one `interval2` semitones away and `detune2`
  // cents off, a sine one octave down, and some noise.
  Wave wave = Wave::saw;
  Wave wave2 = Wave::saw;
  float mix2 = 0.0f;
  float interval2 = 0.0f;
  float detune2 = 0.0f;
  float sub = 0.0f;
  float noise = 0.0f;
  float pulse_width = 0.25f;

  // Phase modulation (FM): with fm_index > 0 the main oscillator is a sine whose phase is
  // pushed by another sine at fm_ratio x the note's frequency; the index falls with
  // fm_decay seconds (bells, electric pianos).
  float fm_ratio = 0.0f;
  float fm_index = 0.0f;
  float fm_decay = 0.5f;

  Adsr env;

  // Lowpass filter: cutoff in Hz at middle C, raised by cutoff_env Hz at the note's start
  // and falling back with cutoff_decay seconds; key_track 1 moves it with the pitch.
  float cutoff = 8000.0f;
  float cutoff_env = 0.0f;
  float cutoff_decay = 0.2f;
  float resonance = 0.7f;
  float key_track = 0.5f;

  float vibrato_cents = 0.0f;
  float vibrato_rate = 5.5f;
  float vibrato_delay = 0.25f;

  float drive = 0.0f;  // tanh saturation before the envelope
  float gain = 0.5f;
  float pan = 0.0f;    // -1 left .. +1 right

  // Drum voices: pitch offset in semitones and a length multiplier.
  float tune = 0.0f;
  float length = 1.0f;
};

// Seconds the note sounds after it is let go.
double tail_seconds(const Instrument& instrument);

// One note at `freq` Hz held `held` seconds (drums ignore both), at velocity 0..1.
std::vector<float> render_note(const Instrument& instrument, double freq, float velocity,
                               double held, int rate, uint64_t seed);
// How many samples that note is (its held part and its tail).
size_t note_frames(const Instrument& instrument, double held, int rate);
// The same note written into `out`, `frames` = note_frames(...) long: a player that keeps
// its notes in memory it made beforehand renders into that.
void render_note(const Instrument& instrument, double freq, float velocity, double held, int rate,
                 uint64_t seed, float* out, size_t frames);

}  // namespace engine::synth
