/*
 * Turns a line of UTF-8 text into the order and glyphs it is drawn with. A line without
 * right-to-left lead bytes goes straight back; any other is looked up in a cache and, when new,
 * decoded, split into items, its Arabic words shaped where possible, put in order by
 * order_for_display and encoded again. Cache, face bytes and HarfBuzz objects live in one
 * process-wide Shaper behind a mutex, and the cache is emptied when the face or the texts'
 * generation changes.
 */
#include "engine/text/text_shaper.h"

#include <mutex>
#include <unordered_map>

#ifdef QUENDAL_HARFBUZZ
#include <hb.h>
#endif

#include "engine/text/text_direction.h"
#include "engine/text/texts.h"

namespace engine {
namespace {

struct Shaper {
  std::mutex mutex;
  std::shared_ptr<const std::vector<char>> bytes;
  std::unordered_map<std::string, std::string> lines;  // laid out before, by their text
  unsigned generation = ~0u;
#ifdef QUENDAL_HARFBUZZ
  // Made at the first word to be shaped and reused after that; drop sets both to null so that
  // shape_word builds a new pair for the next face.
  hb_font_t* font = nullptr;
  hb_buffer_t* buffer = nullptr;
  void drop() {
    if (font) hb_font_destroy(font);
    if (buffer) hb_buffer_destroy(buffer);
    font = nullptr;
    buffer = nullptr;
  }
  ~Shaper() { drop(); }
#endif
};

Shaper& shaper() {
  static Shaper s;
  return s;
}

constexpr size_t kLinesKept = 4096;

}  // namespace

bool holds_right_to_left(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    const auto b = static_cast<unsigned char>(line[i]);
    // Works on bytes, without decoding: U+0627 is D8 A7, so its lead byte settles it. E0 and EF
    // also start other scripts, so there the second byte decides: E0 A0 to E0 A3 is U+0800 to
    // U+08FF.
    if (b >= 0xD6 && b <= 0xDF) return true;
    if ((b == 0xE0 || b == 0xEF) && i + 1 < line.size()) {
      const auto n = static_cast<unsigned char>(line[i + 1]);
      if ((b == 0xE0 && n >= 0xA0 && n <= 0xA3) || (b == 0xEF && n >= 0xAC && n <= 0xBB)) return true;
    }
  }
  return false;
}

namespace {

// The word's glyphs in drawing order as private-use code points; empty when it cannot be
// shaped (no HarfBuzz, no face, a glyph past the private range).
std::u32string shape_word(Shaper& s, const std::u32string& word) {
#ifdef QUENDAL_HARFBUZZ
  if (!s.bytes) return {};
  if (!s.font) {
    // READONLY mode makes no copy: the blob points into s.bytes, which must therefore outlive the
    // font. The font holds its own references, so face and blob can be released here.
    hb_blob_t* blob = hb_blob_create(s.bytes->data(), static_cast<unsigned>(s.bytes->size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    s.font = hb_font_create(face);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    s.buffer = hb_buffer_create();
  }
  hb_buffer_clear_contents(s.buffer);
  hb_buffer_add_utf32(s.buffer, reinterpret_cast<const uint32_t*>(word.data()), static_cast<int>(word.size()), 0,
                      static_cast<int>(word.size()));
  // With this direction HarfBuzz returns the glyphs already in drawing order, leftmost first.
  hb_buffer_set_direction(s.buffer, HB_DIRECTION_RTL);
  hb_buffer_set_script(s.buffer, HB_SCRIPT_ARABIC);
  hb_buffer_set_language(s.buffer, hb_language_from_string("ar", -1));
  hb_shape(s.font, s.buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(s.buffer, &count);
  std::u32string out;
  for (unsigned i = 0; i < count; ++i) {
    const uint32_t glyph = glyphs[i].codepoint;
    // Glyph 0 means the face has no such letter. The highest glyph accepted, 0x18FF, lands on
    // U+F8FF, the last code point of the private use area.
    if (glyph == 0 || glyph >= 0x1900) return {};  // a letter the face lacks: plain letters instead
    out += static_cast<char32_t>(0xE000 + glyph);
  }
  return out;
#else
  (void)s;
  (void)word;
  return {};
#endif
}

std::string lay_out(Shaper& s, std::string_view line) {
  const std::u32string chars = utf8_to_u32(line);
  std::vector<DirectionItem> items;
  items.reserve(chars.size());
  bool rtl = texts().right_to_left();
  bool strong_seen = false;
  for (size_t i = 0; i < chars.size();) {
    const CharDirection d = direction_of(chars[i]);
    if (!rtl && !strong_seen && (d == CharDirection::left || d == CharDirection::right)) {
      // A left-to-right language's line reads the way its first letter does.
      rtl = d == CharDirection::right;
      strong_seen = true;
    }
    if (is_arabic(chars[i]) && d == CharDirection::right) {
      // A shaped word must stay one item, since its glyphs are already in drawing order and
      // reordering moves items whole. Unshaped letters go in one by one so that the reordering
      // reverses them.
      size_t j = i;
      while (j < chars.size() && is_arabic(chars[j]) && direction_of(chars[j]) == CharDirection::right) ++j;
      const std::u32string word = chars.substr(i, j - i);
      std::u32string shaped = shape_word(s, word);
      if (!shaped.empty()) {
        items.push_back({std::move(shaped), CharDirection::right, 0});
      } else {
        for (char32_t c : word) items.push_back({std::u32string(1, c), CharDirection::right, 0});
      }
      i = j;
      continue;
    }
    items.push_back({std::u32string(1, chars[i]), d, 0});
    ++i;
  }
  order_for_display(items, rtl);
  std::u32string out;
  out.reserve(chars.size());
  for (const DirectionItem& item : items) out += item.text;
  return u32_to_utf8(out);
}

}  // namespace

void set_shaping_face(std::shared_ptr<const std::vector<char>> bytes) {
  Shaper& s = shaper();
  std::lock_guard lock(s.mutex);
  if (bytes == s.bytes) return;
#ifdef QUENDAL_HARFBUZZ
  // The font reads the old bytes in place, so it has to go before they are released below.
  s.drop();
#endif
  s.bytes = std::move(bytes);
  s.lines.clear();
}

bool shapes_text() {
#ifdef QUENDAL_HARFBUZZ
  Shaper& s = shaper();
  std::lock_guard lock(s.mutex);
  return s.bytes != nullptr;
#else
  return false;
#endif
}

std::string_view display_line(std::string_view line) {
  if (!holds_right_to_left(line)) return line;
  Shaper& s = shaper();
  std::lock_guard lock(s.mutex);
  // A cached order depends on the language's direction, so a change of language makes every kept
  // line stale.
  if (s.generation != texts().generation()) {
    s.generation = texts().generation();
    s.lines.clear();
  }
  auto found = s.lines.find(std::string(line));
  if (found != s.lines.end()) return found->second;
  // The whole cache goes at once, which ends the views handed out before. Short of that, adding
  // lines leaves them valid, as the map does not move its strings when it grows.
  if (s.lines.size() >= kLinesKept) s.lines.clear();
  return s.lines.emplace(std::string(line), lay_out(s, line)).first->second;
}

std::string display_text(std::string_view text) {
  std::string out;
  while (true) {
    const size_t nl = text.find('\n');
    // Copied at once, before the next call can empty the cache behind the view. Without a newline
    // left, substr takes the whole rest.
    out += display_line(text.substr(0, nl));
    if (nl == std::string_view::npos) break;
    out += '\n';
    text.remove_prefix(nl + 1);
  }
  return out;
}

}  // namespace engine
