/*
 * Copies text sequence by sequence, keeping printable characters whole and replacing each unusable
 * byte with '?'.
 */
#include "engine/core/outside_text.h"

namespace engine {
namespace {

// Length of the well-formed UTF-8 sequence at `s[i]` (not a control character), or 0.
std::size_t printable_sequence(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c >= 0x20 && c < 0x7F) return 1;
  // Lead bytes C0, C1 and F5 upwards begin no valid sequence and get length 0, as do stray
  // continuation bytes.
  std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  unsigned c1 = byte(i + 1);
  if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
  if (c == 0xED && c1 >= 0xA0) return 0;  // surrogates
  if (c == 0xF0 && c1 < 0x90) return 0;  // overlong
  if (c == 0xF4 && c1 >= 0x90) return 0;  // beyond U+10FFFF
  if (c == 0xC2 && c1 < 0xA0) return 0;  // C1 control characters
  return n;
}

}  // namespace

std::string outside_text(std::string_view text, std::size_t limit) {
  std::string out;
  out.reserve(text.size() < limit ? text.size() : limit);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = printable_sequence(text, i);
    std::size_t take = n == 0 ? 1 : n;
    // A character that does not fit whole is left out: with limit 4, "abc" plus a two-byte letter
    // gives "abc...". The dots come on top of the limit.
    if (out.size() + (n == 0 ? 1 : n) > limit) break;
    if (n == 0) out += '?';
    else out.append(text.substr(i, n));
    i += take;
  }
  if (i < text.size()) out += "...";
  return out;
}

}  // namespace engine
