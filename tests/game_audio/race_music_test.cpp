// The race music player and its tutorial twin: the playlist cycle kept in "MusicLastPlayed",
// the volumes, the opening clip handing over to the song, and pausing and resuming the way
// the race controllers do.
#include <climits>

#include "tests/game_audio/GameAudioFixture.h"

using namespace game_audio_test;

namespace {
// Drives the race and tutorial players through scene loads, with a two-second opening clip and
// three-second songs so that each handover falls at a known time. A load picks the next song from
// the stored position and starts the opening clip; the routine playMe, where it runs, waits for
// that clip and then starts the song. The flag OnlyOnce links the steps: pausing sets it when the
// opening clip was interrupted, resuming reads it to choose which player continues, and playMe
// clears it. The preference store outlives each load, so the playlist position carries over
// between scenes.
class RaceMusic : public GameAudioFixture {};
}  // namespace

TEST_F(RaceMusic, FirstStartPlaysSong1ThenTheCycleAdvancesAcrossRacesAndTheTutorial) {
  store->set_float("MusicV", 0.8f);
  ASSERT_FALSE(store->has_key("MusicLastPlayed"));
  // Races and the tutorial share the one playlist position.
  const char* scenes[] = {"Level2", "Level3", "Level1", "Level2", "Level1", "Level3", "Level2"};
  // Seven starts take the cycle past its end: after song 5 it wraps to 1 and goes on to 2.
  const int played[] = {1, 2, 3, 4, 5, 1, 2};
  const int stored_played[] = {0, 2, 3, 4, 5, 1, 2};  // the very first pick leaves MusicPlayed at 0
  for (size_t i = 0; i < std::size(scenes); ++i) {
    load(scenes[i]);
    RaceMusicBase* m = music();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(song_number(*m), played[i]) << "start " << i << " in " << scenes[i];
    EXPECT_EQ(m->MusicPlayed, stored_played[i]) << "start " << i;
    EXPECT_EQ(store->get_int("MusicLastPlayed"), played[i]) << "start " << i;
  }
}

TEST_F(RaceMusic, StoredPositionPicksTheNextSong) {
  struct Case {
    int stored;
    int plays;
  };
  // Stored values 0 to 4 play the following song, and everything else falls back to song 1.
  // INT_MAX is here because adding one to it overflows a signed int, so the range check cannot
  // depend on that sum.
  const Case cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}, {6, 1}, {INT_MAX, 1}, {-1, 1}, {INT_MIN, 1}};
  for (const Case& c : cases) {
    for (const char* scene : {"Level2", "Level1"}) {
      store->set_int("MusicLastPlayed", c.stored);
      load(scene);
      RaceMusicBase* m = music();
      EXPECT_EQ(song_number(*m), c.plays) << "stored " << c.stored << " in " << scene;
      // A stored 0 differs from a missing key: here MusicPlayed becomes 1, while the very first
      // start with no key leaves it at 0.
      EXPECT_EQ(m->MusicPlayed, c.plays) << "stored " << c.stored;
      EXPECT_EQ(store->get_int("MusicLastPlayed"), c.plays) << "stored " << c.stored;
    }
  }
}

TEST_F(RaceMusic, CycleAdvancesAlsoWithMusicOffAndSurvivesARestart) {
  store->set_float("MusicV", 0.0f);
  load("Level2");
  load("Level2");
  EXPECT_EQ(store->get_int("MusicLastPlayed"), 2);
  // The restart reads the preferences back from the file, so the position has to be written out
  // before the engine is closed.
  ASSERT_TRUE(store->save());
  start();  // the game is started again on the saved file
  load("Level1");
  EXPECT_EQ(store->get_int("MusicLastPlayed"), 3);
  EXPECT_EQ(song_number(*music()), 3);
}

TEST_F(RaceMusic, VolumesComeFromMusicV) {
  struct Case {
    bool has_key;
    float music;
    float intro_volume;
    float song_volume;
  };
  // The opening clip plays at MusicV and the song at half of it, so 0.5 gives 0.5 and 0.25.
  const Case cases[] = {{true, 1.0f, 1.0f, 0.5f}, {true, 0.5f, 0.5f, 0.25f}, {true, 0.0f, 0.0f, 0.0f},
                        {false, 0.0f, 0.0f, 0.0f}};  // a missing key reads 0
  for (const Case& c : cases) {
    if (c.has_key)
      store->set_float("MusicV", c.music);
    else
      store->delete_key("MusicV");
    load("Level2");
    RaceMusicBase* m = music();
    EXPECT_FLOAT_EQ(m->DVolume, c.intro_volume);
    EXPECT_FLOAT_EQ(m->AVolume, c.song_volume);
    EXPECT_FLOAT_EQ(m->DAudio->volume, c.intro_volume);
    EXPECT_FLOAT_EQ(m->AAudio->volume, c.song_volume);
    EXPECT_FALSE(m->DAudio->loop);
    EXPECT_TRUE(m->AAudio->loop);
    EXPECT_EQ(m->OnlyOnce, 0);
  }
}

TEST_F(RaceMusic, OpeningClipThenTheSongLoops) {
  store->set_float("MusicV", 1.0f);
  load("Level2");
  RaceMusicBase* m = music();
  EXPECT_TRUE(m->DAudio->is_playing());
  EXPECT_FALSE(m->AAudio->is_playing());
  // Stops 0.1 s short of the clip's two seconds; the next 0.2 s carries the run just past its end.
  run_seconds(1.9);
  EXPECT_TRUE(m->DAudio->is_playing());
  EXPECT_FALSE(m->AAudio->is_playing()) << "the song waits for the opening clip";
  run_seconds(0.2);
  EXPECT_FALSE(m->DAudio->is_playing());
  EXPECT_TRUE(m->AAudio->is_playing());
  // About 7.1 s of song time is more than two passes of a three-second clip, so it can only still
  // be playing if it loops.
  run_seconds(7.0);
  EXPECT_TRUE(m->AAudio->is_playing()) << "the song loops";
}

TEST_F(RaceMusic, MusicOffInARaceNeverStartsPlayMeButTheTutorialDoes) {
  store->set_float("MusicV", 0.0f);
  load("Level2");
  AudioHandlerV* race = handler<AudioHandlerV>();
  ASSERT_NE(race, nullptr);
  // The race player starts playMe only when the music is audible; the tutorial player below starts
  // it at volume zero too.
  EXPECT_FALSE(e->routines.running(race, "playMe"));
  EXPECT_TRUE(race->DAudio->is_playing()) << "the opening clip runs, silently";
  run_seconds(3.0);
  EXPECT_FALSE(race->AAudio->is_playing()) << "no song without playMe";
  // A pause taken after the opening clip has ended, then a resume, starts the (silent) song.
  pause_game();
  // The opening clip was no longer playing, so the pause went to the song player and left the flag
  // at 0. That is why the resume starts a song that had never played.
  EXPECT_EQ(race->OnlyOnce, 0);
  resume_game();
  EXPECT_TRUE(race->AAudio->is_playing());
  EXPECT_FLOAT_EQ(race->AAudio->volume, 0.0f);

  load("Level1");
  HowToPlayAudio* tutorial = handler<HowToPlayAudio>();
  ASSERT_NE(tutorial, nullptr);
  EXPECT_TRUE(e->routines.running(tutorial, "playMe"));
  run_seconds(2.1);
  EXPECT_TRUE(tutorial->AAudio->is_playing()) << "the tutorial moves on to its silent song";
  EXPECT_FALSE(tutorial->DAudio->is_playing());
}

TEST_F(RaceMusic, PauseDuringTheOpeningClipResumesItAndTheSongFollowsItsRemainingLength) {
  store->set_float("MusicV", 1.0f);
  for (const char* scene : {"Level2", "Level1"}) {
    e->clock.set_time_rate(1.0f);
    load(scene);
    RaceMusicBase* m = music();
    run_seconds(0.5);
    pause_game();
    EXPECT_EQ(m->OnlyOnce, 1) << scene;
    EXPECT_FALSE(m->DAudio->is_playing());
    float paused_at = m->DAudio->time();
    EXPECT_NEAR(paused_at, 0.5f, 0.05f);
    // Ten seconds would outlast the opening clip and a whole song, but with the time rate at 0 the
    // wait in playMe does not advance.
    run_seconds(10.0);  // a long pause: game time stands still
    EXPECT_FALSE(m->AAudio->is_playing()) << scene << ": the song does not start during the pause";
    EXPECT_FLOAT_EQ(m->DAudio->time(), paused_at);
    resume_game();
    EXPECT_TRUE(m->DAudio->is_playing()) << scene << ": the opening clip continues";
    EXPECT_NEAR(m->DAudio->time(), paused_at, 0.02f) << scene << ": from where it was paused";
    // 0.5 s before the pause and 1.4 s after it make 1.9 s of the two-second clip; the 0.2 s that
    // follows crosses the end.
    run_seconds(1.4);
    EXPECT_FALSE(m->AAudio->is_playing()) << scene;
    // Resuming does not clear the flag, so it stays at 1 until playMe runs.
    EXPECT_EQ(m->OnlyOnce, 1) << scene;
    run_seconds(0.2);
    EXPECT_TRUE(m->AAudio->is_playing()) << scene << ": the song starts when the clip's rest has passed";
    EXPECT_FALSE(m->DAudio->is_playing()) << scene;
    // If the flag stayed at 1, a pause during the song would be followed by a resume that plays
    // the opening clip instead.
    EXPECT_EQ(m->OnlyOnce, 0) << scene << ": playMe clears the flag";
  }
}

TEST_F(RaceMusic, PauseAndResumeDuringTheSong) {
  store->set_float("MusicV", 1.0f);
  load("Level2");
  RaceMusicBase* m = music();
  // Two seconds of opening clip leave the song about half a second in.
  run_seconds(2.5);
  ASSERT_TRUE(m->AAudio->is_playing());
  float at = m->AAudio->time();
  pause_game();
  EXPECT_EQ(m->OnlyOnce, 0);
  EXPECT_FALSE(m->AAudio->is_playing());
  run_seconds(1.0);
  resume_game();
  EXPECT_TRUE(m->AAudio->is_playing());
  EXPECT_FALSE(m->DAudio->is_playing());
  // The tolerance is a little more than one frame (1/60 s, about 0.017), so the song must continue
  // from where it was paused.
  EXPECT_NEAR(m->AAudio->time(), at, 0.02f);
}

TEST_F(RaceMusic, RaceEndStopsTheSongAndPlayMeStillRunsAfterAnEarlyEnd) {
  store->set_float("MusicV", 1.0f);
  load("Level2");
  RaceMusicBase* m = music();
  run_seconds(0.5);
  // The race ends during the opening clip: stop the song, interrupt the intro.
  m->AAudio->stop();
  m->OnlyOnce = 1;
  // This leaves the players as a pause would, but the time rate stays at 1, so the wait in playMe
  // keeps counting: 0.5 s and 1.6 s pass the two-second mark.
  m->DAudio->pause();
  run_seconds(1.6);
  // Nothing cancels playMe: when its wait is over it stops the intro and starts the song.
  EXPECT_EQ(m->OnlyOnce, 0);
  EXPECT_TRUE(m->AAudio->is_playing());
  EXPECT_FALSE(m->DAudio->is_playing());
  // The clip must be stopped, not left paused, or a later play could pick it up halfway.
  EXPECT_FALSE(m->DAudio->is_paused());
}

TEST_F(RaceMusic, TheMusicGoesWithItsScene) {
  store->set_float("MusicV", 1.0f);
  e->scenes.catalogue.add("Empty", {});
  load("Level2");
  RaceMusicBase* m = music();
  EXPECT_FALSE(m->AAudio->is_playing());
  // A player holds its voice even while silent: the song counts here although it has not started.
  EXPECT_EQ(audio->voice_count(), 2u) << "the intro and the song";
  load("Empty");
  EXPECT_EQ(e->world.find("AudioHandlerV"), nullptr);
  EXPECT_EQ(audio->voice_count(), 0u) << "both players went with the scene";
}

TEST_F(RaceMusic, NoPreferenceStoreMeansSilenceAndSong1) {
  // Removed before the load, because the player reads its volume and playlist position as the
  // scene starts.
  e->services.remove<engine::PrefStore>();
  load("Level2");
  RaceMusicBase* m = music();
  EXPECT_FLOAT_EQ(m->DVolume, 0.0f);
  EXPECT_EQ(song_number(*m), 1);
  // The missing store reads as volume zero, which keeps playMe from starting, just as with the
  // music turned off.
  EXPECT_FALSE(e->routines.running(m, "playMe"));
}
