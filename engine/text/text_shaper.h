#pragma once
// Lines of text as they are drawn: characters in drawing order, left to right, with the
// words of a joined script (Arabic) shaped into their joined letter forms. The GUI draws
// characters, so a shaped word comes back as the code points U+E000 + glyph number of the
// face it was shaped with (a face cut with its glyphs there, see tools/fonts). Without
// HarfBuzz, or before a face is given, the letters keep their plain forms and only their
// order is worked out. A line without right-to-left letters comes back as it is.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The face right-to-left words are shaped with (its bytes, kept while in use); null: none.
void set_shaping_face(std::shared_ptr<const std::vector<char>> bytes);
// True where the build has HarfBuzz and a face is given.
bool shapes_text();

// Whether UTF-8 text holds a right-to-left letter (U+0590..U+08FF, U+FB1D..U+FEFF).
bool holds_right_to_left(std::string_view text);
// One line (no '\n') in drawing order. The view stays valid until the language or the
// face changes, or many other lines have been laid out since.
std::string_view display_line(std::string_view line);
// Every line of `text` in drawing order.
std::string display_text(std::string_view text);

}  // namespace engine
