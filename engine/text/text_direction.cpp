#include "engine/text/text_direction.h"

#include <algorithm>

namespace engine {

bool is_right_to_left_letter(char32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool is_arabic(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
         (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

CharDirection direction_of(char32_t c) {
  if (c >= '0' && c <= '9') return CharDirection::number;
  if (is_right_to_left_letter(c)) {
    // Arabic's own digits and its decimal and thousands marks read as numbers.
    if ((c >= 0x0660 && c <= 0x066C) || (c >= 0x06F0 && c <= 0x06F9)) return CharDirection::number;
    return CharDirection::right;
  }
  if (c < 0x80) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return letter ? CharDirection::left : CharDirection::neutral;
  }
  // Punctuation and symbols of the general blocks are neutral; every other script's
  // letters read left to right.
  if ((c >= 0x00A0 && c <= 0x00BF) || c == 0x00D7 || c == 0x00F7 || (c >= 0x2000 && c <= 0x2BFF) ||
      (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF20))
    return CharDirection::neutral;
  return CharDirection::left;
}

char32_t mirrored(char32_t c) {
  switch (c) {
    case '(': return ')';
    case ')': return '(';
    case '[': return ']';
    case ']': return '[';
    case '{': return '}';
    case '}': return '{';
    case '<': return '>';
    case '>': return '<';
    case U'\u00AB': return U'\u00BB';
    case U'\u00BB': return U'\u00AB';
    default: return c;
  }
}

namespace {

// Marks that stay inside a number when they stand between its digits.
bool joins_number(char32_t c) { return c == '.' || c == ',' || c == ':' || c == '/' || c == U'\u066B' || c == U'\u066C'; }

}  // namespace

void order_for_display(std::vector<DirectionItem>& items, bool rtl) {
  const size_t n = items.size();
  if (n == 0) return;
  // A mark between two digits belongs to the number ("1:23.45"), a sign before one too.
  for (size_t i = 0; i < n; ++i) {
    if (items[i].direction != CharDirection::neutral || items[i].text.size() != 1) continue;
    const char32_t c = items[i].text[0];
    const bool before = i > 0 && items[i - 1].direction == CharDirection::number;
    const bool after = i + 1 < n && items[i + 1].direction == CharDirection::number;
    if ((joins_number(c) && before && after) || ((c == '+' || c == '-') && after) || (c == '%' && before))
      items[i].direction = CharDirection::number;
  }
  // Levels of the strong items: a right-to-left paragraph is level 1, its left-to-right
  // words and numbers 2; a left-to-right one 0, its right-to-left words 1 (and numbers
  // among them 2).
  const int base = rtl ? 1 : 0;
  auto strong_level = [&](size_t i) {
    switch (items[i].direction) {
      case CharDirection::right: return 1;
      case CharDirection::left: return rtl ? 2 : 0;
      case CharDirection::number: {
        // A number after right-to-left letters reads inside their run.
        if (rtl) return 2;
        for (size_t k = i; k-- > 0;) {
          if (items[k].direction == CharDirection::right) return 2;
          if (items[k].direction == CharDirection::left) return 0;
        }
        return 0;
      }
      default: return -1;
    }
  };
  // Neutrals: between two items of the same side they take that side (numbers count as
  // right to left here); elsewhere the paragraph's.
  std::vector<int> side(n, -1);  // 0 left, 1 right
  for (size_t i = 0; i < n; ++i) {
    const CharDirection d = items[i].direction;
    if (d == CharDirection::left) side[i] = 0;
    if (d == CharDirection::right) side[i] = 1;
    if (d == CharDirection::number) side[i] = strong_level(i) == 0 ? 0 : 1;
  }
  for (size_t i = 0; i < n; ++i) {
    const int level = strong_level(i);
    if (level >= 0) {
      items[i].level = level;
      continue;
    }
    int left_side = base, right_side = base;
    for (size_t k = i; k-- > 0;)
      if (side[k] >= 0) {
        left_side = side[k];
        break;
      }
    for (size_t k = i + 1; k < n; ++k)
      if (side[k] >= 0) {
        right_side = side[k];
        break;
      }
    const int s = left_side == right_side ? left_side : base;
    items[i].level = s == 1 ? 1 : (rtl ? 2 : 0);
  }
  // Right-to-left items show their brackets mirrored.
  for (DirectionItem& item : items)
    if (item.level % 2 == 1 && item.text.size() == 1) item.text[0] = mirrored(item.text[0]);
  // From the highest level down to the lowest odd one, every run at that level or above
  // is reversed.
  int highest = 0, lowest_odd = 99;
  for (const DirectionItem& item : items) {
    highest = std::max(highest, item.level);
    if (item.level % 2 == 1) lowest_odd = std::min(lowest_odd, item.level);
  }
  for (int level = highest; level >= lowest_odd && level > 0; --level) {
    size_t i = 0;
    while (i < n) {
      if (items[i].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < n && items[j].level >= level) ++j;
      std::reverse(items.begin() + static_cast<long>(i), items.begin() + static_cast<long>(j));
      i = j;
    }
  }
}

}  // namespace engine
