#include "social/ShareGame.h"

#include <algorithm>
#include <random>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/device/device.h"
#include "engine/device/file_names.h"
#include "engine/device/share_sheet.h"
#include "engine/gui/gui.h"
#include "engine/prefs/pref_store.h"
#include "engine/text/texts.h"
#include "race/ButtonRects.h"
#include "shell/SceneNames.h"
#include "social/StoreSettings.h"

namespace quendal {
namespace {

constexpr double kLookAgainSeconds = 0.05;
constexpr double kLeaveAfterShareSeconds = 0.2;
// Where the system keeps the picture itself (a desktop), the player is told where, long
// enough to read it.
constexpr double kShowWhereKeptSeconds = 4.0;

int draw_one_to_four() {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(1, 4)(generator);
}

bool file_exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

std::string share_text(const std::string& opener, int level, const std::string& store_address) {
  return engine::text_format("social.share", {opener, std::to_string(level), store_address});
}

void ShareGame::on_load() {
  // The race controller's finish box reaches the share component through its object.
  object().on_message("ShareGameNow", [this] { ShareGameNow(); });
}

void ShareGame::on_start() {
  // A race is always entered with a level chosen; without one the field keeps its value.
  if (auto* store = engine().services.get<engine::PrefStore>();
      store && store->has_key("LevelSelected"))
    levelCompleted = store->get_int("LevelSelected");

  num = draw_opener ? draw_opener() : draw_one_to_four();
  num = std::clamp(num, 1, 4);
  const std::string* openers[] = {&s1, &s2, &s3, &s4};
  s = *openers[num - 1];

  twitter_message = share_text(s, levelCompleted, social::store_page_address());
  facebook_message = twitter_message;
}

void ShareGame::ShareGameNow() {
  ShareScreenshotWithText(facebook_message);
}

void ShareGame::ShareScreenshotWithText(const std::string& text) {
  // One share per finish: a second press would delete the picture the first one is about
  // to hand over, and open the sheet twice.
  if (under_way_) return;
  under_way_ = true;

  // The name comes with the scene; only a plain name keeps the delete inside the data folder.
  if (!engine::is_plain_file_name(ScreenshotName)) {
    start_routine("ShareScreenshot",
                  continue_without_sharing("\"" + ScreenshotName + "\" is not a plain file name"));
    return;
  }
  const std::filesystem::path path = engine::data_dir() / ScreenshotName;

  // The old picture goes first, so only the new capture can make the file appear.
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (file_exists(path)) {
    start_routine("ShareScreenshot",
                  continue_without_sharing("the old " + path.string() + " cannot be removed"));
    return;
  }

  auto* device = engine().services.get<engine::Device>();
  if (!device || !device->capture_screenshot(ScreenshotName)) {
    // Nothing will ever be written (no screen to capture): the player still goes on.
    start_routine("ShareScreenshot", continue_without_sharing("no screenshot can be taken here"));
    return;
  }
  start_routine("ShareScreenshot", share_once_written(path, text));
}

engine::Routine ShareGame::share_once_written(std::filesystem::path path, std::string text) {
  // The engine writes the picture some frames later, away from the game's code.
  while (!file_exists(path)) {
    if (capture_failed(path)) {
      start_routine("ShareScreenshot",
                    continue_without_sharing("the screenshot could not be written"));
      co_return;
    }
    co_await engine::wait(kLookAgainSeconds);
  }
  Share(text, path.string(), "", "");
  co_await engine::wait(kept_note_.empty() ? kLeaveAfterShareSeconds : kShowWhereKeptSeconds);
  engine().scenes.load(scenes::kLevelList);
}

engine::Routine ShareGame::continue_without_sharing(std::string reason) {
  engine::Log::info("share", "not shared: " + reason);
  co_await engine::wait(kLeaveAfterShareSeconds);
  engine().scenes.load(scenes::kLevelList);
}

bool ShareGame::capture_failed(const std::filesystem::path& path) const {
  auto* device = engine().services.get<engine::Device>();
  if (!device) return true;
  const engine::CaptureReport report = device->last_capture();
  if (report.path != path) return false;  // a later capture of someone else: keep looking
  return report.state == engine::CaptureState::failed ||
         report.state == engine::CaptureState::not_written ||
         report.state == engine::CaptureState::rejected;
}

void ShareGame::Share(const std::string& shareText, const std::string& imagePath,
                      const std::string& /*url*/, const std::string& subject) {
  auto* sheet = engine().services.get<engine::ShareSheet>();
  if (!sheet) {
    engine::Log::info("share", "no share sheet on this system");
    return;
  }
  sheet->share(shareText, imagePath, subject);
  kept_note_ = kept_note(sheet->kept_files());
}

void ShareGame::on_gui() {
  if (kept_note_.empty()) return;
  auto* gui = engine().services.get<engine::Gui>();
  if (!gui) return;
  const int sw = gui->screen_width(), sh = gui->screen_height();
  const float w = static_cast<float>(sw), h = static_cast<float>(sh);
  // Below the finish box and its button, between the pedals in the bottom corners.
  const ButtonRect brake = brake_rect(sw, sh, gui->tap_size()), pedal = accelerator_rect(sw, sh, gui->tap_size());
  const float left = std::max(0.05f * w, brake.x + brake.width + 0.01f * w);
  const float right = std::min(0.95f * w, pedal.x - 0.01f * w);
  gui->box({left, 0.77f * h, right - left, 0.2f * h}, kept_note_);
}

std::string kept_note(const std::vector<std::filesystem::path>& files) {
  if (files.empty()) return {};
  std::string note = engine::text_of(files.size() > 1 ? "social.saved_both" : "social.saved_picture");
  note += files.front().parent_path().string() + ":\n";
  for (size_t i = 0; i < files.size(); ++i) note += (i ? ",  " : "") + files[i].filename().string();
  return note;
}

}  // namespace quendal
