/*
 * Chooses the text table in use and keeps the choice in the preference store as a whole number. At
 * start apply_language tries the stored code and then the system's languages; choose_language
 * replaces the choice later.
 */
#include "shell/LanguageChoice.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/prefs/pref_store.h"
#include "engine/text/system_language.h"
#include "engine/text/texts.h"

namespace quendal {

int language_pref_value(std::string_view code) {
  if (code.size() < 2) return 0;
  // Goes through unsigned char so that no byte turns negative: "de" gives 100 * 256 + 101 = 25701.
  return static_cast<unsigned char>(code[0]) * 256 + static_cast<unsigned char>(code[1]);
}

std::string language_of_pref_value(int value) {
  const int first = value / 256, second = value % 256;
  // Only two letters from a to z are accepted, so 0, the value given to a code that is too short,
  // reads back as no language.
  if (first < 'a' || first > 'z' || second < 'a' || second > 'z') return {};
  return {static_cast<char>(first), static_cast<char>(second)};
}

std::string apply_language(engine::PrefStore& store) {
  engine::Texts& texts = engine::texts();
  if (texts.folder().empty()) texts.set_folder(engine::content_path("lang"));
  const std::vector<std::string> have = texts.available();
  std::string code;
  if (store.has_key(kLanguageKey)) {
    const std::string stored = language_of_pref_value(store.get_int(kLanguageKey));
    if (!stored.empty()) code = engine::pick_language({stored}, have, "");
  }
  if (code.empty()) {
    // A first run (or a stored language no table has any more): the system's.
    code = engine::pick_language(engine::system_languages(), have, "en");
    store.set_int(kLanguageKey, language_pref_value(code));
  }
  // When the picked table cannot be used, English is tried for this run, but the stored code is
  // not replaced.
  if (!texts.use(code)) {
    code = "en";
    texts.use(code);
  }
  engine::Log::info("language", code);
  return code;
}

void choose_language(engine::PrefStore& store, const std::string& code) {
  // A code that cannot be used leaves the stored choice alone.
  if (!engine::texts().use(code)) return;
  store.set_int(kLanguageKey, language_pref_value(code));
  store.save();
  engine::Log::info("language", code);
}

std::vector<LanguageEntry> game_languages() {
  engine::Texts& texts = engine::texts();
  // Lets the list be built even if apply_language has not set the folder yet.
  if (texts.folder().empty()) texts.set_folder(engine::content_path("lang"));
  std::vector<LanguageEntry> out;
  for (const std::string& code : texts.available()) {
    engine::TextTable table;
    if (!table.load(texts.folder() / (code + ".json"))) continue;
    std::string name = table.about("name");
    out.push_back({code, name.empty() ? code : name, table.about("name_font"), table.about("name_font_bold")});
  }
  return out;
}

}  // namespace quendal
