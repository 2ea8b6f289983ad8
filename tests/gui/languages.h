#pragma once
// The languages the game has, for the layout tests that run once in each (a test per
// language: see quendal_every_language in tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/text/texts.h"

namespace gui_testing {

inline std::vector<std::string> every_language() {
  engine::Texts t;
  t.set_folder(std::filesystem::path(QUENDAL_CONTENT_DIR) / "lang");
  return t.available();
}

// "pt-BR" -> "pt_BR", as test names take it.
inline std::string language_test_name(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// The game speaks `code` while this lives, English again after.
struct SpokenLanguage {
  explicit SpokenLanguage(const std::string& code) { EXPECT_TRUE(engine::texts().use(code)) << code; }
  ~SpokenLanguage() { engine::texts().use("en"); }
  SpokenLanguage(const SpokenLanguage&) = delete;
  SpokenLanguage& operator=(const SpokenLanguage&) = delete;
};

}  // namespace gui_testing
