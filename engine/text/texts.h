#pragma once
// The texts a player reads, looked up by key in the table of the language in use. A
// table is a JSON file per language, {"language": {...}, "texts": {"key": "text"}}: its
// "language" part names the language and says how it is written (direction, decimal
// mark, the font families that draw its script). A key the table lacks is taken from the
// fallback table (read only when first needed) and reported once; a key no table has
// shows as nothing, never as the key.
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/number_text.h"

namespace engine {

class TextTable {
 public:
  // Reads a table; false (with `error` set) when the file is missing or not a table.
  bool load(const std::filesystem::path& file, std::string* error = nullptr);

  const std::string* find(std::string_view key) const;
  // The table's own description of its language ("code", "name", "direction", ...).
  std::string about(std::string_view entry) const;
  const std::map<std::string, std::string, std::less<>>& entries() const { return texts_; }
  bool empty() const { return texts_.empty(); }

 private:
  std::map<std::string, std::string, std::less<>> texts_;
  std::map<std::string, std::string, std::less<>> about_;
};

class Texts {
 public:
  // Where the tables are: <folder>/<code>.json. `fallback` is the language whose table
  // completes every other (it holds every key).
  void set_folder(const std::filesystem::path& folder, std::string fallback = "en");
  const std::filesystem::path& folder() const { return folder_; }
  // Puts the language in use; false (keeping the one before) when it has no table.
  bool use(std::string_view code);
  const std::string& language() const { return code_; }
  // The codes of every table in the folder, in name order.
  std::vector<std::string> available() const;

  // The text of `key`; the fallback's where the language lacks it; empty where neither
  // has it. Each key missing in the language is logged once.
  const std::string& get(std::string_view key);
  // The text with "{0}", "{1}", ... replaced by the arguments.
  std::string format(std::string_view key, std::initializer_list<std::string_view> args);
  // The keys asked for that the language's table lacks.
  const std::set<std::string, std::less<>>& missing() const { return missing_; }

  const TextTable& table() const { return table_; }
  bool right_to_left() const { return right_to_left_; }
  const NumberStyle& numbers() const { return numbers_; }
  // The family that draws this language's script beside `family` ("" when the usual faces
  // do): the table's "font" entry, or "font_bold" for a bold family.
  std::string script_family(bool bold) const;
  // Every character the table's texts and its own name use (to bake its script's glyphs).
  const std::u32string& characters() const { return characters_; }
  // Counted each time the language changes, so caches of laid-out text know.
  unsigned generation() const { return generation_; }

 private:
  const TextTable& fallback();
  std::filesystem::path folder_;
  std::string fallback_code_ = "en";
  std::string code_;
  TextTable table_;
  std::unique_ptr<TextTable> fallback_table_;
  std::set<std::string, std::less<>> missing_;
  bool right_to_left_ = false;
  NumberStyle numbers_;
  std::u32string characters_;
  unsigned generation_ = 0;
};

// The process's texts (one language at a time, as the player chose it). Until a
// language is put in use the folder is the content's "lang" folder and English is read
// on the first look-up.
Texts& texts();
inline const std::string& text_of(std::string_view key) { return texts().get(key); }
inline std::string text_format(std::string_view key, std::initializer_list<std::string_view> args) {
  return texts().format(key, args);
}

// Replaces "{0}", "{1}", ... in `pattern` by the arguments (an unknown index stays).
std::string fill_in(std::string_view pattern, std::initializer_list<std::string_view> args);
// Each code point of UTF-8 text (a broken sequence gives U+FFFD).
std::u32string utf8_to_u32(std::string_view text);
std::string u32_to_utf8(std::u32string_view text);

}  // namespace engine
