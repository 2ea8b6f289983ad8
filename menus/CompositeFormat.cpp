/*
 * Pads a text with spaces to a fixed width.
 */
#include "menus/CompositeFormat.h"

#include <cstdlib>

namespace quendal {

std::string pad_field(std::string_view text, int width) {
  size_t field = static_cast<size_t>(std::abs(width));
  // Returning here also keeps the unsigned subtraction below from wrapping.
  if (text.size() >= field) return std::string(text);
  std::string padding(field - text.size(), ' ');
  return width < 0 ? std::string(text) + padding : padding + std::string(text);
}

}  // namespace quendal
