// The game's own clips: each exists with a sensible length and level, loops close without
// a seam, the songs are five different pieces at one loudness, and each is made once.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "audio/ClipRecipes.h"
#include "audio/GameClips.h"
#include "tests/audio/signal_measure.h"

namespace {

struct ClipCase {
  const char* name;
  std::function<engine::ClipPtr()> get;
  float min_seconds, max_seconds;
  bool loops;
};

const ClipCase kClips[] = {
    {"Song1", [] { return clips::Song(1); }, 20, 40, true},
    {"Song2", [] { return clips::Song(2); }, 20, 40, true},
    {"Song3", [] { return clips::Song(3); }, 20, 40, true},
    {"Song4", [] { return clips::Song(4); }, 20, 40, true},
    {"Song5", [] { return clips::Song(5); }, 20, 40, true},
    {"MenuTrack", [] { return clips::MenuTrack(); }, 10, 60, true},
    {"Rain", [] { return clips::Rain(); }, 4, 20, true},
    {"RaceIntro", [] { return clips::RaceIntro(); }, 2, 8, false},
    {"FinishJingle", [] { return clips::FinishJingle(); }, 1, 6, false},
    {"Click", [] { return clips::Click(); }, 0.01f, 0.2f, false},
    {"CameraClick", [] { return clips::CameraClick(); }, 0.05f, 0.4f, false},
};

class GameClips : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { clips::Preload(); }
};

}  // namespace

TEST_F(GameClips, EachClipHasItsLengthAndAHealthyLevel) {
  for (const ClipCase& c : kClips) {
    engine::ClipPtr clip = c.get();
    ASSERT_NE(clip, nullptr) << c.name;
    EXPECT_GE(clip->length(), c.min_seconds) << c.name;
    EXPECT_LE(clip->length(), c.max_seconds) << c.name;
    auto left = audio_test::channel(clip->samples(), clip->channels(), 0);
    double rms = audio_test::rms(left);
    EXPECT_GT(rms, 0.02) << c.name << " is heard";
    EXPECT_LT(audio_test::peak(clip->samples()), 0.97) << c.name << " does not clip";
    double mean = 0.0;
    for (float v : left) mean += v;
    EXPECT_NEAR(mean / left.size(), 0.0, 0.005) << c.name << " has no DC offset";
    if (!c.loops) {
      EXPECT_LT(std::fabs(left.front()), 0.02) << c.name << " starts without a click";
      EXPECT_LT(std::fabs(left.back()), 0.01) << c.name << " ends without a click";
    }
  }
}

TEST_F(GameClips, LoopsCloseWithoutASeam) {
  for (const ClipCase& c : kClips) {
    if (!c.loops) continue;
    engine::ClipPtr clip = c.get();
    for (int ch = 0; ch < clip->channels(); ++ch) {
      auto s = audio_test::channel(clip->samples(), clip->channels(), ch);
      double ratio = audio_test::seam_jump_ratio(s);
      EXPECT_LT(ratio, 1.0) << c.name << " channel " << ch << ": the seam jumps like a click";
      // The change of level across the seam is no bigger than changes inside the clip.
      const size_t w = clip->sample_rate() / 20;
      auto level_db = [&](size_t from) {
        double r = audio_test::rms(std::vector<float>(s.begin() + from, s.begin() + from + w));
        return 20.0 * std::log10(std::max(r, 1e-6));
      };
      double inside = 0.0;
      // Sliding in small hops, so onsets inside line up with a window edge as the seam does.
      for (size_t k = w; k + w <= s.size(); k += w / 8)
        inside = std::max(inside, std::fabs(level_db(k) - level_db(k - w)));
      double seam = std::fabs(level_db(0) - level_db(s.size() - w));
      EXPECT_LE(seam, inside + 1.0) << c.name << ": the level jumps at the seam";
    }
  }
}

TEST_F(GameClips, FiveDifferentSongsAtOneLoudness) {
  std::vector<engine::ClipPtr> songs;
  for (int n = 1; n <= 5; ++n) songs.push_back(clips::Song(n));
  double ref = audio_test::rms(songs[0]->samples());
  for (size_t i = 0; i < songs.size(); ++i) {
    double db = 20.0 * std::log10(audio_test::rms(songs[i]->samples()) / ref);
    EXPECT_LT(std::fabs(db), 1.5) << "Song" << i + 1 << " is " << db << " dB from Song1";
    for (size_t j = i + 1; j < songs.size(); ++j) {
      EXPECT_NE(songs[i]->frames(), songs[j]->frames()) << "songs " << i + 1 << " and " << j + 1;
      // Over the first five seconds the two pieces are unrelated waveforms.
      const size_t n = std::min<size_t>(songs[i]->sample_rate() * 5 * 2, songs[j]->samples().size());
      double dot = 0.0, a = 0.0, b = 0.0;
      for (size_t k = 0; k < n; ++k) {
        dot += double(songs[i]->samples()[k]) * songs[j]->samples()[k];
        a += double(songs[i]->samples()[k]) * songs[i]->samples()[k];
        b += double(songs[j]->samples()[k]) * songs[j]->samples()[k];
      }
      EXPECT_LT(std::fabs(dot / std::sqrt(a * b)), 0.3) << "songs " << i + 1 << " and " << j + 1;
    }
  }
  EXPECT_EQ(clips::Song(0), nullptr);
  EXPECT_EQ(clips::Song(6), nullptr);
  EXPECT_EQ(clips::Song(-1), nullptr);
}

TEST_F(GameClips, MadeOnceAndTheSameEveryTime) {
  EXPECT_EQ(clips::Song(3), clips::Song(3)) << "the cache hands out one shared clip";
  EXPECT_EQ(clips::Click(), clips::Click());
  engine::ClipPtr again = clips::recipes::song(3);
  EXPECT_EQ(again->samples(), clips::Song(3)->samples()) << "the recipe is deterministic";
  EXPECT_EQ(clips::recipes::rain()->samples(), clips::Rain()->samples());
}

TEST_F(GameClips, PreloadFinishesInTheBackground) {
  clips::Preload();
  clips::Preload();  // again: no second set of jobs
  while (!clips::AllReady()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  SUCCEED();
}
