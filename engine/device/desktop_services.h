#pragma once
// The stand-ins for a phone store's share sheet, leaderboard, analytics and notifications
// where there is no store (the desktop, a page): each does the sensible thing there and
// says so in one log line. The share sheet is each platform's own: share_sheet_desktop.cpp
// keeps the picture and writes the text beside it, share_sheet_web.cpp opens the browser's.
#include "engine/device/analytics.h"
#include "engine/device/leaderboard.h"
#include "engine/device/notifications.h"
#include "engine/device/share_sheet.h"

namespace engine {

class Engine;
class Device;

// Logs the share and writes its text next to the picture, as <picture name>-share.txt
// in the data folder, so a player can copy it.
class DesktopShareSheet : public ShareSheet {
 public:
  bool share(const std::string& text, const std::filesystem::path& image, const std::string& subject) override;
  std::vector<std::filesystem::path> kept_files() const override { return kept_; }

 private:
  std::vector<std::filesystem::path> kept_;  // the picture, and the text when it was written
};

// No online leaderboard on the desktop: every request is answered "not available" at
// the start of the next frame, on the main thread.
class DesktopLeaderboard : public Leaderboard {
 public:
  explicit DesktopLeaderboard(Device& device) : device_(device) {}
  void load_scores(const std::string& leaderboard_id, Callback done) override;

 private:
  Device& device_;
};

// Events go to the log only.
class DesktopAnalytics : public Analytics {
 public:
  void custom_event(const std::string& name, const std::map<std::string, std::string>& entries) override;
};

// The desktop has no reminder facility: the request is logged and not scheduled.
class DesktopNotifications : public Notifications {
 public:
  bool schedule(const std::string& title, const std::string& message, long long delay_seconds) override;
  void cancel_all() override;
};

// All four, registered as the engine's services for as long as this lives.
class DesktopServices {
 public:
  DesktopServices(Engine& engine, Device& device);
  ~DesktopServices();
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  DesktopShareSheet share;
  DesktopLeaderboard leaderboard;
  DesktopAnalytics analytics;
  DesktopNotifications notifications;

 private:
  Engine& engine_;
};

}  // namespace engine
