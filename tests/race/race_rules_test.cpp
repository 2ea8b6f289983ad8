// The race's small rules: pedal mapping, tilt, the time and speed texts, the stroke and the
// touch areas.
#include <gtest/gtest.h>

#include <limits>

#include <cmath>

#include "race/RaceRules.h"

namespace quendal {
namespace {

// The sign of speed is the direction of travel, with negative meaning backwards. A negative
// expected throttle means driving in reverse, while brake is expected as 0 or 1. The text in what
// is printed when a row fails.
struct PedalCase {
  const char* what;
  float axis;
  float speed;
  float throttle;
  float brake;
};

class PedalMapping : public ::testing::TestWithParam<PedalCase> {};

// Both outputs are checked for each row, so a pedal that brakes must also leave the throttle at 0,
// and the other way round.
TEST_P(PedalMapping, GivesThrottleAndBrake) {
  const PedalCase& c = GetParam();
  PedalInputs in = map_pedals(c.axis, c.speed);
  EXPECT_FLOAT_EQ(in.throttle, c.throttle) << c.what;
  EXPECT_FLOAT_EQ(in.brake, c.brake) << c.what;
}

// Speed decides what the axis means. With axis -1, a speed of 5 gives brake 1, but 0.1 still gives
// throttle -1. With axis 1, a speed of -0.5 gives brake 1, but -0.1 already drives. An axis of
// 0.05 must come out as exactly 0, not as a small throttle.
INSTANTIATE_TEST_SUITE_P(
    AllCases, PedalMapping,
    ::testing::Values(
        PedalCase{"accelerator rolling forward", 1, 5, 1, 0},
        PedalCase{"brake pedal rolling forward brakes", -1, 5, 0, 1},
        PedalCase{"released rolling forward", 0, 5, 0, 0},
        PedalCase{"brake pedal at a standstill drives backwards", -1, 0, -1, 0},
        PedalCase{"brake pedal rolling backwards keeps reversing", -1, -3, -1, 0},
        PedalCase{"brake pedal just under the forward limit reverses", -1, 0.1f, -1, 0},
        PedalCase{"accelerator at a standstill drives", 1, 0, 1, 0},
        PedalCase{"accelerator rolling backwards brakes", 1, -0.5f, 0, 1},
        PedalCase{"accelerator at exactly -0.1 drives", 1, -0.1f, 1, 0},
        PedalCase{"released at a standstill", 0, 0, 0, 0},
        PedalCase{"a light touch under 0.1 does nothing from standstill", 0.05f, 0, 0, 0},
        PedalCase{"a light brake under 0.1 does nothing from standstill", -0.05f, 0, 0, 0},
        PedalCase{"axis beyond 1 is held to 1", 3, 0, 1, 0}));

struct TiltCase {
  float acceleration_x;
  float sensitivity;
  float steering;
};

class TiltSteering : public ::testing::TestWithParam<TiltCase> {};

// The expected steering is the product of the two inputs, held to the range -1 to 1.
TEST_P(TiltSteering, ScalesAndClamps) {
  const TiltCase& c = GetParam();
  EXPECT_FLOAT_EQ(tilt_steering(c.acceleration_x, c.sensitivity), c.steering);
}

// 0.5 times 1.2 is 0.6, inside the range. 0.9 times 1.2 is 1.08, so it is held to 1, and the
// negative row mirrors it. A sensitivity of 0 gives no steering whatever the tilt.
INSTANTIATE_TEST_SUITE_P(Cases, TiltSteering,
                         ::testing::Values(TiltCase{0.5f, 1.2f, 0.6f}, TiltCase{0.9f, 1.2f, 1.0f},
                                           TiltCase{-0.9f, 1.2f, -1.0f}, TiltCase{0.3f, 0.0f, 0.0f},
                                           TiltCase{-0.25f, 2.0f, -0.5f}));

struct TimeCase {
  float seconds;
  const char* text;
};

class TimeText : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeText, MinutesThenRoundedSeconds) {
  EXPECT_EQ(time_text(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeText,
    ::testing::Values(TimeCase{215.5f, "Time:  3:35.50"},  // a stored best of 95.5 plus 120
                      TimeCase{100.0f, "Time:  1:40.00"}, TimeCase{400.0f, "Time:  6:40.00"},
                      TimeCase{65.5f, "Time:  1:05.50"}, TimeCase{65.0f, "Time:  1:05.00"},
                      TimeCase{125.34f, "Time:  2:05.34"}, TimeCase{0.07f, "Time:  0:00.07"},
                      TimeCase{119.996f, "Time:  2:00.00"},  // rounding carries into the minutes
                      TimeCase{59.999f, "Time:  1:00.00"}, TimeCase{9.996f, "Time:  0:10.00"},
                      TimeCase{-0.01f, "Time:  0:00.00"}, TimeCase{-0.02f, "Time:  0:00.00"},
                      TimeCase{0.0f, "Time:  0:00.00"}, TimeCase{-0.0f, "Time:  0:00.00"},
                      TimeCase{59.125f, "Time:  0:59.12"},  // an exact half goes to even
                      TimeCase{12.34f, "Time:  0:12.34"},
                      // Times no race reaches (a damaged stored best) still read as a time.
                      TimeCase{3e38f, "Time:  1666666:40.00"}, TimeCase{-3e38f, "Time:  0:00.00"},
                      TimeCase{std::numeric_limits<float>::quiet_NaN(), "Time:  0:00.00"},
                      TimeCase{std::numeric_limits<float>::infinity(), "Time:  0:00.00"}));

// The race time handed to the results reads as the clock does: one form everywhere.
TEST(RaceTimeText, IsTheClocksForm) {
  // The minutes digit is written even when it is 0.
  EXPECT_EQ(race_time_text(35.5f), "Time:  0:35.50");
  EXPECT_EQ(race_time_text(0.0f), "Time:  0:00.00");
  EXPECT_EQ(race_time_text(75.2f), "Time:  1:15.20");
}

// The value climbs to the second argument and back, so it repeats after twice that length. With
// length 3, an input of 4 is one past the peak and gives 2, 6 is back at 0, and 7 starts over at
// 1.
TEST(PingPong, RisesFallsAndRepeats) {
  EXPECT_FLOAT_EQ(ping_pong(0.0f, 3.0f), 0.0f);
  EXPECT_FLOAT_EQ(ping_pong(1.5f, 3.0f), 1.5f);
  EXPECT_FLOAT_EQ(ping_pong(3.0f, 3.0f), 3.0f);
  EXPECT_FLOAT_EQ(ping_pong(4.0f, 3.0f), 2.0f);
  EXPECT_FLOAT_EQ(ping_pong(6.0f, 3.0f), 0.0f);
  EXPECT_FLOAT_EQ(ping_pong(7.0f, 3.0f), 1.0f);
  // Negative input continues the same wave: -1 is the same place as 5 in a period of 6, one step
  // before the return to 0.
  EXPECT_FLOAT_EQ(ping_pong(-1.0f, 3.0f), 1.0f);
  // A length of zero or less leaves no period to wrap by, so the result is 0.
  EXPECT_FLOAT_EQ(ping_pong(5.0f, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(ping_pong(5.0f, -2.0f), 0.0f);
}

struct SpeedCase {
  float speed;  // m/s
  SpeedUnit unit;
  const char* text;
};

class SpeedLabel : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedLabel, TrueMilesOrKilometresAnHourToTheNearestWhole) {
  EXPECT_EQ(speed_text(GetParam().speed, GetParam().unit), GetParam().text);
}

// A mile an hour is 0.44704 m/s, so 44.704 gives 100 mph, and times 3.6 it is 160.93, shown as
// 161. The 13.65 row would read 13 if the fraction were cut off. The expected text includes two
// spaces before the unit and one after it.
INSTANTIATE_TEST_SUITE_P(Cases, SpeedLabel,
                         ::testing::Values(SpeedCase{0.0f, SpeedUnit::mph, "0  mph "},
                                           SpeedCase{6.1f, SpeedUnit::mph, "14  mph "},  // 13.65
                                           SpeedCase{6.1f, SpeedUnit::kmh, "22  km/h "},  // 21.96
                                           SpeedCase{20.0f, SpeedUnit::mph, "45  mph "},  // 44.74
                                           SpeedCase{44.704f, SpeedUnit::mph, "100  mph "},
                                           SpeedCase{44.704f, SpeedUnit::kmh, "161  km/h "},
                                           SpeedCase{27.7778f, SpeedUnit::kmh, "100  km/h "},
                                           SpeedCase{27.7778f, SpeedUnit::mph, "62  mph "}));

TEST(GearLabel, ReverseNeutralAndNumbers) {
  EXPECT_EQ(gear_label(-1), "R");
  EXPECT_EQ(gear_label(0), "N");
  EXPECT_EQ(gear_label(1), "1");
  EXPECT_EQ(gear_label(5), "5");
}

// The seconds choose the wording, while the two texts are passed in ready made. The first already
// carries its "Time:" label, and the best time comes bare and gets its label here.
TEST(FinishText, NormalAndVeryLong) {
  EXPECT_EQ(finish_text(35.5f, "Time:  0:35.50", "0:35.50"),
            "Congratulations..!!!!\n\nYour Time:  0:35.50\nBest Time:   0:35.50");
  EXPECT_EQ(finish_text(1999.99f, "Time:  33:19.99", "3:20.00"),
            "Congratulations..!!!!\n\nYour Time:  33:19.99\nBest Time:   3:20.00");
  // The limit is inclusive: at exactly 2000 seconds the passed time text is replaced, while
  // 1999.99 still shows it. The best time line stays as it was.
  EXPECT_EQ(finish_text(2000.0f, "Time:  33:20.00", "3:20.00"),
            "Congratulations..!!!!\n\nYour Time : Very Long Time\nBest Time:   3:20.00");
}

// The three flags are the expected answers of the three area checks for the same point. Here y
// grows upwards, so the pedals lie at small y values.
struct AreaCase {
  const char* what;
  glm::vec2 point;
  bool accelerator;
  bool brake;
  bool camera;
};

class TouchAreas : public ::testing::TestWithParam<AreaCase> {};

// A 1024 x 768 screen: pedals split at (512, 384), the camera corner starts at
// (1024 - 1024/6, 768 - 768/6) = (853.33, 640).
TEST_P(TouchAreas, StrictBoundaries) {
  const AreaCase& c = GetParam();
  const float cam_x = 1024.0f - 1024.0f / 6.0f, cam_y = 768.0f - 768.0f / 6.0f;
  // The accelerator needs x above 512 and y below 384, and the brake needs x below 512 with the
  // same limit on y. A point on a split line belongs to neither.
  EXPECT_EQ(in_accelerator_area(c.point, 512, 384), c.accelerator) << c.what;
  EXPECT_EQ(in_brake_area(c.point, 512, 384), c.brake) << c.what;
  EXPECT_EQ(in_camera_area(c.point, cam_x, cam_y), c.camera) << c.what;
}

// The left edge row repeats the expression used for cam_x because 853.33 has no exact float form.
// A rounded literal could fall on either side of the edge and would not test equality.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchAreas,
    ::testing::Values(AreaCase{"lower right", {900, 100}, true, false, false},
                      AreaCase{"lower left", {100, 100}, false, true, false},
                      AreaCase{"on the vertical split", {512, 100}, false, false, false},
                      AreaCase{"on the horizontal split", {900, 384}, false, false, false},
                      AreaCase{"just right of the split", {512.5f, 383.5f}, true, false, false},
                      AreaCase{"upper left", {100, 700}, false, false, false},
                      AreaCase{"top-right corner", {1000, 700}, false, false, true},
                      AreaCase{"on the camera's bottom edge", {1000, 640}, false, false, false},
                      AreaCase{"on the camera's left edge", {1024.0f - 1024.0f / 6.0f, 700}, false,
                               false, false}));

}  // namespace
}  // namespace quendal
