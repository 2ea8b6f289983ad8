// The quendal program as a player or a script starts it: options, exit codes, the log and
// the preference file it leaves behind.
#include <gtest/gtest.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <cstdlib>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/pref_store.h"
#include "tests/fixtures/FileSizeLimit.h"

extern char** environ;

namespace {

struct Outcome {
  int code = -1;
  std::string out, err;
};

// How the program is started: its arguments (never through a shell), what its
// environment changes (a value, or nothing to unset it), the folder it starts in, and
// a moment at which a signal is sent to it.
struct Launch {
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  std::filesystem::path cwd;
  std::function<bool()> ready;  // polled every 10 ms while it runs: true sends `signal`
  int signal = 0;
};

Outcome run_program(const Launch& launch) {
  namespace fs = std::filesystem;
  fs::path tmp = fs::temp_directory_path() / ("quendal-prog-" + std::to_string(::getpid()));
  fs::create_directories(tmp);
  std::string out_file = (tmp / "out").string(), err_file = (tmp / "err").string();
  std::vector<std::string> full = {QUENDAL_PROGRAM};
  full.insert(full.end(), launch.args.begin(), launch.args.end());
  std::vector<char*> argv;
  for (auto& a : full) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (std::none_of(launch.env.begin(), launch.env.end(), [&](const auto& c) { return c.first == name; }))
      env_text.push_back(entry);
  }
  for (const auto& [name, value] : launch.env)
    if (value) env_text.push_back(name + "=" + *value);
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!launch.cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, launch.cwd.c_str());
  pid_t pid;
  Outcome r;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    if (launch.ready) {
      // At most a minute for the moment to come; the program is stopped either way.
      bool sent = false;
      for (int i = 0; i < 6000 && !sent && waitpid(pid, &status, WNOHANG) == 0; ++i) {
        if (launch.ready()) {
          ::kill(pid, launch.signal);
          sent = true;
        } else {
          ::usleep(10000);
        }
      }
      if (!sent) ::kill(pid, SIGKILL);
    }
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&fa);
  auto slurp = [](const std::string& f) {
    std::ifstream in(f);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  r.out = slurp(out_file);
  r.err = slurp(err_file);
  fs::remove_all(tmp);
  return r;
}

Outcome run_program(const std::vector<std::string>& args) { return run_program(Launch{args}); }

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    data = std::filesystem::temp_directory_path() /
           ("quendal-data-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(data);
  }
  void TearDown() override { std::filesystem::remove_all(data); }
  std::filesystem::path data;
};

}  // namespace

TEST_F(Program, FirstHeadlessRunLeavesTheFirstRunKeysAndOpensTheMenu) {
  Outcome r = run_program({"--headless", "--frames", "10", "--data-dir", data.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("scene: MenuReal"), std::string::npos) << r.err;
  engine::PrefStore store(data / "prefs.json");
  EXPECT_EQ(store.get_int("OnlyOnce"), 22);
  EXPECT_EQ(store.get_int("OnlyOnceA"), 22);
  EXPECT_EQ(store.get_int("OnlyOnceV"), 22);
  EXPECT_EQ(store.get_float("Level50YT"), 300.0f);
  EXPECT_TRUE(store.has_key("Level1ST"));
  EXPECT_EQ(store.get_float("Accelerometer"), 1.2f);

  // A second run keeps what the player changed.
  store.set_float("Accelerometer", 0.7f);
  store.save();
  r = run_program({"--headless", "--frames", "3", "--data-dir", data.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  engine::PrefStore again(data / "prefs.json");
  EXPECT_EQ(again.get_float("Accelerometer"), 0.7f);
}

TEST_F(Program, FirstRunInAWindowDrawsCheapFirstAndStoresTheLevelItMeasured) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  // The suite's runs are headless by default; this one opens a real window.
  struct VideoDriver {
    std::string was;
    bool had;
    VideoDriver() : had(std::getenv("SDL_VIDEODRIVER") != nullptr) {
      if (had) was = std::getenv("SDL_VIDEODRIVER");
      ::setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    ~VideoDriver() { had ? ::setenv("SDL_VIDEODRIVER", was.c_str(), 1) : ::unsetenv("SDL_VIDEODRIVER"); }
  } x11;
  // The renderer names each level as it first draws at it.
  auto first_level_drawn = [](const std::string& log) {
    const std::string key = "render: quality ";
    size_t at = log.find(key);
    return at == std::string::npos ? std::string() : log.substr(at + key.size(), log.find(':', at + key.size()) - at - key.size());
  };
  Outcome r = run_program({"--frames", "200", "--data-dir", data.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  // Not the first-run level the boot applies ("Good", with multisampling and shadows):
  // the probe's cheap start, whatever this machine turns out to sustain.
  EXPECT_EQ(first_level_drawn(r.err), "Fast") << r.err;
  const std::string report = "render: first-run quality: level ";
  size_t at = r.err.find(report);
  ASSERT_NE(at, std::string::npos) << r.err;
  const int measured = std::atoi(r.err.c_str() + at + report.size());
  {
    engine::PrefStore store(data / "prefs.json");
    EXPECT_EQ(store.get_int("AntiAliasing"), measured);
    EXPECT_EQ(store.get_int("QualityMeasured"), 1);
  }
  // The next start draws at the stored level at once and measures nothing.
  r = run_program({"--frames", "5", "--data-dir", data.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err.find("first-run quality"), std::string::npos) << r.err;
  const char* names[] = {"Fastest", "Fast", "Good", "Beautiful", "Fantastic"};
  EXPECT_EQ(first_level_drawn(r.err), names[std::clamp(measured, 0, 4)]) << r.err;
}

TEST_F(Program, StartsInTheSceneItIsGiven) {
  Outcome r = run_program({"--headless", "--frames", "2", "--data-dir", data.string(), "--scene",
                       "StoreLevelReal"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("scene: StoreLevelReal"), std::string::npos);
  EXPECT_EQ(r.err.find("scene: Boot"), std::string::npos);
}

TEST_F(Program, BadCommandLinesExitWith2AndOneClearLine) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},         {"--frames"},           {"--frames", "ten"}, {"--frames", "-1"},
      {"--window", "big"}, {"--window", "10x10"},  {"--at", "soon"},    {"--level", "0"},
      {"--scene", ""},     {"--headless", "--screenshot", "x.png"},
      {"--autoplay", "--level", "1"}, {"--autoplay", "--level", "31"}, {"--one-hand"},
  };
  for (const auto& args : cases) {
    Outcome r = run_program(args);
    EXPECT_EQ(r.code, 2) << args[0];
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("quendal: ", 0), 0u) << r.err;
  }
}

TEST_F(Program, HelpListsTheOptions) {
  Outcome r = run_program({"--help"});
  EXPECT_EQ(r.code, 0);
  for (const char* option : {"--headless", "--frames", "--data-dir", "--scene", "--input",
                             "--screenshot", "--autoplay", "--one-hand"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST_F(Program, AutoplayDrivesALevelThroughTheLoaderAndStoresTheFinish) {
  Outcome r = run_program({"--headless", "--autoplay", "--level", "2", "--data-dir", data.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("scene: Loading"), std::string::npos);
  EXPECT_NE(r.err.find("scene: Level2"), std::string::npos);
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  EXPECT_EQ(r.out.rfind("Level2 finished time ", 0), 0u) << r.out;
  engine::PrefStore store(data / "prefs.json");
  EXPECT_EQ(store.get_int("Level2Completed"), 88);
  EXPECT_EQ(store.get_int("QuendalHighwayLevel"), 2);
  float time = std::stof(r.out.substr(std::string("Level2 finished time ").size()));
  EXPECT_NEAR(store.get_float("Level2YT"), time, 0.01f);
}

// The program ends without taking its scene and devices apart, but not before what it
// writes is whole: a sound recording's header counts every sample the file holds.
TEST_F(Program, ARecordingIsCompleteWhenTheProgramEnds) {
  std::filesystem::create_directories(data);
  const std::filesystem::path wav = data / "mix.wav";
  Outcome r = run_program({"--headless", "--frames", "90", "--data-dir", data.string(), "--record-audio", wav.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  std::ifstream in(wav, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 44u) << r.err;
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
  };
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(u32(4), bytes.size() - 8) << "the file's size in its header";
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_EQ(u32(40), bytes.size() - 44) << "the samples' size in its header";
  // 90 frames of 1/60 s, 16-bit stereo at 44.1 or 48 kHz: about 1.5 s of sound.
  EXPECT_GT(u32(40), 4u * 60000u);
  engine::PrefStore store(data / "prefs.json");
  EXPECT_EQ(store.get_int("OnlyOnce"), 22) << "the first run's keys are saved";
}

// A level file the reader refuses (a number beyond double range): the race never starts,
// one clear line says why, and the program ends with an error instead of aborting.
TEST_F(Program, AutoplayOfALevelThatCannotBeReadEndsWithItsFault) {
  namespace fs = std::filesystem;
  fs::path content = data / "content";
  fs::create_directories(data);
  fs::copy(QUENDAL_CONTENT_DIR, content, fs::copy_options::recursive);
  std::ifstream in(content / "levels" / "Level5.json");
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  std::string spoilt = text.str();
  size_t at = spoilt.find("\"level\": 5");
  ASSERT_NE(at, std::string::npos);
  spoilt.replace(at, 10, "\"level\": 1e400");
  std::ofstream(content / "levels" / "Level5.json") << spoilt;
  setenv("QUENDAL_CONTENT_DIR", content.c_str(), 1);
  Outcome r = run_program({"--headless", "--autoplay", "--level", "5", "--data-dir", (data / "d").string()});
  unsetenv("QUENDAL_CONTENT_DIR");
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_EQ(r.out, "Level5 not driven: the level could not be loaded\n");
  EXPECT_NE(r.err.find("level: Level5.json: (top): not valid JSON: number overflow parsing '1e400'\n"),
            std::string::npos) << r.err;
}

// A preference file holding numbers the game never writes: the progress counter at the
// top of the integer range and a car index past the four cars. The demo race counts on
// from the progress without overflowing (the counter reads as missing: level 2 next), and
// each wrong key is named once in the log.
TEST_F(Program, StoredNumbersOutOfRangeReadAsTheirFirstRunValues) {
  std::filesystem::create_directories(data);
  std::ofstream(data / "prefs.json")
      << R"({"QuendalHighwayLevel": 2147483647, "SelectedCar": 2147483647})";
  Outcome r = run_program({"--headless", "--autoplay", "--data-dir", data.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Level2 finished time ", 0), 0u) << r.out;
  EXPECT_NE(r.err.find("prefs: \"QuendalHighwayLevel\" holds 2147483647, outside 0 to 999; reading it as missing"),
            std::string::npos) << r.err;
  EXPECT_NE(r.err.find("prefs: \"SelectedCar\" holds 2147483647, outside 0 to 3; reading it as missing"),
            std::string::npos) << r.err;
}

// Two games on one data folder would save over each other's progress: while one holds
// the folder, a second says so in one line and exits without touching the preferences.
TEST_F(Program, ASecondGameOnTheSameDataFolderSaysSoAndExits) {
  std::filesystem::create_directories(data);
  int fd = ::open((data / "quendal.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // what a running game holds
  Outcome second = run_program({"--headless", "--frames", "10", "--data-dir", data.string()});
  EXPECT_EQ(second.code, 3);
  EXPECT_EQ(second.err, "quendal: another Quendal is already running on the data folder " + data.string() + "\n");
  EXPECT_FALSE(std::filesystem::exists(data / "prefs.json"));
  ::close(fd);  // the first game ends (or crashes): the folder is free again
  Outcome next = run_program({"--headless", "--frames", "10", "--data-dir", data.string()});
  EXPECT_EQ(next.code, 0) << next.err;
  EXPECT_TRUE(std::filesystem::exists(data / "prefs.json"));
}

// A window was asked for and the machine's graphics cannot give one (an old driver, here
// one that offers OpenGL 2.1 only): one line says why, the exit code says so, and the
// data folder is free at once; never a game running unseen at the main menu.
TEST_F(Program, NoUsableGraphicsForTheWindowIsOneLineAndItsOwnExitCode) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Outcome r = run_program(Launch{{"--frames", "600", "--data-dir", data.string()},
                                 {{"MESA_GL_VERSION_OVERRIDE", "2.1"}, {"QUENDAL_NO_DIALOGS", "1"}, {"SDL_VIDEODRIVER", "x11"}}});
  EXPECT_EQ(r.code, 5) << r.err;
  EXPECT_NE(r.err.find("quendal: cannot open the game's window (cannot create an OpenGL 3.3 context: "), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("; --headless runs the game without one\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("scene: "), std::string::npos) << "no scene was started: " << r.err;
  Outcome next = run_program({"--headless", "--frames", "3", "--data-dir", data.string()});
  EXPECT_EQ(next.code, 0) << next.err;
}

// A data folder the game cannot keep progress in: said in one line naming the folder and
// the reason, with its own exit code (3 is another game on the folder).
TEST_F(Program, ADataFolderThatCannotBeUsedSaysWhyWithItsOwnExitCode) {
  std::filesystem::create_directories(data);
  std::ofstream(data / "a-file") << "not a folder";
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {data / "a-file", "it is a file, not a folder"}, {data / "a-file" / "below", "Not a directory"}};
  for (const auto& [folder, why] : cases) {
    Outcome r = run_program({"--headless", "--frames", "3", "--data-dir", folder.string()});
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_EQ(r.err, "quendal: the data folder " + folder.string() + " cannot be used: " + why + "\n");
  }
}

// Neither XDG_DATA_HOME nor HOME: progress goes in the folder the game started in, and
// the game says where.
TEST_F(Program, WithoutAHomeTheGameSaysWhereProgressGoes) {
  std::filesystem::create_directories(data);
  Outcome r = run_program(Launch{{"--headless", "--frames", "3"},
                                 {{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}, {"QUENDAL_DATA_DIR", std::nullopt}},
                                 data});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err.rfind("quendal: neither XDG_DATA_HOME nor HOME is set: progress is kept in " +
                            (data / "quendal-data").string() + "\n", 0), 0u)
      << r.err;
  EXPECT_TRUE(std::filesystem::exists(data / "quendal-data" / "prefs.json"));
}

// The system asking the game to end (a shutdown, Ctrl+C, a closed terminal) ends it as
// quitting does, in a headless run too: the preferences saved, the recording whole.
class StopSignal : public Program, public ::testing::WithParamInterface<int> {};

TEST_P(StopSignal, SavesAndClosesEveryFile) {
  std::filesystem::create_directories(data);
  const std::filesystem::path wav = data / "mix.wav";
  auto bytes_of = [](const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // Running for good: at the main menu with a second of sound recorded.
  Outcome r = run_program(Launch{{"--headless", "--data-dir", data.string(), "--record-audio", wav.string()},
                                 {},
                                 {},
                                 [&] {
                                   std::error_code ec;
                                   return std::filesystem::file_size(wav, ec) > 200000 && !ec &&
                                          std::filesystem::exists(data / "prefs.json");
                                 },
                                 GetParam()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find(std::string("app: stopping on ") + strsignal(GetParam())), std::string::npos) << r.err;
  const std::string bytes = bytes_of(wav);
  ASSERT_GT(bytes.size(), 200000u);
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
  };
  EXPECT_EQ(u32(40), bytes.size() - 44) << "the header counts every sample";
  EXPECT_NE(r.err.find("audio: recording written: "), std::string::npos) << r.err;
  engine::PrefStore store(data / "prefs.json");
  EXPECT_EQ(store.get_int("OnlyOnce"), 22);
  EXPECT_FALSE(std::filesystem::exists(data / "quendal.lock") &&
               ::flock(::open((data / "quendal.lock").c_str(), O_RDWR), LOCK_EX | LOCK_NB) != 0)
      << "the folder is free again";
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

// A disk that fills up while a race is recorded (here a limit on the size of any file the
// program writes, which a race's record passes and the preferences do not): the record is
// said not to be whole, with the reason, and the progress is saved all the same.
TEST_F(Program, ATelemetryRecordTheDiskCannotHoldIsSaidNotToBeWhole) {
  std::filesystem::create_directories(data);
  Outcome r;
  {
    quendal::testing::FileSizeLimit full(64 * 1024);  // the program started now inherits it
    r = run_program({"--headless", "--autoplay", "--level", "2", "--data-dir", data.string(), "--telemetry",
                     (data / "drive.csv").string()});
  }
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("telemetry: " + (data / "drive.csv").string() + " is not whole (write: File too large)"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(engine::PrefStore(data / "prefs.json").get_int("Level2Completed"), 88) << "the finish is kept";
}
