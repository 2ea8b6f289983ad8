// The game's own clips: each exists with a sensible length and level, loops close without
// a seam, the songs are five different pieces at one loudness, and each is made once.
// Songs are measured as they play: rendered by their streams, block by block, past the
// point where they repeat; short clips are measured from their 16-bit samples.
#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "audio/ClipRecipes.h"
#include "audio/GameClips.h"
#include "audio/SongBook.h"
#include "audio/SongSequencer.h"
#include "tests/audio/loudness_measure.h"
#include "tests/audio/signal_measure.h"

namespace {

struct ClipCase {
  const char* name;
  std::function<engine::ClipPtr()> get;
  float min_seconds, max_seconds;
  bool loops;
};

const ClipCase kClips[] = {
    {"Song1", [] { return clips::Song(1); }, 90, 140, true},
    {"Song2", [] { return clips::Song(2); }, 90, 140, true},
    {"Song3", [] { return clips::Song(3); }, 90, 140, true},
    {"Song4", [] { return clips::Song(4); }, 90, 140, true},
    {"Song5", [] { return clips::Song(5); }, 90, 140, true},
    {"MenuTrack", [] { return clips::MenuTrack(); }, 120, 200, true},
    {"Rain", [] { return clips::Rain(); }, 4, 20, true},
    {"RaceIntro", [] { return clips::RaceIntro(); }, 2, 8, false},
    {"FinishJingle", [] { return clips::FinishJingle(); }, 1, 6, false},
    {"Click", [] { return clips::Click(); }, 0.01f, 0.2f, false},
    {"CameraClick", [] { return clips::CameraClick(); }, 0.05f, 0.4f, false},
};

class GameClips : public ::testing::Test {};

// What a voice would play: one pass of the clip and, for a loop, two seconds past its end
// (where a song's stream runs on into its next pass and a sample loop starts again).
// Rendered once per test program: songs are long.
const std::vector<float>& played(const engine::ClipPtr& clip) {
  static std::map<const engine::AudioClip*, std::vector<float>> rendered;
  auto it = rendered.find(clip.get());
  if (it == rendered.end()) {
    const bool loops = clip->streamed() || clip->name() == "Rain";
    const size_t extra = loops ? static_cast<size_t>(clip->sample_rate()) * 2 : 0;
    it = rendered.emplace(clip.get(), clip->render(clip->frames() + extra)).first;
  }
  return it->second;
}

}  // namespace

TEST_F(GameClips, EachClipHasItsLengthAndAHealthyLevel) {
  for (const ClipCase& c : kClips) {
    engine::ClipPtr clip = c.get();
    ASSERT_NE(clip, nullptr) << c.name;
    EXPECT_GE(clip->length(), c.min_seconds) << c.name;
    EXPECT_LE(clip->length(), c.max_seconds) << c.name;
    EXPECT_EQ(clip->streamed(), c.loops && clip->channels() == 2 && std::string(c.name) != "Rain")
        << c.name << ": songs stream, short clips are samples";
    EXPECT_FALSE(!clip->streamed() && clip->made()) << c.name << " is not made before it is needed";
    const std::vector<float>& all = played(clip);
    auto left = audio_test::channel(all, clip->channels(), 0);
    double rms = audio_test::rms(left);
    EXPECT_GT(rms, 0.02) << c.name << " is heard";
    EXPECT_LT(audio_test::peak(all), 0.97) << c.name << " does not clip";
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
    const size_t n = clip->frames();
    const std::vector<float>& all = played(clip);
    for (int ch = 0; ch < clip->channels(); ++ch) {
      auto s = audio_test::channel(all, clip->channels(), ch);
      // The jump across the repeat, among all neighbouring jumps.
      std::vector<float> around(s.begin(), s.begin() + n);
      around.back() = s[n - 1];
      around.front() = s[n];
      double ratio = audio_test::seam_jump_ratio(around);
      EXPECT_LT(ratio, 1.0) << c.name << " channel " << ch << ": the seam jumps like a click";
      // The change of level across the repeat is no bigger than changes inside the clip.
      const size_t w = clip->sample_rate() / 20;
      auto level_db = [&](size_t from) {
        double r = audio_test::rms(std::vector<float>(s.begin() + from, s.begin() + from + w));
        return 20.0 * std::log10(std::max(r, 1e-6));
      };
      double inside = 0.0;
      // Sliding in small hops, so onsets inside line up with a window edge as the seam does.
      for (size_t k = w; k + w <= n; k += w / 8)
        inside = std::max(inside, std::fabs(level_db(k) - level_db(k - w)));
      double seam = std::fabs(level_db(n) - level_db(n - w));
      EXPECT_LE(seam, inside + 1.0) << c.name << ": the level jumps at the seam";
    }
  }
}

TEST_F(GameClips, FiveDifferentSongsAtOneLoudness) {
  std::vector<engine::ClipPtr> songs;
  std::vector<std::vector<float>> pcm;
  for (int n = 1; n <= 5; ++n) {
    songs.push_back(clips::Song(n));
    pcm.push_back(played(songs.back()));
  }
  double ref = audio_test::rms(pcm[0]);
  for (size_t i = 0; i < songs.size(); ++i) {
    double db = 20.0 * std::log10(audio_test::rms(pcm[i]) / ref);
    std::printf("Song%zu: %.1f s, rms %.4f, %.1f dB from Song1\n", i + 1, songs[i]->length(),
                audio_test::rms(pcm[i]), db);
    EXPECT_LT(std::fabs(db), 1.5) << "Song" << i + 1 << " is " << db << " dB from Song1";
    for (size_t j = i + 1; j < songs.size(); ++j) {
      EXPECT_NE(songs[i]->frames(), songs[j]->frames()) << "songs " << i + 1 << " and " << j + 1;
      // Over the first five seconds the two pieces are unrelated waveforms.
      const size_t n = std::min<size_t>(songs[i]->sample_rate() * 5 * 2, pcm[j].size());
      double dot = 0.0, a = 0.0, b = 0.0;
      for (size_t k = 0; k < n; ++k) {
        dot += double(pcm[i][k]) * pcm[j][k];
        a += double(pcm[i][k]) * pcm[i][k];
        b += double(pcm[j][k]) * pcm[j][k];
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
  // Two streams of one song, and a fresh recipe, play the same sound.
  engine::ClipPtr again = clips::recipes::song(3);
  const size_t n = 32000 * 4;
  EXPECT_EQ(again->render(n), clips::Song(3)->render(n)) << "the recipe is deterministic";
  EXPECT_EQ(clips::recipes::rain()->pcm(), clips::Rain()->pcm());
}

TEST_F(GameClips, AStreamGoesWhereItIsSent) {
  // A stream sent into the middle of a song plays what a stream that got there by
  // playing plays, once the notes started before the jump have rung out.
  engine::ClipPtr song = clips::Song(1);
  const size_t rate = static_cast<size_t>(song->sample_rate());
  const size_t at = rate * 10, len = rate * 8;
  std::vector<float> whole = song->render(at + len);
  auto jumped = song->open_stream();
  jumped->seek(static_cast<int64_t>(at));
  std::vector<float> after(len * 2);
  jumped->render(after.data(), len);
  EXPECT_EQ(jumped->position(), static_cast<int64_t>(at + len));
  // The last two seconds: by then every note sounding comes from after the jump, the
  // room's tail of before it has died away.
  double diff = 0.0, ref = 0.0;
  for (size_t k = (len - 2 * rate) * 2; k < len * 2; ++k) {
    diff += std::pow(double(after[k]) - whole[at * 2 + k], 2.0);
    ref += double(whole[at * 2 + k]) * whole[at * 2 + k];
  }
  EXPECT_LT(diff, ref * 0.01) << "the jumped stream plays the same music";
}

TEST_F(GameClips, SongsAreSectionsPlayedLongBeforeTheyRepeat) {
  for (size_t n = 1; n <= 5; ++n) {
    const clips::songs::Song& song = clips::songs::song_book()[n];
    auto times = clips::songs::section_times(song);
    std::set<std::string> names;
    for (const auto& t : times) names.insert(t.name);
    for (const char* want : {"intro", "verse", "chorus", "break"})
      EXPECT_TRUE(names.count(want)) << song.name << " has a " << want;
    ASSERT_FALSE(times.empty());
    const double total = times.back().start + times.back().seconds;
    EXPECT_GE(total, 90.0) << song.name << " repeats after " << total << " s";
    EXPECT_NEAR(total, clips::Song(static_cast<int>(n))->length(), 0.01) << song.name;
  }
}

// The songs breathe: quiet intros and breaks, choruses that lift, so a song's loudness
// moves over several LU (EBU R128's loudness range) instead of sitting on one level; and
// the menu, where a player may stay for long, plays over two minutes before any stretch
// of it comes round again.
TEST_F(GameClips, SongsHaveDynamicsAndTheMenuDoesNotRepeatForTwoMinutes) {
  for (int n = 0; n <= 5; ++n) {
    const engine::ClipPtr clip = n == 0 ? clips::MenuTrack() : clips::Song(n);
    const std::vector<float>& pcm = played(clip);
    const double range = audio_test::loudness_range(pcm, 2, clip->sample_rate());
    std::printf("%-9s %6.1f s, loudness range %.1f LU, %.1f LUFS\n", clip->name().c_str(), clip->length(), range,
                audio_test::integrated_lufs(pcm, 2, clip->sample_rate()));
    EXPECT_GT(range, 4.0) << clip->name() << " plays on one level";
  }
  // Every four bars of the menu, heard in the first two minutes and a half, are its own:
  // no stretch has the same notes (every track's, by place, pitch and loudness) as another.
  const clips::songs::Song& menu = clips::songs::song_book()[0];
  const auto score = clips::songs::score_of(menu);
  const double bar_frames = 4.0 * 60.0 / menu.bpm * score->rate;
  const auto stretch = static_cast<size_t>(4 * bar_frames);
  std::map<size_t, std::string> heard;  // stretch number -> its notes
  for (size_t t = 0; t < score->tracks.size(); ++t)
    for (const auto& p : score->tracks[t].notes.placed()) {
      // Where the note falls in its stretch, to the sixteenth (the players' touch aside).
      const size_t at = p.frame / stretch;
      const long step = std::lround(static_cast<double>(p.frame - at * stretch) / (bar_frames / 16.0));
      heard[at] += std::to_string(t) + ":" + std::to_string(step) + ":" + std::to_string(p.midi) + ":" +
                   std::to_string(std::lround(p.level * 20.0)) + " ";
    }
  std::map<std::string, size_t> first_time;
  for (const auto& [at, notes] : heard) {
    if (at * stretch >= static_cast<size_t>(150.0 * score->rate)) break;
    auto [it, fresh] = first_time.emplace(notes, at);
    EXPECT_TRUE(fresh) << "the menu's bars " << at * 4 + 1 << "-" << at * 4 + 4 << " repeat bars "
                       << it->second * 4 + 1 << "-" << it->second * 4 + 4;
  }
  EXPECT_GE(clips::MenuTrack()->length(), 125.0) << "the menu comes round again within two minutes";
}

TEST_F(GameClips, OpeningSongAndJingleMatchAtTheDefaultVolumes) {
  // At the first-run volumes ("MusicV" 0.5): the opening clip and the jingle play at
  // "MusicV", the song at half of it.
  const double music = 0.5;
  auto db = [](double v) { return 20.0 * std::log10(v); };
  const double intro = db(audio_test::rms(clips::RaceIntro()->samples()) * music);
  const double jingle = db(audio_test::rms(clips::FinishJingle()->samples()) * music);
  for (int n = 1; n <= 5; ++n) {
    const double song = db(audio_test::rms(played(clips::Song(n))) * music * 0.5);
    std::printf("Song%d %.1f dBFS, opening %.1f dBFS, jingle %.1f dBFS\n", n, song, intro, jingle);
    EXPECT_LT(std::fabs(song - intro), 3.0) << "Song" << n << " against the opening clip";
    EXPECT_LT(std::fabs(song - jingle), 3.0) << "Song" << n << " against the jingle";
  }
}
