// The build's two web addresses: read from the settings file, and refused unless they
// are plain http(s) addresses, so the file cannot make the device start anything else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "menus/GameLinks.h"

namespace {

// Each test gets its own settings file path and a log sink that collects messages, so a refusal
// can be checked by its message count as well as by the empty address.
class Links : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side from sharing one file.
    file = std::filesystem::temp_directory_path() / ("quendal-links-" + std::to_string(::getpid()) + ".json");
    // The sink captures this fixture, so TearDown must put the old one back before the fixture is
    // destroyed.
    old = engine::Log::set_sink([this](engine::LogLevel, std::string_view, std::string_view m) { log.emplace_back(m); });
  }
  void TearDown() override {
    engine::Log::set_sink(std::move(old));
    std::filesystem::remove(file);
  }
  quendal::GameLinks read(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(file) << text;
    log.clear();
    return quendal::read_game_links(file);
  }
  std::filesystem::path file;
  std::vector<std::string> log;
  engine::Log::Sink old;
};

TEST_F(Links, ReadsBothAddressesAndRefusesAnythingElse) {
  struct Case {
    const char* text;
    const char* store;
    const char* developer;
    // One message per address refused or absent: the numeric store_page with no developer_page
    // gives 2. Text that is not a JSON object gives 1 for the whole file.
    size_t log_lines;
  } cases[] = {
      {R"({"store_page": "https://a.example/app", "developer_page": "http://b.example/dev"})",
       "https://a.example/app", "http://b.example/dev", 0},
      {R"({"store_page": "file:///etc/passwd", "developer_page": "https://b.example/x"})", "", "https://b.example/x", 1},
      {R"({"store_page": "https://a.example/x y", "developer_page": "-n https://b.example"})", "", "", 2},
      {R"({"store_page": 12})", "", "", 2},
      {R"(["https://a.example"])", "", "", 1},
      {R"({"store_page": )", "", "", 1},
  };
  for (auto c : cases) {
    auto links = read(c.text);
    EXPECT_EQ(links.store_page, c.store) << c.text;
    EXPECT_EQ(links.developer_page, c.developer) << c.text;
    EXPECT_EQ(log.size(), c.log_lines) << c.text;
  }
}

TEST_F(Links, AMissingFileGivesNoAddresses) {
  std::filesystem::remove(file);
  auto links = quendal::read_game_links(file);
  EXPECT_TRUE(links.store_page.empty());
  EXPECT_TRUE(links.developer_page.empty());
  EXPECT_EQ(log.size(), 1u);
}

TEST(ShippedLinks, TheBuildsSettingsHoldBothAddresses) {
  auto links = quendal::read_game_links(std::string(QUENDAL_CONTENT_DIR) + "/settings.json");
  // Searching back from position 0 can match only at the start, so an empty address fails here
  // too.
  EXPECT_EQ(links.store_page.rfind("https://", 0), 0u);
  EXPECT_EQ(links.developer_page.rfind("https://", 0), 0u);
}

}  // namespace
