// The frame-rate cap with its one analytics event, and the two-day reminder.
#include "engine/core/game_object.h"
#include "engine/device/desktop_services.h"
#include "social/GameLocalNotification.h"
#include "social/RateGame.h"
#include "social/SocialComponents.h"
#include "tests/social/SocialFixture.h"

namespace {

class Social : public quendal::testing::SocialFixture {
 protected:
  // Both components sit on one object, so each load of Menu starts the rate cap, the analytics
  // event and the reminder together.
  void SetUp() override {
    SocialFixture::SetUp();
    e->scenes.catalogue.add("Menu", {nullptr, [](engine::Engine& en, std::shared_ptr<void>) {
                                       engine::GameObject& o = en.world.create("Social");
                                       quendal::social::add_rate_game(o);
                                       quendal::social::add_reminder(o);
                                     }});
  }
};

TEST_F(Social, RatingComponentCapsTheFrameRateAndReportsOnce) {
  struct Case {
    int levels_done;  // -1: no "QuendalHighwayLevel" stored
    std::string reported;
  } cases[] = {{-1, "0"}, {0, "0"}, {7, "7"}, {30, "30"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels_done);
    // A missing key has to be reported as "0", the same as a stored 0.
    if (c.levels_done < 0)
      store->delete_key("QuendalHighwayLevel");
    else
      store->set_int("QuendalHighwayLevel", c.levels_done);
    // Undoes what the previous case left, so the cap and the single event are shown afresh for
    // each load.
    device->set_target_frame_rate(-1);
    services->analytics.events.clear();
    load("Menu");
    EXPECT_EQ(device->target_frame_rate(), 60);
    // Nearly 2 s of frames, so an event sent on each frame or on a short repeat would raise the
    // count above one.
    frames(120);
    ASSERT_EQ(services->analytics.events.size(), 1u);
    EXPECT_EQ(services->analytics.events[0].name, "Quendal");
    EXPECT_EQ(services->analytics.events[0].entries,
              (std::map<std::string, std::string>{{"Level Completed", c.reported}}));
  }
}

TEST_F(Social, TheFrameRateIsCappedWhenTheObjectIsCreatedEvenIfItNeverStarts) {
  engine::GameObject& o = e->world.create("Rate");
  auto& rate = o.add<quendal::RateGame>();
  // Disabled after it is added but before initialize_pending() runs. This separates the two steps:
  // the cap belongs to creation and still happens, while the event belongs to the start and must
  // not be sent.
  rate.enabled = false;  // a disabled component does not start, but its object was created
  e->world.initialize_pending();
  EXPECT_EQ(device->target_frame_rate(), 60);
  EXPECT_TRUE(services->analytics.events.empty());
}

TEST_F(Social, OneReminderTwoDaysAheadIsPendingAfterEachStartAndEachLeave) {
  load("Menu");
  ASSERT_EQ(services->notifications.scheduled.size(), 1u);
  const auto& r = services->notifications.scheduled[0];
  EXPECT_EQ(r.title, "Quendal");
  EXPECT_EQ(r.message, "Come on!! Lets play quendal.");
  // 2 * 24 * 3600 = 172800 seconds.
  EXPECT_EQ(r.delay_seconds, 172800);

  // Going to the background starts the two days again; coming back changes nothing.
  auto* reminder = e->world.find("Social")->get<quendal::GameLocalNotification>();
  // Each scheduling first cancels what is pending: once for the first load, once for this pause
  // and once for the second load, which makes the 3 cancels below. Coming back adds none.
  reminder->on_app_pause(true);
  reminder->on_app_pause(false);
  // This replaces the scene, so the reminder pointer taken above must not be used after it.
  load("Menu");
  EXPECT_EQ(services->notifications.scheduled.size(), 1u) << "never two reminders at once";
  EXPECT_EQ(services->notifications.cancels, 3);
}

TEST_F(Social, OnTheDesktopEachStartLogsTheReminderItCannotSchedule) {
  services.reset();
  engine::DesktopServices desktop(*e, *device);
  // The log is not cleared between visits, so each count has to equal the number of visits so far.
  for (int visit = 1; visit <= 2; ++visit) {
    load("Menu");
    EXPECT_EQ(log_lines("notifications: "), visit);
    EXPECT_EQ(log_lines("\"Quendal\" / \"Come on!! Lets play quendal.\" in 172800 s"), visit);
    EXPECT_EQ(log_lines("analytics: event \"Quendal\" Level Completed=0"), visit);
  }
}

}  // namespace
