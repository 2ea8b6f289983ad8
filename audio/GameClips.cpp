#include "audio/GameClips.h"

#include <array>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>

#include "audio/ClipRecipes.h"

namespace clips {

namespace {

enum Id { kSong1, kSong2, kSong3, kSong4, kSong5, kMenu, kIntro, kJingle, kClick, kCamera, kRain, kCount };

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
    case kCamera: return recipes::camera_click();
    case kRain: return recipes::rain();
    case kCount: break;
  }
  return nullptr;
}

// One slot per clip: a shared future, so a clip asked for while its background job runs
// waits for that job instead of making it twice.
struct Cache {
  std::mutex mutex;
  std::array<std::shared_future<engine::ClipPtr>, kCount> slots;
};

Cache& cache() {
  static Cache c;
  return c;
}

std::shared_future<engine::ClipPtr> slot(Id id, std::launch policy) {
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  auto& s = c.slots[id];
  if (!s.valid()) s = std::async(policy, [id] { return make(id); }).share();
  return s;
}

engine::ClipPtr get(Id id) { return slot(id, std::launch::deferred).get(); }

}  // namespace

engine::ClipPtr Song(int n) {
  if (n < 1 || n > 5) return nullptr;
  return get(static_cast<Id>(kSong1 + n - 1));
}
engine::ClipPtr MenuTrack() { return get(kMenu); }
engine::ClipPtr RaceIntro() { return get(kIntro); }
engine::ClipPtr FinishJingle() { return get(kJingle); }
engine::ClipPtr Click() { return get(kClick); }
engine::ClipPtr CameraClick() { return get(kCamera); }
engine::ClipPtr Rain() { return get(kRain); }

void Preload() {
  // The small clips the first screen needs come first; the songs follow.
  for (Id id : {kClick, kMenu, kIntro, kCamera, kJingle, kRain, kSong1, kSong2, kSong3, kSong4, kSong5})
    slot(id, std::launch::async);
}

bool AllReady() {
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  for (auto& s : c.slots) {
    if (!s.valid()) return false;
    // A deferred slot reports `deferred` until someone asks for it: not made yet.
    if (s.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  }
  return true;
}

}  // namespace clips
