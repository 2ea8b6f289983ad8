// Texts by key: the language's text, English where the language lacks a key (reported
// once), nothing where no table has it; fields filled in; the system's language picked
// from the environment; numbers written with the language's decimal mark.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/text/system_language.h"
#include "engine/text/texts.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own small tables on disk: a full English one, a German one that lacks
// "only_en", and "xx", which is valid JSON but holds a list where the texts belong.
class TextsFixture : public ::testing::Test {
 protected:
  TextsFixture() {
    // The process id keeps test programs running at the same time out of each other's folder,
    // which the destructor deletes whole.
    dir = fs::temp_directory_path() / ("texts_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    write("en", R"({"language": {"code": "en", "decimal": "."}, "texts": {"hello": "Hello", "lives": "Lives left {0} of {1}", "only_en": "English only"}})");
    write("de", R"({"language": {"code": "de", "decimal": ",", "font": "Extra"}, "texts": {"hello": "Hallo", "lives": "Noch {0} von {1} Leben"}})");
    write("xx", R"({"texts": ["not", "a", "table"]})");
    texts.set_folder(dir);
  }
  ~TextsFixture() override { fs::remove_all(dir); }
  // The stream is a temporary, so the file is flushed and closed by the end of this statement,
  // before anything reads it.
  void write(const std::string& code, const std::string& json) { std::ofstream(dir / (code + ".json")) << json; }
  fs::path dir;
  engine::Texts texts;
};

TEST_F(TextsFixture, ALanguageFallsBackToEnglishAndSaysWhichKeysItLacks) {
  std::vector<std::string> lines;
  engine::Log::Sink old = engine::Log::set_sink([&](engine::LogLevel, std::string_view c, std::string_view m) {
    lines.push_back(std::string(c) + ": " + std::string(m));
  });
  ASSERT_TRUE(texts.use("de"));
  EXPECT_EQ(texts.get("hello"), "Hallo");
  EXPECT_EQ(texts.format("lives", {"2", "3"}), "Noch 2 von 3 Leben");
  EXPECT_EQ(texts.get("only_en"), "English only");
  EXPECT_EQ(texts.get("only_en"), "English only");
  EXPECT_EQ(texts.get("nowhere"), "") << "a key is never shown";
  // Two different keys were lacking, "only_en" and "nowhere"; asking for "only_en" twice adds
  // nothing. The counts are taken before the refused tables below, so whatever those log cannot
  // disturb them.
  EXPECT_EQ(texts.missing().size(), 2u);
  EXPECT_EQ(lines.size(), 2u) << "each missing key is reported once";
  EXPECT_EQ(texts.numbers().decimal, ",");
  EXPECT_EQ(texts.script_family(true), "Extra") << "bold falls back to the regular family";
  EXPECT_FALSE(texts.use("xx")) << "a broken table is not used";
  EXPECT_FALSE(texts.use("../en")) << "only table names";
  // A refused table leaves the language in use as it was.
  EXPECT_EQ(texts.language(), "de");
  // Sorted by name, not in the order written; "xx" is listed although use() refuses it.
  EXPECT_EQ(texts.available(), (std::vector<std::string>{"de", "en", "xx"}));
  // The sink writes into the local lines by reference, so it must not outlive this test.
  engine::Log::set_sink(old);
}

TEST(FillIn, ReplacesNumberedFieldsAndLeavesTheRest) {
  EXPECT_EQ(engine::fill_in("{1} before {0}", {"a", "b"}), "b before a");
  // With one value only {0} could be filled: a number past the list, a name, an empty field and an
  // unclosed brace stay as written.
  EXPECT_EQ(engine::fill_in("{2} {x} {} {", {"a"}), "{2} {x} {} {");
  EXPECT_EQ(engine::fill_in("{0}{0}", {"ab"}), "abab");
}

TEST(Utf8, RoundTripsAndMarksBrokenSequences) {
  const std::string s = "Zeit 1:23,45 — 時間 الوقت";
  EXPECT_EQ(engine::u32_to_utf8(engine::utf8_to_u32(s)), s);
  EXPECT_EQ(engine::utf8_to_u32("a\xC3"), U"a\uFFFD");
  // These are the first two bytes of a three-byte character, and each gives its own mark, not one
  // for the pair.
  EXPECT_EQ(engine::utf8_to_u32("\xE6\x97"), U"\uFFFD\uFFFD");
}

TEST(SystemLanguage, ComesFromTheEnvironmentInGettextsOrder) {
  struct Case {
    const char *language, *lc_all, *lc_messages, *lang;
    std::vector<std::string> wanted;
  } cases[] = {
      {"", "", "", "de_DE.UTF-8", {"de-DE"}},
      {"", "fr_CA.UTF-8", "", "de_DE.UTF-8", {"fr-CA"}},
      {"", "", "ja_JP.UTF-8", "en_GB.UTF-8", {"ja-JP"}},
      {"pt_BR:es", "", "", "en_US.UTF-8", {"pt-BR", "es", "en-US"}},
      {"ru", "", "", "C.UTF-8", {}},  // LANGUAGE counts only with a real locale
      {"", "", "", "POSIX", {}},
      {"", "", "", "", {}},
  };
  // All four variables are set in every case, so nothing carries over from the case before; an
  // empty value counts as not set.
  for (const Case& c : cases) {
    setenv("LANGUAGE", c.language, 1);
    setenv("LC_ALL", c.lc_all, 1);
    setenv("LC_MESSAGES", c.lc_messages, 1);
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(engine::system_languages(), c.wanted) << c.language << "|" << c.lc_all << "|" << c.lang;
  }
  for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(v);
  setenv("LANG", "C.UTF-8", 1);
}

TEST(SystemLanguage, PicksTheFirstLanguageATableServes) {
  const std::vector<std::string> have{"ar", "de", "en", "ja", "pt-BR"};
  EXPECT_EQ(engine::pick_language({"de-AT"}, have, "en"), "de");
  // No table for Portugal, so another region of the same language serves before English does.
  EXPECT_EQ(engine::pick_language({"pt-PT"}, have, "en"), "pt-BR");
  EXPECT_EQ(engine::pick_language({"pt-BR"}, have, "en"), "pt-BR");
  // Swedish has no table, so the next wish is tried before the fallback.
  EXPECT_EQ(engine::pick_language({"sv-SE", "ja-JP"}, have, "en"), "ja");
  EXPECT_EQ(engine::pick_language({"sv"}, have, "en"), "en");
  EXPECT_EQ(engine::pick_language({}, have, "en"), "en");
}

TEST(NumberStyle, TheDecimalMarkFollowsTheLanguage) {
  const engine::NumberStyle comma{","}, point{"."};
  EXPECT_EQ(engine::localized_number("45.5", comma), "45,5");
  // Only the mark changes; the exponent stays.
  EXPECT_EQ(engine::localized_number("1.234568E+07", comma), "1,234568E+07");
  EXPECT_EQ(engine::localized_number("200", comma), "200");
  EXPECT_EQ(engine::localized_number("0.05", point), "0.05");
}

}  // namespace
