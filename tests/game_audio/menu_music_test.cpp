// The menu music: one object tagged "MenuMusic" across menu screens, its volume rules, the
// half-second start, and a fresh start after a race.
#include "audio/MenuMusicDestroyer.h"
#include "tests/game_audio/GameAudioFixture.h"

using namespace game_audio_test;

namespace {
// Loads small menu and race scenes and inspects the tagged music object they leave behind. A menu
// scene's backdrop creates that object only when none carries the tag, and a race scene's start
// component removes it, so the order of loads decides whether a test meets the old player or a new
// one. The lookup gives null when no tagged object exists, and a pointer it returned is good only
// until a race is loaded.
class MenuMusic : public GameAudioFixture {
 protected:
  MenuMusicDestroyer* menu_music() {
    auto all = e->world.find_all_with_tag("MenuMusic");
    return all.empty() ? nullptr : all.front()->get<MenuMusicDestroyer>();
  }
  size_t menu_music_objects() { return e->world.find_all_with_tag("MenuMusic").size(); }
};
}  // namespace

TEST_F(MenuMusic, WithoutMusicVItPlaysAtFullVolumeAndARefreshSetsZero) {
  ASSERT_FALSE(store->has_key("MusicV"));
  load("MenuReal");
  // No frame has run yet: the load itself has already run the start routine, so the player and its
  // volume can be read at once.
  MenuMusicDestroyer* m = menu_music();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->DAudio, nullptr);
  EXPECT_FLOAT_EQ(m->DVolume, 1.0f);
  EXPECT_FLOAT_EQ(m->DAudio->volume, 1.0f);
  EXPECT_TRUE(m->DAudio->loop);
  run_seconds(0.6);
  EXPECT_TRUE(m->DAudio->is_playing());
  m->ChangeVolume();  // the main menu's refresh after storing its options
  EXPECT_FLOAT_EQ(m->DVolume, 0.0f) << "a refresh reads a missing key as 0";
  EXPECT_FLOAT_EQ(m->DAudio->volume, 0.0f);
}

TEST_F(MenuMusic, StoredVolumeAtStartAndOnEachRefresh) {
  store->set_float("MusicV", 0.3f);
  load("MenuReal");
  MenuMusicDestroyer* m = menu_music();
  EXPECT_FLOAT_EQ(m->DAudio->volume, 0.3f);
  store->set_float("MusicV", 0.8f);
  EXPECT_FLOAT_EQ(m->DAudio->volume, 0.3f) << "only a refresh re-reads the store";
  m->ChangeVolume();
  EXPECT_FLOAT_EQ(m->DVolume, 0.8f);
  EXPECT_FLOAT_EQ(m->DAudio->volume, 0.8f);
}

TEST_F(MenuMusic, StartsHalfASecondAfterItIsCreated) {
  load("MenuReal");
  MenuMusicDestroyer* m = menu_music();
  EXPECT_FALSE(m->DAudio->is_playing());
  run_seconds(0.45);
  EXPECT_FALSE(m->DAudio->is_playing());
  // 0.45 s is 27 frames and this adds 6, so the check moves from just before the half-second mark
  // (30 frames) to just after it.
  run_seconds(0.1);
  EXPECT_TRUE(m->DAudio->is_playing());
}

TEST_F(MenuMusic, OneObjectAcrossMenuScreensRemovedByARaceAndMadeAfreshAfterIt) {
  load("MenuReal");
  run_seconds(1.0);
  MenuMusicDestroyer* first = menu_music();
  float at = first->DAudio->time();
  // One second has passed, the first half of it silent, so the track stands near 0.5 s.
  EXPECT_GT(at, 0.4f);
  for (const char* scene : {"StoreLevelReal", "MenuReal", "StoreLevelReal"}) {
    load(scene);
    run_seconds(0.2);
    EXPECT_EQ(menu_music_objects(), 1u) << scene;
    EXPECT_EQ(menu_music(), first) << scene << ": the same object survives the load";
    EXPECT_TRUE(first->DAudio->is_playing()) << scene << ": and keeps playing";
  }
  EXPECT_GT(first->DAudio->time(), at) << "the track went on, it did not restart";

  load("Level2");
  run_seconds(0.1);
  EXPECT_EQ(menu_music_objects(), 0u) << "a race removes the menu music";

  load("StoreLevelReal");
  // The race destroyed the object behind `first`, so that pointer must not be read from here on.
  MenuMusicDestroyer* fresh = menu_music();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(menu_music_objects(), 1u);
  EXPECT_FALSE(fresh->DAudio->is_playing());
  // 33 frames leave about 0.05 s of playing after the half-second wait; a track that had carried
  // on would be past one second.
  run_seconds(0.55);
  EXPECT_TRUE(fresh->DAudio->is_playing());
  EXPECT_LT(fresh->DAudio->time(), 0.1f) << "the track starts again from its beginning";
}

TEST_F(MenuMusic, StopAndPlayLogTheirCalls) {
  load("MenuReal");
  run_seconds(0.6);
  MenuMusicDestroyer* m = menu_music();
  m->StopMenuMusic();
  EXPECT_FALSE(m->DAudio->is_playing());
  EXPECT_EQ(log_lines_containing("Player has called for StopMenuMusic"), 1);
  m->PlayMenuMusic();
  EXPECT_TRUE(m->DAudio->is_playing());
  EXPECT_EQ(log_lines_containing("Player has called for PlayMenuMusic"), 1);

  // Before its start routine has made the player there is nothing to stop or log.
  MenuMusicDestroyer bare;
  bare.StopMenuMusic();
  bare.PlayMenuMusic();
  // The shorter text matches both messages, so the total stays at the two calls made above and the
  // bare component has added none.
  EXPECT_EQ(log_lines_containing("Player has called for"), 2);
}

TEST_F(MenuMusic, EnsureMakesOnlyOne) {
  engine::GameObject& a = game_audio::ensure_menu_music(e->world);
  engine::GameObject& b = game_audio::ensure_menu_music(e->world);
  // The second call has to find the first one's object by its tag and return that same object.
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(a.tag(), "MenuMusic");
  ASSERT_NE(a.get<MenuMusicDestroyer>(), nullptr);
  EXPECT_NE(a.get<MenuMusicDestroyer>()->D, nullptr) << "the template carries the menu track";
}
