/*
 * Reads the effects volume once, at start, and loops the clip at it; without a preference store it
 * plays at volume 0.
 */
#include "audio/RainSound.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/prefs/pref_store.h"

void RainSound::on_start() {
  engine::PrefStore* prefs = engine().services.get<engine::PrefStore>();
  DVolume = (prefs ? prefs->get_float("AudioV") : 0.0f) * 0.7f;
  DAudio = &object().add<engine::SoundPlayer>();
  DAudio->loop = true;
  DAudio->play_on_awake = false;
  DAudio->clip = D;
  DAudio->volume = DVolume;
  DAudio->play();
}
