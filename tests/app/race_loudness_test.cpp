// The game's whole mix as a player hears it: a race driven by the autopilot through the
// real program, recorded in game time and measured the way phone stores measure loudness.
// At the first-run volumes it plays about as loud as phone games do, the engine above the
// music; turned all the way up, the master limiter keeps its true peak under -1 dBFS.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/wav_file.h"
#include "engine/prefs/pref_store.h"
#include "tests/audio/loudness_measure.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Mix {
  double lufs = 0, range = 0, true_peak = 0;
};

class RaceLoudness : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("quendal-loudness-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  // Level 2 driven to its finish with the preferences in `data`, its mix measured.
  Mix race(const fs::path& data, const std::string& name) {
    const fs::path wav = root / (name + ".wav");
    std::vector<std::string> args = {QUENDAL_PROGRAM, "--headless", "--autoplay", "--level", "2",
                                     "--data-dir", data.string(), "--record-audio", wav.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&fa);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
    auto w = engine::read_wav(wav);
    if (!w || w->samples.empty()) {
      ADD_FAILURE() << name << ": no recording";
      return {};
    }
    Mix m{audio_test::integrated_lufs(w->samples, w->channels, w->rate),
          audio_test::loudness_range(w->samples, w->channels, w->rate),
          audio_test::true_peak_dbfs(w->samples, w->channels)};
    std::printf("%-22s %6.1f LUFS  range %4.1f LU  true peak %5.1f dBFS\n", name.c_str(), m.lufs, m.range,
                m.true_peak);
    return m;
  }
  // A copy of the first run's preferences with the two volumes set.
  fs::path with_volumes(const fs::path& first, const std::string& name, float music, float effects) {
    const fs::path data = root / name;
    fs::create_directories(data);
    fs::copy_file(first / "prefs.json", data / "prefs.json");
    engine::PrefStore store(data / "prefs.json");
    store.set_float("MusicV", music);
    store.set_float("AudioV", effects);
    store.delete_key("MusicLastPlayed");  // every run plays the first song
    store.save();
    return data;
  }
  fs::path root;
};

}  // namespace

TEST_F(RaceLoudness, AtTheFirstRunVolumesAsLoudAsAPhoneGameTheEngineAboveTheMusic) {
  const fs::path first = root / "first";
  const Mix whole = race(first, "first-run volumes");
  EXPECT_GT(whole.lufs, -19.0);
  EXPECT_LT(whole.lufs, -15.0);
  EXPECT_LT(whole.true_peak, -1.0);
  // The same race with one of the two volumes at 0.
  const Mix car = race(with_volumes(first, "effects", 0.0f, 0.5f), "effects only");
  const Mix music = race(with_volumes(first, "music", 0.5f, 0.0f), "music only");
  EXPECT_GT(car.lufs, music.lufs + 1.5) << "the engine and tyres sit above the music";
  EXPECT_GT(music.lufs, car.lufs - 8.0) << "the music is still heard under them";
}

TEST_F(RaceLoudness, TurnedAllTheWayUpTheLimiterHoldsTheTruePeak) {
  const fs::path first = root / "first";
  race(first, "first run");
  const Mix loud = race(with_volumes(first, "loud", 1.0f, 1.0f), "both volumes at 1");
  EXPECT_LT(loud.true_peak, -1.0) << "no overs between the samples either";
  EXPECT_GT(loud.lufs, -16.0) << "and it is louder for it";
}
