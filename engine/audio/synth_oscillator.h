#pragma once
// Band-limited oscillators (polyBLEP edges, so saws and squares do not alias into hiss)
// and white noise.
#include <cmath>

#include "engine/audio/synth_core.h"

namespace engine::synth {

enum class Wave { sine, triangle, saw, square, pulse, noise };

class Oscillator {
 public:
  explicit Oscillator(double phase = 0.0) : phase_(phase) {}

  // One sample at `freq` Hz; `width` is the duty cycle of the pulse wave.
  float next(Wave wave, double freq, double rate, Rng& rng, float width = 0.25f) {
    double dt = freq / rate;
    if (dt < 0.0) dt = 0.0;
    if (dt > 0.49) dt = 0.49;
    double t = phase_;
    float out = 0.0f;
    switch (wave) {
      case Wave::sine:
        out = sine01(t);
        break;
      case Wave::triangle:
        out = static_cast<float>(1.0 - 4.0 * std::fabs(t - 0.5));
        break;
      case Wave::saw:
        out = static_cast<float>(2.0 * t - 1.0 - blep(t, dt));
        break;
      case Wave::square:
        out = static_cast<float>((t < 0.5 ? 1.0 : -1.0) + blep(t, dt) - blep(wrap(t + 0.5), dt));
        break;
      case Wave::pulse: {
        double w = width;
        out = static_cast<float>((t < w ? 1.0 : -1.0) + blep(t, dt) - blep(wrap(t + 1.0 - w), dt) -
                                 (2.0 * w - 1.0));
        break;
      }
      case Wave::noise:
        out = rng.bipolar();
        break;
    }
    phase_ = wrap(phase_ + dt);
    return out;
  }
  double phase() const { return phase_; }

 private:
  static double wrap(double x) { return x - std::floor(x); }
  // The polyBLEP residual that rounds off a unit step at phase 0.
  static double blep(double t, double dt) {
    if (dt <= 0.0) return 0.0;
    if (t < dt) {
      t /= dt;
      return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
      t = (t - 1.0) / dt;
      return t * t + t + t + 1.0;
    }
    return 0.0;
  }
  double phase_;
};

}  // namespace engine::synth
