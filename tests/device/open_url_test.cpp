// Opening web addresses: xdg-open is started directly with the address as one literal
// argument. A fake xdg-open on PATH records what it was given.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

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
  // What the fake program wrote, once it has written it (the game never waits for the
  // programs it starts); nothing when it has not within a generous limit.
  std::vector<std::string> recorded() {
    for (int i = 0; i < 1000 && !std::filesystem::exists(record_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
  EXPECT_EQ(device_.programs_running(), 0u);
  EXPECT_FALSE(std::filesystem::exists(record_));
  EXPECT_FALSE(std::filesystem::exists(root_ / "pwned"));
}

// A helper that stands in for xdg-open: it waits until the test lets it go (or its folder
// is gone), then ends with `status`.
void write_helper(const std::filesystem::path& bin, const std::filesystem::path& release, int status) {
  std::ofstream script(bin / "xdg-open");
  script << "#!/bin/sh\n"
         << "while [ ! -e '" << release.string() << "' ] && [ -d '" << bin.string()
         << "' ]; do sleep 0.02; done\n"
         << "exit " << status << "\n";
  script.close();
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
}

TEST_F(OpenUrl, TheGameHearsWhetherTheAddressWasOpened) {
  // xdg-open ends with 0 when a browser took the address, with 3 or 4 when there is none.
  for (int status : {0, 3, 4}) {
    const std::filesystem::path release = root_ / ("release" + std::to_string(status));
    write_helper(bin_, release, status);
    std::optional<bool> heard;
    ASSERT_TRUE(device_.open_url("https://example.org/rate", [&](bool opened) { heard = opened; }));
    engine_.run_frame(1.0 / 60.0);
    EXPECT_FALSE(heard.has_value()) << "nothing is known while the helper runs";
    std::ofstream(release).put('x');
    for (int i = 0; i < 1000 && !heard; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      engine_.run_frame(1.0 / 60.0);
    }
    ASSERT_TRUE(heard.has_value()) << "status " << status;
    EXPECT_EQ(*heard, status == 0);
  }
}

TEST_F(OpenUrl, QuittingNeverWaitsForAStartedProgram) {
  const std::filesystem::path release = root_ / "release";
  write_helper(bin_, release, 0);
  ASSERT_TRUE(device_.open_url("https://example.org/slow"));
  // What the game does on its way out; the helper is still running when it returns.
  device_.wait_for_background();
  EXPECT_EQ(device_.programs_running(), 1u);
  std::ofstream(release).put('x');  // lets the helper end
}

TEST_F(OpenUrl, MissingProgramIsReportedNotStarted) {
  setenv("PATH", (root_ / "nowhere").c_str(), 1);
  EXPECT_FALSE(device_.open_url("https://example.org"));
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_.back().find("cannot start xdg-open"), std::string::npos) << log_.back();
}

}  // namespace
