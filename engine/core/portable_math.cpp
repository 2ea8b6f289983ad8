#include "engine/core/portable_math.h"

#include <cmath>
#include <limits>

namespace engine::portable_math {

namespace {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kHalfPi = 1.57079632679489655800e+00;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// pi/2 in three parts, the first two short enough that k times them is exact for the
// multiples k a float argument needs.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi2Tail = 2.02226624879595063154e-21;
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kInvLn2 = 1.44269504088896338700e+00;

// sin and cos of r, |r| <= pi/4: their Taylor series, whose next terms are below 1e-19.
double sin_kernel(double r) {
  const double z = r * r;
  double p = 1.0 / 355687428096000.0;  // 1/17!
  p = p * z - 1.0 / 1307674368000.0;   // 1/15!
  p = p * z + 1.0 / 6227020800.0;      // 1/13!
  p = p * z - 1.0 / 39916800.0;        // 1/11!
  p = p * z + 1.0 / 362880.0;          // 1/9!
  p = p * z - 1.0 / 5040.0;            // 1/7!
  p = p * z + 1.0 / 120.0;             // 1/5!
  p = p * z - 1.0 / 6.0;               // 1/3!
  return r + r * z * p;
}

double cos_kernel(double r) {
  const double z = r * r;
  double p = 1.0 / 6402373705728000.0;  // 1/18!
  p = p * z - 1.0 / 20922789888000.0;   // 1/16!
  p = p * z + 1.0 / 87178291200.0;      // 1/14!
  p = p * z - 1.0 / 479001600.0;        // 1/12!
  p = p * z + 1.0 / 3628800.0;          // 1/10!
  p = p * z - 1.0 / 40320.0;            // 1/8!
  p = p * z + 1.0 / 720.0;              // 1/6!
  p = p * z - 1.0 / 24.0;               // 1/4!
  p = p * z + 0.5;
  return 1.0 - z * p;
}

// x = k * pi/2 + r with |r| <= pi/4 (about); returns r and the quadrant k mod 4.
double reduce(double x, int& quadrant) {
  if (std::fabs(x) > 1.0e6) x = std::fmod(x, 2.0 * kPi);  // exact; no float angle is this large in play
  const double k = std::floor(x * kTwoOverPi + 0.5);
  quadrant = static_cast<int>(static_cast<long long>(k) & 3);
  return ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi2Tail;
}

}  // namespace

void sin_cos(double x, double& s, double& c) {
  if (!std::isfinite(x)) {
    s = c = x - x;
    return;
  }
  if (std::fabs(x) < 1e-9) {  // sin x is x there, to the sign of a zero
    s = x;
    c = 1.0;
    return;
  }
  int q = 0;
  const double r = reduce(x, q);
  const double sr = sin_kernel(r), cr = cos_kernel(r);
  switch (q) {
    case 0: s = sr; c = cr; break;
    case 1: s = cr; c = -sr; break;
    case 2: s = -sr; c = -cr; break;
    default: s = -cr; c = sr; break;
  }
}

double sin(double x) {
  double s, c;
  sin_cos(x, s, c);
  return s;
}

double cos(double x) {
  double s, c;
  sin_cos(x, s, c);
  return c;
}

double atan(double x) {
  if (std::isnan(x)) return x;
  const bool negative = std::signbit(x);
  double a = std::fabs(x);
  const bool inverted = a > 1.0;
  if (inverted) a = 1.0 / a;  // 1/inf is 0: atan(inf) comes out pi/2
  // Halve the angle twice: atan(a) = 2 atan(a / (1 + sqrt(1 + a^2))), down to tan(pi/16).
  a = a / (1.0 + std::sqrt(1.0 + a * a));
  a = a / (1.0 + std::sqrt(1.0 + a * a));
  const double z = a * a;
  // a - a^3/3 + a^5/5 - ... to a^25 (the next term is below 1e-19 of a).
  double p = 0.0;
  for (int n = 25; n >= 3; n -= 2) p = ((n / 2) % 2 == 1 ? -1.0 : 1.0) / n + z * p;
  double result = 4.0 * (a + a * z * p);
  if (inverted) result = kHalfPi - result;
  return negative ? -result : result;
}

double atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  if (y == 0.0) {
    if (std::signbit(x)) return std::copysign(kPi, y);
    return y;  // +0 or -0
  }
  if (x == 0.0) return std::copysign(kHalfPi, y);
  if (std::isinf(x)) {
    if (std::isinf(y)) return std::copysign(std::signbit(x) ? 3.0 * kPi / 4.0 : kPi / 4.0, y);
    return std::signbit(x) ? std::copysign(kPi, y) : std::copysign(0.0, y);
  }
  if (std::isinf(y)) return std::copysign(kHalfPi, y);
  const double a = atan(std::fabs(y / x));
  const double angle = std::signbit(x) ? kPi - a : a;
  return std::copysign(angle, y);
}

double exp(double x) {
  if (std::isnan(x)) return x;
  if (x > 709.7) return std::numeric_limits<double>::infinity();
  if (x < -745.2) return 0.0;
  const double k = std::floor(x * kInvLn2 + 0.5);
  const double r = (x - k * kLn2Hi) - k * kLn2Lo;  // |r| <= ln2 / 2
  // e^r by its series to r^15 (the next term is below 1e-19).
  double p = 1.0 / 1307674368000.0;  // 1/15!
  const double inverse_factorials[] = {1.0 / 87178291200.0, 1.0 / 6227020800.0, 1.0 / 479001600.0,
                                       1.0 / 39916800.0,    1.0 / 3628800.0,    1.0 / 362880.0,
                                       1.0 / 40320.0,       1.0 / 5040.0,       1.0 / 720.0,
                                       1.0 / 120.0,         1.0 / 24.0,         1.0 / 6.0,
                                       0.5,                 1.0,                1.0};
  for (double f : inverse_factorials) p = p * r + f;
  return std::ldexp(p, static_cast<int>(k));
}

double log(double x) {
  if (std::isnan(x) || x < 0.0) return std::numeric_limits<double>::quiet_NaN();
  if (x == 0.0) return -std::numeric_limits<double>::infinity();
  if (std::isinf(x)) return x;
  int e = 0;
  double m = std::frexp(x, &e);  // x = m 2^e, 0.5 <= m < 1
  if (m < 0.70710678118654752440) {
    m *= 2.0;
    --e;
  }
  // log m = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.172: its series to s^23.
  const double s = (m - 1.0) / (m + 1.0), z = s * s;
  double p = 1.0 / 23.0;
  for (int n = 21; n >= 3; n -= 2) p = 1.0 / n + z * p;
  const double log_m = 2.0 * (s + s * z * p);
  return (e * kLn2Hi + log_m) + e * kLn2Lo;
}

float power(float xf, float yf) {
  const double x = xf, y = yf;
  if (y == 0.0 || x == 1.0) return 1.0f;
  if (std::isnan(x) || std::isnan(y)) return static_cast<float>(x + y);
  const bool y_integer = std::floor(y) == y;
  const bool y_odd = y_integer && std::fabs(y) < 9007199254740992.0 && std::fmod(std::fabs(y), 2.0) == 1.0;
  if (x == 0.0) {
    if (y > 0.0) return y_odd ? xf : 0.0f;
    return y_odd ? std::copysign(std::numeric_limits<float>::infinity(), xf) : std::numeric_limits<float>::infinity();
  }
  if (std::isinf(y)) {
    const double a = std::fabs(x);
    if (a == 1.0) return 1.0f;
    return (a > 1.0) == (y > 0.0) ? std::numeric_limits<float>::infinity() : 0.0f;
  }
  if (x < 0.0 && !y_integer) return std::numeric_limits<float>::quiet_NaN();
  const double magnitude = std::isinf(x) ? (y > 0.0 ? x * x : 0.0) : exp(y * log(std::fabs(x)));
  return static_cast<float>(x < 0.0 && y_odd ? -magnitude : magnitude);
}

}  // namespace engine::portable_math

// The C library's names: the program's definitions win over the library's.
namespace pm = engine::portable_math;

extern "C" {

float sinf(float x) { return static_cast<float>(pm::sin(x)); }
float cosf(float x) { return static_cast<float>(pm::cos(x)); }
void sincosf(float x, float* s, float* c) {
  double sd, cd;
  pm::sin_cos(x, sd, cd);
  *s = static_cast<float>(sd);
  *c = static_cast<float>(cd);
}
float tanf(float x) {
  double s, c;
  pm::sin_cos(x, s, c);
  return static_cast<float>(s / c);
}
float atanf(float x) { return static_cast<float>(pm::atan(x)); }
float atan2f(float y, float x) { return static_cast<float>(pm::atan2(y, x)); }
float asinf(float x) {
  const double d = x;
  if (!(std::fabs(d) <= 1.0)) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(pm::atan2(d, std::sqrt((1.0 - d) * (1.0 + d))));
}
float acosf(float x) {
  const double d = x;
  if (!(std::fabs(d) <= 1.0)) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(pm::atan2(std::sqrt((1.0 - d) * (1.0 + d)), d));
}
float expf(float x) { return static_cast<float>(pm::exp(x)); }
float powf(float x, float y) { return pm::power(x, y); }
float hypotf(float x, float y) {
  if (std::isinf(x) || std::isinf(y)) return std::numeric_limits<float>::infinity();
  const double a = x, b = y;
  return static_cast<float>(std::sqrt(a * a + b * b));
}
float tanhf(float x) {
  const double d = x;
  if (std::isnan(d)) return x;
  if (std::fabs(d) > 9.5) return d > 0.0 ? 1.0f : -1.0f;
  if (std::fabs(d) < 1e-9) return x;
  const double e = pm::exp(2.0 * d);
  return static_cast<float>((e - 1.0) / (e + 1.0));
}

}  // extern "C"
