/*
 * Hands out shared clips: each public function names a slot, and get() fills it through make() on
 * the first request and returns the same clip afterwards.
 */
#include "audio/GameClips.h"

#include <array>
#include <mutex>

#include "audio/ClipRecipes.h"

namespace clips {

namespace {

// Song() computes its id, so the five songs must stay consecutive and in order; kCount stays last
// because it sizes the slot array.
enum Id { kSong1, kSong2, kSong3, kSong4, kSong5, kMenu, kIntro, kJingle, kClick, kHorn, kCamera, kRain, kCount };

engine::ClipPtr make(Id id) {
  switch (id) {
    case kSong1: return recipes::song(1);
    case kSong2: return recipes::song(2);
    case kSong3: return recipes::song(3);
    case kSong4: return recipes::song(4);
    case kSong5: return recipes::song(5);
    case kMenu: return recipes::menu_track();
    case kIntro: return recipes::race_intro();
    case kJingle: return recipes::finish_jingle();
    case kClick: return recipes::click();
    case kHorn: return recipes::start_horn();
    case kCamera: return recipes::camera_click();
    case kRain: return recipes::rain();
    case kCount: break;
  }
  return nullptr;
}

// Scenes may be built on the loader's background thread: the cache is locked.
engine::ClipPtr get(Id id) {
  static std::mutex mutex;
  static std::array<engine::ClipPtr, kCount> slots;
  std::lock_guard lock(mutex);
  // The lock is held while the clip is built, so two threads cannot build it twice, and a recipe
  // must not ask for a cached clip itself.
  if (!slots[id]) slots[id] = make(id);
  return slots[id];
}

}  // namespace

engine::ClipPtr Song(int n) {
  // Song 5 gives kSong1 + 4, which is kSong5; unchecked, 6 would return the menu track.
  if (n < 1 || n > 5) return nullptr;
  return get(static_cast<Id>(kSong1 + n - 1));
}
engine::ClipPtr MenuTrack() { return get(kMenu); }
engine::ClipPtr RaceIntro() { return get(kIntro); }
engine::ClipPtr FinishJingle() { return get(kJingle); }
engine::ClipPtr Click() { return get(kClick); }
engine::ClipPtr StartHorn() { return get(kHorn); }
engine::ClipPtr CameraClick() { return get(kCamera); }
engine::ClipPtr Rain() { return get(kRain); }

}  // namespace clips
