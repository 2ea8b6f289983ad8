/*
 * Loads a language's JSON table, answers look-ups by key from it, and fills in and converts the
 * strings that come out. A look-up tries the table in use, then the fallback table, then gives an
 * empty string; with no language in use it first tries to load the fallback one. Switching
 * language replaces the table, number style and character set together and raises the generation,
 * which the text shaper compares to drop its cached lines. fill_in and the UTF conversions keep no
 * state.
 */
#include "engine/text/texts.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/outside_text.h"
#include "engine/core/paths.h"
#include "engine/prefs/atomic_file.h"

namespace engine {

bool TextTable::load(const std::filesystem::path& file, std::string* error) {
  texts_.clear();
  about_.clear();
  // Clears again because a fault can turn up halfway through the texts: a failed load leaves an
  // empty table, never a partial one.
  auto fail = [&](const std::string& why) {
    if (error) *error = file.string() + ": " + why;
    texts_.clear();
    about_.clear();
    return false;
  };
  std::string bytes, why;
  if (!read_whole_file(file, 4u << 20, bytes, why)) return fail("cannot be read (" + why + ")");
  // With exceptions turned off here, malformed JSON comes back as a discarded value, which the
  // next line tests.
  nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  const auto texts = j.find("texts");
  if (texts == j.end() || !texts->is_object()) return fail("has no \"texts\" object");
  for (const auto& [key, value] : texts->items()) {
    if (!value.is_string()) return fail("the text of \"" + outside_text(key, 60) + "\" is not a string");
    texts_.emplace(key, value.get<std::string>());
  }
  // The language part is optional and read leniently: entries that are not strings are skipped,
  // whereas one such entry among the texts fails the whole table.
  if (const auto about = j.find("language"); about != j.end() && about->is_object())
    for (const auto& [key, value] : about->items())
      if (value.is_string()) about_.emplace(key, value.get<std::string>());
  return true;
}

const std::string* TextTable::find(std::string_view key) const {
  auto it = texts_.find(key);
  return it == texts_.end() ? nullptr : &it->second;
}

std::string TextTable::about(std::string_view entry) const {
  auto it = about_.find(entry);
  return it == about_.end() ? std::string() : it->second;
}

void Texts::set_folder(const std::filesystem::path& folder, std::string fallback) {
  folder_ = folder;
  fallback_code_ = std::move(fallback);
  fallback_table_.reset();
  // An empty code makes the next get load the fallback language from the new folder.
  code_.clear();
  table_ = {};
  missing_.clear();
  ++generation_;
}

std::vector<std::string> Texts::available() const {
  std::vector<std::string> codes;
  std::error_code ec;
  // With the error code given, a folder that cannot be opened yields no entries, so the list comes
  // back empty instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
    if (entry.path().extension() == ".json") codes.push_back(entry.path().stem().string());
  std::sort(codes.begin(), codes.end());
  return codes;
}

bool Texts::use(std::string_view code) {
  if (folder_.empty()) set_folder(content_path("lang"));
  // The code becomes part of a file name, so separators and dots are refused: "../x" never reaches
  // the disk.
  if (code.empty() || code.find_first_of("/\\.") != std::string_view::npos) return false;
  // Read into a local table first, so that a failed load leaves the language in use untouched.
  TextTable table;
  std::string error;
  if (!table.load(folder_ / (std::string(code) + ".json"), &error)) {
    Log::warn("text", error);
    return false;
  }
  code_ = std::string(code);
  table_ = std::move(table);
  missing_.clear();
  right_to_left_ = table_.about("direction") == "rtl";
  // Reset first, or a table without a "decimal" entry would keep the mark of the language before.
  numbers_ = {};
  if (std::string decimal = table_.about("decimal"); !decimal.empty()) numbers_.decimal = decimal;
  // The characters of the texts and of the language's own name, each once, for the fonts
  // to bake.
  std::u32string all = utf8_to_u32(table_.about("name"));
  for (const auto& [key, text] : table_.entries()) all += utf8_to_u32(text);
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  characters_ = std::move(all);
  ++generation_;
  return true;
}

const TextTable& Texts::fallback() {
  if (!fallback_table_) {
    // Set before loading, so a fallback file that fails is logged once and stays an empty table
    // until set_folder resets it. When the fallback language is itself in use, its table is copied
    // instead of read twice.
    fallback_table_ = std::make_unique<TextTable>();
    if (code_ == fallback_code_) {
      *fallback_table_ = table_;
    } else {
      std::string error;
      if (!fallback_table_->load(folder_ / (fallback_code_ + ".json"), &error)) Log::error("text", error);
    }
  }
  return *fallback_table_;
}

// The reference points into one of the tables, so it must not be kept across a change of language
// or folder.
const std::string& Texts::get(std::string_view key) {
  if (code_.empty()) use(fallback_code_);
  if (const std::string* t = table_.find(key)) return *t;
  if (missing_.find(key) == missing_.end()) {
    missing_.emplace(key);
    Log::warn("text", "\"" + std::string(key) + "\" is missing in " + code_ + "; shown as in " + fallback_code_);
  }
  if (const std::string* t = fallback().find(key)) return *t;
  static const std::string nothing;
  return nothing;
}

std::string Texts::format(std::string_view key, std::initializer_list<std::string_view> args) {
  return fill_in(get(key), args);
}

std::string Texts::script_family(bool bold) const {
  std::string family = table_.about(bold ? "font_bold" : "font");
  // A table that names only "font" serves bold text with that same family.
  return family.empty() && bold ? table_.about("font") : family;
}

Texts& texts() {
  static Texts t;
  return t;
}

std::string fill_in(std::string_view pattern, std::initializer_list<std::string_view> args) {
  // Two passes over the pattern: the first measures, the second writes into a string of
  // just that size, so a short text (a clock, a speed) stays within the string itself and
  // a frame that shows one allocates nothing.
  auto walk = [&](auto&& put_text, auto&& put_char) {
    for (size_t i = 0; i < pattern.size(); ++i) {
      if (pattern[i] == '{') {
        size_t close = pattern.find('}', i);
        // Accepts one or two characters between the braces, so "{0}" and "{12}" can match while
        // "{}" stays as written. With two arguments "{7}" stays too, its index being out of range.
        if (close != std::string_view::npos && close > i + 1 && close - i <= 3) {
          size_t n = 0;
          bool digits = true;
          for (size_t k = i + 1; k < close; ++k) {
            if (pattern[k] < '0' || pattern[k] > '9') digits = false;
            else n = n * 10 + static_cast<size_t>(pattern[k] - '0');
          }
          if (digits && n < args.size()) {
            put_text(*(args.begin() + n));
            // Goes on after the closing brace, so braces inside an argument are never expanded.
            // "{0}/{1}" with "3" and "12" measures 1 + 1 + 2 = 4 and gives "3/12".
            i = close;
            continue;
          }
        }
      }
      put_char(pattern[i]);
    }
  };
  size_t size = 0;
  walk([&](std::string_view a) { size += a.size(); }, [&](char) { ++size; });
  std::string out;
  out.reserve(size);
  walk([&](std::string_view a) { out += a; }, [&](char c) { out += c; });
  return out;
}

std::u32string utf8_to_u32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits tell how many bytes follow; -1 marks one that cannot start a
    // sequence.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // Also catches a sequence cut off by the end of the text. Only one byte is skipped, so the
    // reading resumes at the next: E2 82 alone gives two U+FFFD.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((n >> 6) != 2) ok = false;
      // Each following byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
      c = (c << 6) | (n & 0x3F);
    }
    if (!ok) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    out += c;
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::string u32_to_utf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // The shaper's private-use glyphs take this three-byte form: glyph 0x41 is U+E041 and comes
      // out as EE 81 81.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The decimal mark is the one use() took from the table, so the result follows the language in use
// at the time of the call.
std::string format_local(float value) { return localized_number(format_general(value), texts().numbers()); }

}  // namespace engine
