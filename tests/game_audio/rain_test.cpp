// Rain: the loop at the effects volume x 0.7, and the two rain switches.
#include "audio/RainController.h"
#include "audio/RainSound.h"
#include "engine/render/mesh_renderer.h"
#include "race/DrivingSteps.h"
#include "tests/game_audio/GameAudioFixture.h"

using namespace game_audio_test;

namespace {
class Rain : public GameAudioFixture {
 protected:
  // The clip is assigned before initialize_pending(), so start-up finds it in place. Callers write
  // "AudioV" before calling this, for the same reason.
  engine::GameObject& rain_object() {
    engine::GameObject& o = e->world.create("LightRain");
    o.add<RainSound>().D = test_clip(1.0f, 900.0f, "rain");
    o.add<RainController>();
    e->world.initialize_pending();
    return o;
  }
};
}  // namespace

TEST_F(Rain, LoopsAtSevenTenthsOfTheEffectsVolume) {
  struct Case {
    bool has_key;
    float effects;
    float volume;
  };
  // The expected volume is the stored value times 0.7, so 0.5 gives 0.35. The last case has no key
  // at all and must come out silent, not at full volume.
  const Case cases[] = {{true, 1.0f, 0.7f}, {true, 0.5f, 0.35f}, {true, 0.0f, 0.0f}, {false, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    if (c.has_key)
      store->set_float("AudioV", c.effects);
    else
      store->delete_key("AudioV");
    engine::GameObject& o = rain_object();
    RainSound* r = o.get<RainSound>();
    ASSERT_NE(r->DAudio, nullptr);
    EXPECT_FLOAT_EQ(r->DVolume, c.volume) << "AudioV " << c.effects;
    EXPECT_FLOAT_EQ(r->DAudio->volume, c.volume);
    EXPECT_TRUE(r->DAudio->loop);
    EXPECT_TRUE(r->DAudio->is_playing());
    // The object goes and a few frames pass before the next case, which creates another object
    // under the same name.
    e->world.destroy(o);
    run_seconds(0.05);
  }
}

TEST_F(Rain, PlaysForTheWholeSceneAndPausesWithTheGame) {
  store->set_float("AudioV", 1.0f);
  RainSound* r = rain_object().get<RainSound>();
  // Three and a half times the clip's length: a sound played once would have ended long before.
  run_seconds(3.5);
  EXPECT_TRUE(r->DAudio->is_playing()) << "the one-second loop goes round";
  // The race's own pause (the "II" button, Esc, the pause box's resume), with the rain
  // among what it pauses, as the race controller hands it over.
  bool paused = false;
  // The call flips `paused` itself, so the same call with the same list serves to pause here and
  // to resume below. The three null entries stand for things this scene lacks.
  quendal::toggle_pause(*e, paused, {nullptr, nullptr, nullptr, r});
  ASSERT_TRUE(paused);
  EXPECT_EQ(e->clock.time_rate(), 0.0f) << "the game stands still";
  run_seconds(0.5);
  EXPECT_FALSE(r->DAudio->is_playing()) << "and the rain with it";
  quendal::toggle_pause(*e, paused, {nullptr, nullptr, nullptr, r});
  EXPECT_FALSE(paused);
  run_seconds(0.5);
  EXPECT_TRUE(r->DAudio->is_playing()) << "the game goes on, and so does the rain";
}

TEST_F(Rain, EnableShowsTheRendererAndDisableRemovesTheObject) {
  engine::GameObject& o = rain_object();
  auto& renderer = o.add<engine::MeshRenderer>();
  // Hidden first, so that the check after EnableRain() can pass only if the call changed it.
  renderer.visible = false;
  RainController* c = o.get<RainController>();
  c->EnableRain();
  EXPECT_TRUE(renderer.visible);
  c->DisableRain();
  run_seconds(0.05);
  EXPECT_EQ(e->world.find("LightRain"), nullptr) << "the rain and its sound are gone";

  // The name is free again, so find() below can return only this object.
  engine::GameObject& bare = e->world.create("LightRain");
  bare.add<RainController>().EnableRain();  // no renderer: nothing to show, no harm
  EXPECT_EQ(e->world.find("LightRain"), &bare);
}

TEST_F(Rain, ReadyMadeRainObjectCarriesTheGameLoop) {
  store->set_float("AudioV", 1.0f);
  engine::GameObject& o = game_audio::make_light_rain(e->world);
  e->world.initialize_pending();
  EXPECT_EQ(o.name(), "LightRain");
  RainSound* r = o.get<RainSound>();
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->D, nullptr);
  // Longer than four seconds, which the one-second test clip used above could not satisfy.
  EXPECT_GT(r->D->length(), 4.0f);
  EXPECT_TRUE(r->DAudio->is_playing());
  EXPECT_NE(o.get<RainController>(), nullptr);
}
