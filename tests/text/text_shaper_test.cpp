// Lines as they are drawn: right-to-left words read from the right with numbers and
// left-to-right words kept in their own order and brackets mirrored; Arabic words shaped
// into joined letter forms (each letter of a word drawn with another glyph than when it
// stands alone), through the face the build cuts for Arabic.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/text/text_direction.h"
#include "engine/text/text_shaper.h"
#include "engine/text/texts.h"

namespace {

using engine::DirectionItem;

std::u32string order(const std::u32string& line, bool rtl) {
  std::vector<DirectionItem> items;
  for (char32_t c : line) items.push_back({std::u32string(1, c), engine::direction_of(c), 0});
  engine::order_for_display(items, rtl);
  std::u32string out;
  for (const auto& i : items) out += i.text;
  return out;
}

TEST(TextDirection, RightToLeftWordsReadFromTheRightNumbersAndLatinKeepTheirOrder) {
  struct Case {
    const char32_t* logical;
    bool rtl;
    const char32_t* drawn;
  } cases[] = {
      {U"Level 3", false, U"Level 3"},
      {U"\u0627\u0628\u062A", true, U"\u062A\u0628\u0627"},                      // three letters
      {U"\u0627\u0628 12", true, U"12 \u0628\u0627"},                          // a number after a word
      {U"\u0627: 1:23.45", true, U"1:23.45 :\u0627"},                          // a time stays whole
      {U"\u0627 >>", true, U"<< \u0627"},                                       // next points left
      {U"(\u0627\u0628", true, U"\u0628\u0627)"},                              // a bracket mirrored
      {U"\u0627 Quendal \u0628", true, U"\u0628 Quendal \u0627"},               // a name inside
      {U"Hi \u0627\u0628 5", false, U"Hi 5 \u0628\u0627"},                     // Arabic in a Latin line
  };
  for (const Case& c : cases)
    EXPECT_EQ(order(c.logical, c.rtl), std::u32string(c.drawn)) << engine::u32_to_utf8(c.logical);
}

std::shared_ptr<std::vector<char>> arabic_face() {
  const std::filesystem::path file = std::filesystem::path(QUENDAL_FONT_DIR) / "NotoSansArabic-Quendal.ttf";
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  return std::make_shared<std::vector<char>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(TextShaper, ArabicWordsAreJoinedAndDrawnFromTheRight) {
  auto face = arabic_face();
#ifndef QUENDAL_HARFBUZZ
  GTEST_SKIP() << "built without HarfBuzz: Arabic is drawn in plain letter forms";
#endif
  ASSERT_NE(face, nullptr) << "the build cuts the Arabic face into " << QUENDAL_FONT_DIR;
  engine::set_shaping_face(face);
  ASSERT_TRUE(engine::shapes_text());
  auto glyphs = [](const char* s) { return engine::utf8_to_u32(engine::display_line(s)); };
  // "بيت" (house): beh, yeh, teh. Alone each letter takes its isolated form; in the word
  // the first is initial, the second medial, the last final: three other glyphs.
  const std::u32string word = glyphs("\u0628\u064A\u062A");
  ASSERT_EQ(word.size(), 3u);
  const char32_t beh = glyphs("\u0628")[0], yeh = glyphs("\u064A")[0], teh = glyphs("\u062A")[0];
  for (char32_t g : word) EXPECT_GE(g, 0xE000u) << "drawn as shaped glyphs";
  // Drawn left to right: the last letter first.
  EXPECT_NE(word[2], beh) << "the first letter joins (initial form) and stands on the right";
  EXPECT_NE(word[1], yeh) << "medial form";
  EXPECT_NE(word[0], teh) << "final form, on the left";
  // Lam and alef make one glyph; the number beside them keeps its digits in order.
  const std::u32string la = glyphs("\u0644\u0627 12");
  EXPECT_EQ(la, (std::u32string{U'1', U'2', U' ', la.back()}));
  EXPECT_EQ(engine::display_line("Level 3"), "Level 3") << "no right-to-left letters: as it is";
  engine::set_shaping_face(nullptr);
  // Without a face the order is still right, the letters plain.
  EXPECT_EQ(glyphs("\u0628\u064A\u062A"), U"\u062A\u064A\u0628");
}

}  // namespace
