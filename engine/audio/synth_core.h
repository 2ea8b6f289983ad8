#pragma once
// Basics of the clip synthesizer: pitch maths and a small deterministic random source, so
// every clip comes out the same on every run and every machine.
#include <cmath>
#include <cstdint>

namespace engine::synth {

constexpr double pi = 3.14159265358979323846;
constexpr double two_pi = 2.0 * pi;

// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz; fractions allowed).
inline double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline double cents_ratio(double cents) { return std::pow(2.0, cents / 1200.0); }
inline float db_gain(float db) { return std::pow(10.0f, db / 20.0f); }

// sin(2 pi x) for any x, from a table with linear interpolation (error about 1e-6): the
// synthesizer calls it millions of times per song.
float sine01(double x);

// xorshift64*: fast, seedable, the same everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed = 0x9E3779B97F4A7C15ull) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  // Uniform in [0, 1).
  float uniform() { return static_cast<float>((next() >> 40) * (1.0 / 16777216.0)); }
  // Uniform in [-1, 1).
  float bipolar() { return uniform() * 2.0f - 1.0f; }
  // Integer in [lo, hi].
  int range(int lo, int hi) {
    if (hi <= lo) return lo;
    return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
  }
  bool chance(float p) { return uniform() < p; }

 private:
  uint64_t state_;
};

}  // namespace engine::synth
