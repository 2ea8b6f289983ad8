#include "engine/text/number_text.h"

#include "engine/text/float_chars.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace engine {
namespace {

constexpr int significant_digits = 7;

// Digits of |value| rounded to 7 significant digits, half away from zero, with the decimal
// exponent of the first digit. A float's exact decimal expansion has at most 105
// significant digits, so printing 120 of them is exact and the rounding decision is too.
struct Digits {
  char digit[significant_digits];
  int exponent;
};

Digits seven_digits(float magnitude) {
  const std::string text = scientific_text(static_cast<double>(magnitude), 120);
  const char* buf = text.c_str();
  const char* last = buf + text.size();
  // buf holds "d.ddd...de[+-]xx"
  Digits d{};
  d.digit[0] = buf[0];
  for (int i = 1; i < significant_digits; ++i) d.digit[i] = buf[1 + i];
  const char* e = buf;
  while (*e != 'e') ++e;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), last, d.exponent);

  if (buf[1 + significant_digits] >= '5') {
    int i = significant_digits - 1;
    while (i >= 0 && d.digit[i] == '9') d.digit[i--] = '0';
    if (i >= 0) {
      ++d.digit[i];
    } else {  // 9999999.5 -> 1000000 with one more in the exponent
      d.digit[0] = '1';
      ++d.exponent;
    }
  }
  return d;
}

}  // namespace

std::string format_general(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0.0f) return "0";

  const Digits d = seven_digits(std::fabs(value));
  int count = significant_digits;
  while (count > 1 && d.digit[count - 1] == '0') --count;
  const std::string digits(d.digit, count);

  std::string out = value < 0 ? "-" : "";
  if (d.exponent > -5 && d.exponent < significant_digits) {
    if (d.exponent < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
      out += digits;
    } else {
      const int whole = d.exponent + 1;
      if (count <= whole) {
        out += digits;
        out.append(static_cast<std::size_t>(whole - count), '0');
      } else {
        out += digits.substr(0, whole);
        out += '.';
        out += digits.substr(whole);
      }
    }
    return out;
  }
  out += digits[0];
  if (count > 1) {
    out += '.';
    out += digits.substr(1);
  }
  out += d.exponent < 0 ? "E-" : "E+";
  const int magnitude = std::abs(d.exponent);
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
  return out;
}

float round_half_even(float value) {
  // round() sends halves away from zero; for an exact half pick the even neighbour.
  // value - trunc(value) is exact for every float, so the test for a half is too.
  if (std::fabs(value - std::trunc(value)) == 0.5f) return 2.0f * std::round(value * 0.5f);
  return std::round(value);
}

float round_hundredths_half_even(float value) {
  const float scaled = value * 100.0f;
  return round_half_even(scaled) / 100.0f;
}

int round_to_int_half_even(float value) {
  if (std::isnan(value)) return 0;
  const float r = round_half_even(value);
  // 2^31 is exact as a float; INT_MAX is not, so compare against the bound from below.
  if (r >= 2147483648.0f) return INT_MAX;
  if (r < -2147483648.0f) return INT_MIN;
  return static_cast<int>(r);
}

}  // namespace engine

namespace engine {

std::string localized_number(std::string_view plain, const NumberStyle& style) {
  std::string out;
  out.reserve(plain.size() + 2);
  for (char c : plain) {
    if (c == '.')
      out += style.decimal;
    else
      out += c;
  }
  return out;
}

}  // namespace engine
