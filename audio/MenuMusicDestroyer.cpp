/*
 * Loops one music clip on an object kept across loads, at the volume stored under "MusicV"; the
 * start routine makes the player, and until then the stop and play calls return without effect.
 */
#include "audio/MenuMusicDestroyer.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"

void MenuMusicDestroyer::on_start() { start_routine("Start", Start()); }

engine::Routine MenuMusicDestroyer::Start() {
  object().keep_across_loads(true);
  engine::PrefStore* prefs = engine().services.get<engine::PrefStore>();
  // With no stored value DVolume keeps what it held, whereas ChangeVolume sets 0 when there is no
  // store.
  if (prefs && prefs->has_key("MusicV")) DVolume = prefs->get_float("MusicV");
  DAudio = &object().add<engine::SoundPlayer>();
  DAudio->loop = true;
  DAudio->play_on_awake = false;
  DAudio->clip = D;
  DAudio->volume = DVolume;
  co_await engine::wait(0.5);
  DAudio->play();
}

void MenuMusicDestroyer::ChangeVolume() {
  engine::PrefStore* prefs = engine().services.get<engine::PrefStore>();
  // Kept even before the player exists.
  DVolume = prefs ? prefs->get_float("MusicV") : 0.0f;
  if (DAudio) DAudio->volume = DVolume;
}

void MenuMusicDestroyer::StopMenuMusic() {
  if (!DAudio) return;
  DAudio->stop();
  engine::Log::info("MenuMusicDestroyer", "Player has called for StopMenuMusic");
}

void MenuMusicDestroyer::PlayMenuMusic() {
  if (!DAudio) return;
  engine::Log::info("MenuMusicDestroyer", "Player has called for PlayMenuMusic");
  DAudio->play();
}
