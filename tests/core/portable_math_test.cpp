// The maths a race is driven with: the program's own single-precision functions, which
// must be what the program calls (not the C library's, whose last bits differ between the
// desktop and the browser), correct to the float (the double-precision library result,
// rounded), and right at the edges.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "engine/core/portable_math.h"

namespace {

namespace pm = engine::portable_math;

// Through a pointer, so the compiler calls the function instead of folding it.
template <class F>
F* opaque(F* f) {
  F* volatile p = f;
  return p;
}

struct Unary {
  const char* name;
  float (*ours)(float);
  double (*reference)(double);
  double low, high;
};

TEST(PortableMath, EachFunctionIsTheDoubleResultRounded) {
  const Unary cases[] = {
      {"sinf", opaque(&::sinf), [](double x) { return std::sin(x); }, -40.0, 40.0},
      {"cosf", opaque(&::cosf), [](double x) { return std::cos(x); }, -40.0, 40.0},
      {"tanf", opaque(&::tanf), [](double x) { return std::tan(x); }, -1.5, 1.5},
      {"atanf", opaque(&::atanf), [](double x) { return std::atan(x); }, -60.0, 60.0},
      {"asinf", opaque(&::asinf), [](double x) { return std::asin(x); }, -1.0, 1.0},
      {"acosf", opaque(&::acosf), [](double x) { return std::acos(x); }, -1.0, 1.0},
      {"expf", opaque(&::expf), [](double x) { return std::exp(x); }, -80.0, 80.0},
      {"tanhf", opaque(&::tanhf), [](double x) { return std::tanh(x); }, -6.0, 6.0},
  };
  std::mt19937 random(7);
  for (const Unary& c : cases) {
    std::uniform_real_distribution<double> pick(c.low, c.high);
    int off = 0;
    for (int i = 0; i < 20000; ++i) {
      const float x = static_cast<float>(pick(random));
      if (c.ours(x) != static_cast<float>(c.reference(x))) ++off;
    }
    // A tie at the rounding is possible; more than a handful is a wrong function.
    EXPECT_LE(off, 2) << c.name << " differs from the rounded double result " << off << " times in 20000";
  }
  auto atan2_ = opaque(&::atan2f);
  auto pow_ = opaque(&::powf);
  auto hypot_ = opaque(&::hypotf);
  std::uniform_real_distribution<double> pick(-50.0, 50.0), base(0.001, 8.0);
  int off = 0;
  for (int i = 0; i < 20000; ++i) {
    const float y = static_cast<float>(pick(random)), x = static_cast<float>(pick(random));
    const float b = static_cast<float>(base(random)), e = static_cast<float>(pick(random) / 5.0);
    off += atan2_(y, x) != static_cast<float>(std::atan2(double(y), double(x)));
    off += pow_(b, e) != static_cast<float>(std::pow(double(b), double(e)));
    off += hypot_(x, y) != static_cast<float>(std::hypot(double(x), double(y)));
  }
  EXPECT_LE(off, 3);
}

// The C library's sinf differs from the correctly rounded result for about one float in a
// hundred; the program's is the game's own, so its calls give exactly its results.
TEST(PortableMath, TheProgramCallsTheGamesOwnFunctions) {
  auto sin_ = opaque(&::sinf);
  auto sincos_ = opaque(&::sincosf);
  int differ = 0;
  for (int i = 0; i < 5000; ++i) {
    const float x = -20.0f + 0.0081f * static_cast<float>(i);
    float s = 0.0f, c = 0.0f;
    sincos_(x, &s, &c);
    differ += sin_(x) != static_cast<float>(pm::sin(x)) || s != sin_(x) ||
              c != static_cast<float>(pm::cos(x));
  }
  EXPECT_EQ(differ, 0);
}

bool same_bits(float a, float b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  uint32_t x, y;
  std::memcpy(&x, &a, 4);
  std::memcpy(&y, &b, 4);
  return x == y;
}

TEST(PortableMath, EdgesAreTheStandardOnes) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float pi = 3.14159265f, half_pi = 1.57079633f;
  struct Case {
    const char* what;
    float got, want;
  } cases[] = {
      {"sinf(-0)", opaque(&::sinf)(-0.0f), -0.0f},
      {"sinf(inf)", opaque(&::sinf)(inf), nan},
      {"cosf(0)", opaque(&::cosf)(0.0f), 1.0f},
      {"atan2f(0, -1)", opaque(&::atan2f)(0.0f, -1.0f), pi},
      {"atan2f(-0, -1)", opaque(&::atan2f)(-0.0f, -1.0f), -pi},
      {"atan2f(-0, 1)", opaque(&::atan2f)(-0.0f, 1.0f), -0.0f},
      {"atan2f(1, 0)", opaque(&::atan2f)(1.0f, 0.0f), half_pi},
      {"atan2f(-1, -inf)", opaque(&::atan2f)(-1.0f, -inf), -pi},
      {"atanf(inf)", opaque(&::atanf)(inf), half_pi},
      {"asinf(2)", opaque(&::asinf)(2.0f), nan},
      {"acosf(-1)", opaque(&::acosf)(-1.0f), pi},
      {"expf(-200)", opaque(&::expf)(-200.0f), 0.0f},
      {"expf(200)", opaque(&::expf)(200.0f), inf},
      {"expf(nan)", opaque(&::expf)(nan), nan},
      {"powf(0.98, 0)", opaque(&::powf)(0.98f, 0.0f), 1.0f},
      {"powf(-2, 3)", opaque(&::powf)(-2.0f, 3.0f), -8.0f},
      {"powf(-2, 0.5)", opaque(&::powf)(-2.0f, 0.5f), nan},
      {"powf(0, -1)", opaque(&::powf)(0.0f, -1.0f), inf},
      {"powf(-0, 3)", opaque(&::powf)(-0.0f, 3.0f), -0.0f},
      {"powf(2, 10)", opaque(&::powf)(2.0f, 10.0f), 1024.0f},
      {"powf(0.5, inf)", opaque(&::powf)(0.5f, inf), 0.0f},
      {"hypotf(3, 4)", opaque(&::hypotf)(3.0f, 4.0f), 5.0f},
      {"hypotf(nan, inf)", opaque(&::hypotf)(nan, inf), inf},
      {"tanhf(30)", opaque(&::tanhf)(30.0f), 1.0f},
      {"tanhf(-0)", opaque(&::tanhf)(-0.0f), -0.0f},
  };
  for (const Case& c : cases) EXPECT_TRUE(same_bits(c.got, c.want)) << c.what << " = " << c.got << ", not " << c.want;
}

}  // namespace
