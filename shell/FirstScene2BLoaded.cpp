#include "shell/FirstScene2BLoaded.h"

#include <algorithm>
#include <string>

#include "shell/DisplaySettings.h"
#include "shell/GameServices.h"
#include "shell/SceneNames.h"
#include "shell/TiltSettings.h"

namespace quendal {

void FirstScene2BLoaded::on_start() {
  auto& store = prefs(*this);
  // A damaged file read back key by key: every block runs, but only to give the keys that
  // were lost (or could not be read) their first-run values; nothing recovered is
  // overwritten, whichever markers survived.
  keep_recovered_ = store.recovered();
  if (keep_recovered_ || store.get_int("OnlyOnce") != 22) AllBestTime();
  if (keep_recovered_ || store.get_int("OnlyOnceA") != 22) AllBestTimeA();
  if (keep_recovered_ || store.get_int("OnlyOnceV") != 22) AllBestTimeV();
  DesignedBestTimes();
  DriveDefaults();
  store.save();

  apply_graphics_tier(engine(), store.get_int("AntiAliasing"));
  allow_screen_sleep(engine(), true);  // the device's own setting until a race starts
  engine().scenes.load(scenes::kMainMenu);
}

void FirstScene2BLoaded::AllBestTime() {
  for (int n = 1; n <= 50; ++n) {
    std::string level = "Level" + std::to_string(n);
    put_float(level + "YT", 300.0f);
    // A short table leaves the best time unset: readers then use their own fallback.
    if (n < static_cast<int>(BestTimeOfGame.size())) put_float(level + "ST", BestTimeOfGame[n]);
  }
  put_int("PopupBox", 0);
  put_int("TractionControl", 28);
  put_int("AntiLock", 0);
  put_int("ESP", 28);
  put_float("Accelerometer", 1.2f);
  put_float("MusicV", 0.5f);
  put_float("AudioV", 0.5f);
  put_int("AntiAliasing", 2);
  put_int("MyQualityDone", 2);
  put_int("newOptions", 1);
  put_int("ControlSystem", 2);
  put_int("RateGame", 0);
  put_int("OnlyOnce", 22);
}

void FirstScene2BLoaded::AllBestTimeA() {
  put_int("GoodDevice", 0);
  put_int("MyQualityDone", 2);
  put_int("AntiAliasing", 2);
  put_int("newOptions", 1);
  put_int("ControllingD", 0);
  put_int("OnlyOnceA", 22);
}

void FirstScene2BLoaded::AllBestTimeV() {
  put_int("OnlyOnceV", 22);
  put_int("AntiAliasing", 2);
}

// A first boot without a readable boot table leaves the designed best times unset; the
// first boot that can read it writes the missing ones, never over a time already there
// (a finish writes its own).
void FirstScene2BLoaded::DesignedBestTimes() {
  auto& store = prefs(*this);
  const int known = std::min(50, static_cast<int>(BestTimeOfGame.size()) - 1);
  for (int n = 1; n <= known; ++n) {
    const std::string key = "Level" + std::to_string(n) + "ST";
    if (!store.has_key(key)) store.set_float(key, BestTimeOfGame[n]);
  }
}

void FirstScene2BLoaded::put_int(const std::string& key, int value) {
  auto& store = prefs(*this);
  if (keep_recovered_ && store.has_key(key)) return;
  store.set_int(key, value);
}

void FirstScene2BLoaded::put_float(const std::string& key, float value) {
  auto& store = prefs(*this);
  if (keep_recovered_ && store.has_key(key)) return;
  store.set_float(key, value);
}

// The tilt and ghost settings came after the first three blocks: each is written once,
// when missing, with the value that keeps the game as it was (no dead zone, a straight
// response, the ghost shown). The neutral attitude stays unset until "Calibrate".
void FirstScene2BLoaded::DriveDefaults() {
  auto& store = prefs(*this);
  if (!store.has_key(TiltSettings::kDeadZone)) store.set_float(TiltSettings::kDeadZone, 0.0f);
  if (!store.has_key(TiltSettings::kCurve)) store.set_float(TiltSettings::kCurve, 1.0f);
  if (!store.has_key("GhostCar")) store.set_int("GhostCar", 1);
}

}  // namespace quendal
