/*
 * Filters a signal one sample at a time, with the history held in the object, so each channel
 * needs its own filter and must feed it in order. Changing the settings keeps that history, which
 * lets a cutoff move in the middle of a note. Resetting clears the history and keeps the settings.
 */
#pragma once
// Filters: one-pole smoothers and the usual biquads (lowpass, highpass, bandpass).
#include <algorithm>
#include <cmath>

#include "engine/audio/synth_core.h"

namespace engine::synth {

class OnePole {
 public:
  void set_lowpass(double cutoff, double rate) {
    double x = std::exp(-two_pi * std::clamp(cutoff, 1.0, rate * 0.49) / rate);
    a_ = static_cast<float>(1.0 - x);
  }
  float lowpass(float in) {
    // Moves z_ a fixed fraction of the way to the input; the initial a_ of 1 passes the input
    // through.
    z_ += a_ * (in - z_);
    return z_;
  }
  // Advances the same state as lowpass(), so call just one of them per sample.
  float highpass(float in) { return in - lowpass(in); }
  void reset(float v = 0.0f) { z_ = v; }

 private:
  float a_ = 1.0f;
  float z_ = 0.0f;
};

class Biquad {
 public:
  enum class Type { lowpass, highpass, bandpass };

  void set(Type type, double freq, double q, double rate) {
    // Keeps the corner under half the sample rate, where sw and so alpha stay positive.
    freq = std::clamp(freq, 10.0, rate * 0.45);
    q = std::max(q, 0.1);
    double w = two_pi * freq / rate;
    double cw = std::cos(w), sw = std::sin(w);
    double alpha = sw / (2.0 * q);
    double b0, b1, b2, a0 = 1.0 + alpha, a1 = -2.0 * cw, a2 = 1.0 - alpha;
    switch (type) {
      case Type::lowpass:
        b0 = (1.0 - cw) / 2.0;
        b1 = 1.0 - cw;
        b2 = b0;
        break;
      case Type::highpass:
        b0 = (1.0 + cw) / 2.0;
        b1 = -(1.0 + cw);
        b2 = b0;
        break;
      default:  // bandpass, 0 dB peak
        b0 = alpha;
        b1 = 0.0;
        b2 = -alpha;
        break;
    }
    // Dividing by a0 here spares process() a division per sample.
    b0_ = static_cast<float>(b0 / a0);
    b1_ = static_cast<float>(b1 / a0);
    b2_ = static_cast<float>(b2 / a0);
    a1_ = static_cast<float>(a1 / a0);
    a2_ = static_cast<float>(a2 / a0);
  }
  float process(float x) {
    float y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }
  void reset() { z1_ = z2_ = 0.0f; }

 private:
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float z1_ = 0, z2_ = 0;
};

}  // namespace engine::synth
