#pragma once
// The language the game speaks: the player's choice, stored under "Language" (the code's
// first two letters, 256 * first + second, as the store keeps whole numbers), or on a
// first run the system's (the environment's, a browser page's), else English. Each table
// in content/lang is one language.
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class PrefStore;
}

namespace quendal {

inline constexpr const char* kLanguageKey = "Language";

int language_pref_value(std::string_view code);
std::string language_of_pref_value(int value);

// Puts the stored language in use, or on a first run the system's (and stores it); logs
// "language: <code>". Returns the code in use.
std::string apply_language(engine::PrefStore& store);
// The player's choice from the language page: in use at once, stored and saved.
void choose_language(engine::PrefStore& store, const std::string& code);

// The languages the game has, each with its own name for itself ("Deutsch"), in the order
// the language page lists them (by code), and the faces cut to write just that name
// (regular, bold) where the usual faces lack its script (empty where they have it).
struct LanguageEntry {
  std::string code, name, name_font, name_font_bold;
};
std::vector<LanguageEntry> game_languages();

}  // namespace quendal
