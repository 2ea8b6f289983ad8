#pragma once
// Two texts set in fields of fixed widths, as the car store lays out its detail lines:
// a negative width left-aligns the text in |width| characters (spaces after it), a
// positive one right-aligns it (spaces before), and a longer text is never cut. The two
// fields are joined by one space.
#include <string>
#include <string_view>

namespace quendal {

std::string pad_field(std::string_view text, int width);
inline std::string two_fields(std::string_view label, int label_width, std::string_view value, int value_width) {
  return pad_field(label, label_width) + " " + pad_field(value, value_width);
}

}  // namespace quendal
