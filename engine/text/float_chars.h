#pragma once
// Floating-point numbers to text and back, exactly and the same on every standard library
// the game is built with (some have no floating-point std::to_chars / from_chars).
#include <string>
#include <string_view>

namespace engine {

// The shortest text that reads back as the same float ("0.1", "1e+20", "-0").
std::string shortest_float_text(float value);
// `value` in scientific form with `digits` digits after the point, exactly rounded
// ("1.250e+00"); at most 150 digits.
std::string scientific_text(double value, int digits);
// The whole of `text` as a number, the way std::from_chars reads it in its general format:
// no leading space or '+', no hexadecimal; false when any of `text` is left over or it is
// not a number.
bool parse_float(std::string_view text, float& value);
bool parse_double(std::string_view text, double& value);

}  // namespace engine
