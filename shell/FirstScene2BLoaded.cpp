#include "shell/FirstScene2BLoaded.h"

#include "shell/DisplaySettings.h"
#include "shell/GameServices.h"
#include "shell/SceneNames.h"
#include "shell/TiltSettings.h"

namespace quendal {

void FirstScene2BLoaded::on_start() {
  auto& store = prefs(*this);
  if (store.get_int("OnlyOnce") != 22) AllBestTime();
  if (store.get_int("OnlyOnceA") != 22) AllBestTimeA();
  if (store.get_int("OnlyOnceV") != 22) AllBestTimeV();
  DriveDefaults();
  store.save();

  apply_graphics_tier(engine(), store.get_int("AntiAliasing"));
  allow_screen_sleep(engine(), true);  // the device's own setting until a race starts
  engine().scenes.load(scenes::kMainMenu);
}

void FirstScene2BLoaded::AllBestTime() {
  auto& store = prefs(*this);
  for (int n = 1; n <= 50; ++n) {
    std::string level = "Level" + std::to_string(n);
    store.set_float(level + "YT", 300.0f);
    // A short table leaves the best time unset: readers then use their own fallback.
    if (n < static_cast<int>(BestTimeOfGame.size()))
      store.set_float(level + "ST", BestTimeOfGame[n]);
  }
  store.set_int("PopupBox", 0);
  store.set_int("TractionControl", 28);
  store.set_int("AntiLock", 0);
  store.set_int("ESP", 28);
  store.set_float("Accelerometer", 1.2f);
  store.set_float("MusicV", 0.5f);
  store.set_float("AudioV", 0.5f);
  store.set_int("AntiAliasing", 2);
  store.set_int("MyQualityDone", 2);
  store.set_int("newOptions", 1);
  store.set_int("ControlSystem", 2);
  store.set_int("RateGame", 0);
  store.set_int("OnlyOnce", 22);
}

void FirstScene2BLoaded::AllBestTimeA() {
  auto& store = prefs(*this);
  store.set_int("GoodDevice", 0);
  store.set_int("MyQualityDone", 2);
  store.set_int("AntiAliasing", 2);
  store.set_int("newOptions", 1);
  store.set_int("ControllingD", 0);
  store.set_int("OnlyOnceA", 22);
}

void FirstScene2BLoaded::AllBestTimeV() {
  auto& store = prefs(*this);
  store.set_int("OnlyOnceV", 22);
  store.set_int("AntiAliasing", 2);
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
