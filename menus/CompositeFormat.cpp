#include "menus/CompositeFormat.h"

#include <cstdlib>

namespace quendal {

std::string pad_field(std::string_view text, int width) {
  // The width counts characters, not the bytes of their UTF-8 form.
  size_t field = static_cast<size_t>(std::abs(width));
  size_t length = 0;
  for (char c : text) length += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (length >= field) return std::string(text);
  std::string padding(field - length, ' ');
  return width < 0 ? std::string(text) + padding : padding + std::string(text);
}

}  // namespace quendal
