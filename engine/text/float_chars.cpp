/*
 * Converts floating-point numbers to text and back through one of two implementations of the same
 * four functions. The <version> header supplies the macro that chooses: std::to_chars and
 * std::from_chars where the library has them for floating point, otherwise snprintf and strtof or
 * strtod. In both, the parsers share parse_whole, which writes the result only on success.
 */
#include "engine/text/float_chars.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <version>

namespace engine {

#if defined(__cpp_lib_to_chars)

// Without a format or precision, to_chars itself picks the shortest text that reads back equal.
std::string shortest_float_text(float value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string scientific_text(double value, int digits) {
  char buf[200];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

namespace {
template <class T>
bool parse_whole(std::string_view text, T& value) {
  T parsed{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // Checking `end` refuses trailing text: "1.5x" parses as 1.5 but stops before the x.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}
}  // namespace

bool parse_float(std::string_view text, float& value) { return parse_whole(text, value); }
bool parse_double(std::string_view text, double& value) { return parse_whole(text, value); }

#else  // the C library's conversions, which are exact too

std::string shortest_float_text(float value) {
  char buf[64];
  // Nine significant digits identify any finite float, so the loop ends with a match: 0.1f already
  // stops at one digit. NaN equals nothing, so it runs through all nine and still prints as NaN.
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
    if (std::strtof(buf, nullptr) == value) break;
  }
  return buf;
}

std::string scientific_text(double value, int digits) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "%.*e", digits, value);
  return buf;
}

namespace {
// What std::from_chars would take: a sign only if '-', then digits, a point, "inf" or "nan".
bool plain_number(std::string_view text) {
  if (text.empty()) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i >= text.size()) return false;
  const char c = text[i];
  // "0x10" is turned away here because strtof and strtod would read it as 16.
  if (std::isdigit(static_cast<unsigned char>(c)))
    return !(c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X'));
  return c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N';
}

template <class T, class Parse>
bool parse_whole(std::string_view text, T& value, Parse parse) {
  // The C functions need a terminated string, which a string_view may not be; 400 characters plus
  // the terminator fill buf exactly.
  if (!plain_number(text) || text.size() > 400) return false;
  char buf[401];
  text.copy(buf, text.size());
  buf[text.size()] = '\0';
  char* end = nullptr;
  // strtof and strtod set errno on a range error but do not clear it on success, so an old ERANGE
  // would spoil the test below.
  errno = 0;
  T parsed = parse(buf, &end);
  // Out of range is refused, as std::from_chars refuses it.
  if (end != buf + text.size() || errno == ERANGE) return false;
  value = parsed;
  return true;
}
}  // namespace

bool parse_float(std::string_view text, float& value) { return parse_whole(text, value, std::strtof); }
bool parse_double(std::string_view text, double& value) { return parse_whole(text, value, std::strtod); }

#endif

}  // namespace engine
