#include "social/RateGame.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/device/analytics.h"
#include "engine/device/device.h"

namespace quendal {

namespace {
constexpr int kTargetFrameRate = 60;
}

void RateGame::on_load() {
  // A phone does not need more, and the battery lasts longer; it holds for the whole app.
  if (auto* device = engine().services.get<engine::Device>())
    device->set_target_frame_rate(kTargetFrameRate);
}

void RateGame::on_start() {
  AppAnalyticsQuendal();
}

void RateGame::AppAnalyticsQuendal() {
  if (auto* analytics = engine().services.get<engine::Analytics>())
    analytics->custom_event("Quendal", {{"Level Completed", std::to_string(levelsCompleted)}});
}

}  // namespace quendal
