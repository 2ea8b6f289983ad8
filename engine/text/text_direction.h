#pragma once
// The order a line's characters are drawn in, left to right, when right-to-left letters
// (Arabic, Hebrew) are in it: the rules of the Unicode bidirectional algorithm that plain
// lines of a game need, without embeddings or isolates. Runs of right-to-left letters
// and the spaces and marks between them read right to left; numbers (digits with the
// marks between them, "1:23.45") and left-to-right words keep their own order inside; a
// bracket in a right-to-left run is drawn mirrored.
#include <string>
#include <vector>

namespace engine {

enum class CharDirection { left, right, number, neutral };
CharDirection direction_of(char32_t c);
bool is_right_to_left_letter(char32_t c);
// The Arabic letters and marks that shaping joins (a word of them is shaped as one run).
bool is_arabic(char32_t c);
char32_t mirrored(char32_t c);

// A piece of a line: one character, or a shaped run already in drawing order.
struct DirectionItem {
  std::u32string text;
  CharDirection direction = CharDirection::neutral;
  int level = 0;  // even: left to right, odd: right to left
};

// Gives each item its level in a paragraph of the given direction, then puts the items in
// drawing order (mirroring the brackets of right-to-left items).
void order_for_display(std::vector<DirectionItem>& items, bool right_to_left_paragraph);

}  // namespace engine
