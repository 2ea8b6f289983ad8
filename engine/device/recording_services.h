#pragma once
// Test doubles of the share sheet, leaderboard, analytics and notifications: they
// remember every call so a test can look, and the leaderboard answers only when the
// test says so.
#include <vector>

#include "engine/device/analytics.h"
#include "engine/device/leaderboard.h"
#include "engine/device/notifications.h"
#include "engine/device/share_sheet.h"

namespace engine {

class Engine;

class RecordingShareSheet : public ShareSheet {
 public:
  struct Call {
    std::string text;
    std::filesystem::path image;
    std::string subject;
  };
  bool share(const std::string& text, const std::filesystem::path& image, const std::string& subject) override {
    calls.push_back({text, image, subject});
    return accept;
  }
  std::vector<Call> calls;
  bool accept = true;
};

class RecordingLeaderboard : public Leaderboard {
 public:
  struct Request {
    std::string id;
    Callback done;
    bool answered = false;
  };
  void load_scores(const std::string& leaderboard_id, Callback done) override {
    requests.push_back({leaderboard_id, std::move(done)});
  }
  // Answers request `index` (in the order asked); false if there is none or it was answered.
  bool answer(size_t index, const LeaderboardAnswer& answer);
  // Answers every open request alike. Returns how many.
  size_t answer_all(const LeaderboardAnswer& answer);
  std::vector<Request> requests;
};

class RecordingAnalytics : public Analytics {
 public:
  struct Event {
    std::string name;
    std::map<std::string, std::string> entries;
  };
  void custom_event(const std::string& name, const std::map<std::string, std::string>& entries) override {
    events.push_back({name, entries});
  }
  std::vector<Event> events;
};

class RecordingNotifications : public Notifications {
 public:
  struct Scheduled {
    std::string title;
    std::string message;
    long long delay_seconds;
  };
  bool schedule(const std::string& title, const std::string& message, long long delay_seconds) override {
    scheduled.push_back({title, message, delay_seconds});
    return true;
  }
  void cancel_all() override {
    scheduled.clear();
    ++cancels;
  }
  std::vector<Scheduled> scheduled;
  int cancels = 0;
};

// All four, registered as the engine's services for as long as this lives.
class RecordingServices {
 public:
  explicit RecordingServices(Engine& engine);
  ~RecordingServices();
  RecordingServices(const RecordingServices&) = delete;
  RecordingServices& operator=(const RecordingServices&) = delete;

  RecordingShareSheet share;
  RecordingLeaderboard leaderboard;
  RecordingAnalytics analytics;
  RecordingNotifications notifications;

 private:
  Engine& engine_;
};

}  // namespace engine
