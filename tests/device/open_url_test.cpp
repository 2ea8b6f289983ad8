// Opening web addresses: xdg-open is started directly with the address as one literal
// argument. A fake xdg-open on PATH records what it was given.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "device_fixture.h"

namespace {

class OpenUrl : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    bin_ = root_ / "bin";
    std::filesystem::create_directories(bin_);
    record_ = root_ / "argv.txt";
    // One line per argument, then an end marker; a shell would have split or run things.
    std::ofstream script(bin_ / "xdg-open");
    script << "#!/bin/sh\n"
           << "out='" << record_.string() << "'\n"
           << "echo \"argc=$#\" > \"$out.tmp\"\n"
           << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
           << "mv \"$out.tmp\" \"$out\"\n";
    script.close();
    std::filesystem::permissions(bin_ / "xdg-open", std::filesystem::perms::owner_all);
    const char* old = std::getenv("PATH");
    old_path_ = old ? old : "";
    // Only our bin first; /bin for sh, echo and mv inside the script.
    setenv("PATH", (bin_.string() + ":/usr/bin:/bin").c_str(), 1);
    ::chdir(root_.c_str());  // where a "touch pwned" would land
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    DeviceTest::TearDown();
  }
  std::vector<std::string> recorded() {
    device_.wait_for_background();
    std::vector<std::string> lines;
    std::ifstream in(record_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::filesystem::path bin_, record_;
  std::string old_path_;
};

TEST_F(OpenUrl, AddressArrivesAsOneLiteralArgument) {
  const char* urls[] = {
      "https://example.org/quendal",
      "https://example.org/;touch pwned",
      "https://example.org/$(touch${IFS}pwned)",
      "https://example.org/`touch${IFS}pwned`&&id",
      "http://example.org/a'b\"c|d>pwned",
  };
  for (const char* url : urls) {
    std::filesystem::remove(record_);
    if (std::string(url).find(' ') != std::string::npos) {
      EXPECT_FALSE(device_.open_url(url)) << url;  // spaces are not part of an address
      continue;
    }
    ASSERT_TRUE(device_.open_url(url)) << url;
    auto lines = recorded();
    ASSERT_EQ(lines.size(), 2u) << url;
    EXPECT_EQ(lines[0], "argc=1");
    EXPECT_EQ(lines[1], url);
  }
  EXPECT_FALSE(std::filesystem::exists(root_ / "pwned"));
}

TEST_F(OpenUrl, OtherSchemesAreRefusedWithoutStartingAnything) {
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/x", "--help",
                          "https://example.org/\n;touch pwned", ""}) {
    log_.clear();
    EXPECT_FALSE(device_.open_url(url)) << url;
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("only http and https"), std::string::npos) << log_[0];
  }
  EXPECT_TRUE(recorded().empty());
  EXPECT_FALSE(std::filesystem::exists(root_ / "pwned"));
}

TEST_F(OpenUrl, MissingProgramIsReportedNotStarted) {
  setenv("PATH", (root_ / "nowhere").c_str(), 1);
  EXPECT_FALSE(device_.open_url("https://example.org"));
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_.back().find("cannot start xdg-open"), std::string::npos) << log_.back();
}

}  // namespace
