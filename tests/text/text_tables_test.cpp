// The game's text tables: English holds every key the game's code asks for, every other
// table holds every English key with the same "{n}" fields and no key English lacks, and
// each table says how its language is written. A key missing from a table is reported
// here; the game shows the English text in its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/text/texts.h"

namespace {

namespace fs = std::filesystem;
const fs::path kLang = fs::path(QUENDAL_CONTENT_DIR) / "lang";

engine::TextTable table(const std::string& code) {
  engine::TextTable t;
  std::string error;
  EXPECT_TRUE(t.load(kLang / (code + ".json"), &error)) << error;
  return t;
}

std::multiset<std::string> fields(const std::string& text) {
  std::multiset<std::string> out;
  static const std::regex field(R"(\{[0-9]\})");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), field); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

std::vector<std::string> codes() {
  engine::Texts t;
  t.set_folder(kLang);
  return t.available();
}

TEST(TextTables, EveryKeyTheGameAsksForIsInEnglish) {
  const engine::TextTable en = table("en");
  // The keys named in the game's sources: text_of("..."), text_format("...", and the
  // tables of keys ("tutorial.page_a", ...).
  static const std::regex asked(R"re((?:text_of|text_format)\("([a-z_]+\.[a-z0-9_]+)")re");
  static const std::regex named(R"re("((?:main|common|options|audio|controls|graphics|credits|language|levels|rate|cars|schemes|loading|race|tutorial|social|save)\.[a-z0-9_]+)")re");
  std::set<std::string> missing;
  int seen = 0;
  for (const char* dir : {"menus", "race", "tutorial", "social", "shell", "app"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QUENDAL_SOURCE_DIR) / dir)) {
      if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream all;
      all << in.rdbuf();
      const std::string source = all.str();
      for (const std::regex* r : {&asked, &named})
        for (auto it = std::sregex_iterator(source.begin(), source.end(), *r); it != std::sregex_iterator(); ++it) {
          ++seen;
          if (!en.find((*it)[1].str())) missing.insert((*it)[1].str() + " (" + entry.path().filename().string() + ")");
        }
    }
  }
  EXPECT_GT(seen, 50) << "the sources were read";
  for (const std::string& m : missing) ADD_FAILURE() << "not in en.json: " << m;
}

TEST(TextTables, EveryTableHasEveryKeyWithTheSameFields) {
  const engine::TextTable en = table("en");
  const std::vector<std::string> all = codes();
  for (const char* wanted : {"en", "es", "pt-BR", "fr", "de", "it", "pl", "ru", "ja", "ar"})
    EXPECT_NE(std::find(all.begin(), all.end(), wanted), all.end()) << "no table for " << wanted;
  for (const std::string& code : all) {
    const engine::TextTable t = table(code);
    EXPECT_EQ(t.about("code"), code);
    EXPECT_FALSE(t.about("name").empty()) << code << " names its language for the language page";
    EXPECT_TRUE(t.about("direction") == "ltr" || t.about("direction") == "rtl") << code;
    EXPECT_TRUE(t.about("decimal") == "." || t.about("decimal") == ",") << code;
    for (const auto& [key, english] : en.entries()) {
      const std::string* text = t.find(key);
      if (!text) {
        ADD_FAILURE() << code << " lacks \"" << key << "\" (English is shown)";
        continue;
      }
      EXPECT_EQ(fields(*text), fields(english)) << code << " \"" << key << "\": " << *text;
      EXPECT_FALSE(text->empty() && !english.empty()) << code << " \"" << key << "\" is empty";
    }
    for (const auto& [key, text] : t.entries())
      EXPECT_NE(en.find(key), nullptr) << code << " has \"" << key << "\", which English does not";
  }
}

}  // namespace
