#pragma once
// Numbers as the game shows them, and the rounding the game's texts rely on.
#include <string>
#include <string_view>

namespace engine {

// How a language writes numbers: the mark between whole and fraction ("." or ",").
struct NumberStyle {
  std::string decimal = ".";
  bool operator==(const NumberStyle&) const = default;
};

// A number written by format_general (or any "1234.5" form) in the language's way:
// "45.5" -> "45,5" with a decimal comma. The exponent's sign and digits stay.
std::string localized_number(std::string_view plain, const NumberStyle& style);
// format_general in the way of the language in use (see engine/text/texts.h).
std::string format_local(float value);

// The general form with at most 7 significant digits and no trailing zeros, as .NET's "G"
// shows a single-precision float: 200 -> "200", 45.5 -> "45.5", 0.05 -> "0.05",
// 12345678 -> "1.234568E+07", 0.00001 -> "1E-05". Digits are rounded half away from zero.
// Scientific form when the decimal exponent is below -4 or above 6. Special values give
// "NaN", "Infinity" and "-Infinity"; negative zero shows as "0".
std::string format_general(float value);

// To the nearest whole number, an exact half to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2), independent of the floating-point rounding mode.
float round_half_even(float value);

// To hundredths: value * 100 in single precision, rounded half to even, divided by 100 in
// single precision (12.125 -> 12.12, 12.375 -> 12.38).
float round_hundredths_half_even(float value);

// round_half_even as an int. Outside the int range the result saturates; NaN gives 0.
int round_to_int_half_even(float value);

}  // namespace engine
