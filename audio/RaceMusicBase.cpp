#include "audio/RaceMusicBase.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/prefs/pref_store.h"

void RaceMusicBase::on_start() {
  engine::PrefStore* prefs = engine().services.get<engine::PrefStore>();
  OnlyOnce = 0;
  // A missing key reads as 0: no music.
  float music = prefs ? prefs->get_float("MusicV") : 0.0f;
  DVolume = music;
  AVolume = music * 0.5f;

  DAudio = &object().add<engine::SoundPlayer>();
  DAudio->loop = false;
  DAudio->clip = D;
  DAudio->volume = DVolume;
  DAudio->play();

  AAudio = &object().add<engine::SoundPlayer>();
  AAudio->loop = true;
  AAudio->play_on_awake = false;
  AAudio->clip = PickSong(prefs);
  AAudio->volume = AVolume;

  if (DVolume > 0 || starts_play_me_when_silent()) start_routine("playMe", playMe());
}

engine::ClipPtr RaceMusicBase::PickSong(engine::PrefStore* prefs) {
  if (!prefs || !prefs->has_key("MusicLastPlayed")) {
    // First pick ever: Song1, and MusicPlayed stays as it was.
    if (prefs) prefs->set_int("MusicLastPlayed", 1);
    return Song1;
  }
  int last = prefs->get_int("MusicLastPlayed");
  int n = (last >= 0 && last <= 4) ? last + 1 : 1;
  MusicPlayed = n;
  prefs->set_int("MusicLastPlayed", n);
  const engine::ClipPtr* songs[] = {&Song1, &Song2, &Song3, &Song4, &Song5};
  return *songs[n - 1];
}

engine::Routine RaceMusicBase::playMe() {
  // Game time: a pause (time rate 0) holds the wait, as it holds the paused opening clip.
  co_await engine::wait(D ? D->length() : 0.0f);
  DAudio->stop();
  OnlyOnce = 0;
  if (!AAudio->is_playing()) AAudio->play();
}
