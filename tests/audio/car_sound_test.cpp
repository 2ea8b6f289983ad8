// The car's sound component on a real car in a real physics world: the tyres hear the
// ground the wheels stand on, a kerb drums at the car's speed, a wall is a hit, and hard
// braking or the game putting the car back are not; every car has its own engine, and
// under braking its note follows the gearbox.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_mesh.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/pref_store.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_templates.h"
#include "vehicle/engine_sound.h"
#include "vehicle/standard_input.h"
#include "tests/vehicle/vehicle_fixture.h"
#include "vehicle/surface.h"
#include "tests/audio/signal_measure.h"

namespace {

using vehicle::Surface;
using Ground = engine::TyreSoundVoice::Ground;
constexpr double kFrame = 1.0 / 60.0;

struct Course {
  explicit Course(Surface surface) {
    physics.attach(engine);
    prefs.attach(engine);
    vehicle_test::make_surface_ground(engine.world.create("Ground"), 40, 400.0f,
                                      [surface](const glm::vec3&) { return surface; });
    engine::GameObject& o = engine.world.instantiate(vehicle::car_templates().at(0), {0, 0, -300}, glm::quat(1, 0, 0, 0));
    o.get<vehicle::StandardInput>()->enabled = false;
    car = o.get<vehicle::CarController>();
    sound = o.get<vehicle::EngineSound>();
    run(30);
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.run_frame(kFrame);
  }
  void drive_up_to(float speed) {
    car->set_inputs(0, 1, 0, 0);
    for (int i = 0; i < 3600 && car->speed() < speed; ++i) run(1);
  }
  engine::Engine engine;
  engine::PhysicsWorld physics;
  engine::PrefStore prefs;
  vehicle::CarController* car = nullptr;
  vehicle::EngineSound* sound = nullptr;
};

}  // namespace

TEST(CarSound, TheTyresHearTheGround) {
  struct Case {
    Surface surface;
    Ground ground;
  };
  for (Case c : {Case{Surface::asphalt, Ground::smooth}, Case{Surface::kerb, Ground::ridged},
                 Case{Surface::grass, Ground::rough}, Case{Surface::sand, Ground::soft},
                 Case{Surface::water, Ground::wet}}) {
    Course course(c.surface);
    course.drive_up_to(8.0f);
    ASSERT_NE(course.sound->tyres(), nullptr);
    const engine::TyreSoundVoice& t = *course.sound->tyres();
    EXPECT_EQ(t.ground(), c.ground) << vehicle::surface_name(c.surface);
    EXPECT_GT(t.roll_gain(), 0.0f) << vehicle::surface_name(c.surface);
    if (c.surface == Surface::kerb) {
      EXPECT_GT(t.kerb_gain(), 0.0f);
      EXPECT_NEAR(t.kerb_rate(), course.car->speed() / 0.6f, 1.0f) << "the ridges go by at the car's speed";
    }
    EXPECT_EQ(course.sound->impacts(), 0) << "driving off is no hit";
  }
}

TEST(CarSound, AWallIsAHitAndBrakingIsNot) {
  Course course(Surface::asphalt);
  course.drive_up_to(20.0f);
  course.car->set_inputs(0, 0, 1, 0);  // an emergency stop
  course.run(240);
  EXPECT_EQ(course.sound->impacts(), 0) << "braking hard is no hit";
  // The game puts the car back on its wheels where it stands, from speed: no hit either.
  course.drive_up_to(15.0f);
  course.car->reset_vehicle();
  course.run(30);
  EXPECT_EQ(course.sound->impacts(), 0) << "a reset is no hit";
  // A wall across the road ahead.
  const glm::vec3 at = course.car->object().transform().position();
  course.engine.world.create("Wall", at + glm::vec3(0, 1, 40)).add<engine::Collider>().set_box({30, 3, 2});
  course.drive_up_to(18.0f);
  course.run(240);
  EXPECT_GE(course.sound->impacts(), 1) << "the wall is heard";
}

// Every car has its own engine: the car's sound takes the make from the car's data (its
// firing order and exhaust) and its range of revolutions, and held at the same engine
// speed, rendered through the loopback mix, no two sound alike: the beat the firing
// order makes (its period) or the brightness (spectral centroid) sets each apart.
TEST(CarSound, EachCarHasItsOwnEngine) {
  struct Heard {
    std::string name;
    int cylinders;
    double period_hz, centroid;
  };
  std::vector<Heard> heard;
  const auto& cars = vehicle::car_data_list();
  for (size_t i = 0; i < cars.size(); ++i) {
    engine::Engine e;
    engine::PhysicsWorld physics;
    physics.attach(e);
    engine::GameObject& o = e.world.instantiate(vehicle::car_templates().at(i), {0, 1, 0}, glm::quat(1, 0, 0, 0));
    e.run_frame(kFrame);
    const engine::EngineSoundVoice* own = o.get<vehicle::EngineSound>()->voice();
    ASSERT_NE(own, nullptr);
    const engine::EngineSoundVoice::Settings& s = own->settings();
    EXPECT_EQ(s.idle_rpm, cars[i].idle_rpm);
    EXPECT_EQ(s.redline_rpm, cars[i].redline_rpm);
    EXPECT_EQ(s.character.firing_order, cars[i].engine_sound.firing_order) << cars[i].name;
    // The same make on the loopback mix, at 3000 rpm under full load in third.
    engine::AudioSystem::Options lo;
    lo.force_loopback = true;
    engine::AudioSystem audio(lo);
    engine::EngineSoundVoice voice(&audio, s);
    voice.set_state((3000.0f - s.idle_rpm) / (s.redline_rpm - s.idle_rpm), 1.0f, 3);
    audio.advance(0.2);
    audio.set_capture(true);
    audio.advance(0.5);
    const int rate = audio.sample_rate();
    const auto left = audio_test::channel(audio.captured(), 2, 0);
    // The longest period the sound repeats at: a whole engine cycle where the cylinders
    // differ (the firing order's beat), the firing interval where they are alike.
    const double cycle = 3000.0 / 120.0;
    heard.push_back({cars[i].name, s.character.cylinders(),
                     audio_test::fundamental_hz(left, rate, cycle * 0.8, s.character.firing_hz(3000.0f) * 1.2),
                     audio_test::spectral_centroid(left, rate, 4096)});
    std::printf("%-14s %d cylinders: repeats at %6.1f Hz (firing %5.1f Hz), centroid %6.0f Hz\n",
                heard.back().name.c_str(), heard.back().cylinders, heard.back().period_hz,
                s.character.firing_hz(3000.0f), heard.back().centroid);
    EXPECT_GT(audio_test::rms(left), 0.02) << cars[i].name;
  }
  for (size_t a = 0; a < heard.size(); ++a)
    for (size_t b = a + 1; b < heard.size(); ++b) {
      const double period = std::fabs(heard[a].period_hz - heard[b].period_hz) / std::max(heard[a].period_hz, heard[b].period_hz);
      const double bright = std::fabs(heard[a].centroid - heard[b].centroid) / std::max(heard[a].centroid, heard[b].centroid);
      EXPECT_TRUE(period > 0.1 || bright > 0.1)
          << heard[a].name << " and " << heard[b].name << " sound alike: " << heard[a].period_hz << " / "
          << heard[b].period_hz << " Hz, centroid " << heard[a].centroid << " / " << heard[b].centroid;
    }
}

// The turbocharged engines (the SUV's six and the military car's diesel) whistle as they
// spool up under load, higher as boost builds, and their valve hisses when the throttle is
// lifted; held light or idling, or in an engine without one, there is no whistle. Heard
// on the loopback mix: with boost the band round the whistle carries far more energy.
TEST(CarSound, ATurbochargerWhistlesUnderLoadAndHissesOnALift) {
  const auto& cars = vehicle::car_data_list();
  int turbos = 0;
  for (const vehicle::CarData& car : cars) {
    engine::EngineSoundVoice::Settings s;
    s.character = car.engine_sound;
    s.idle_rpm = car.idle_rpm;
    s.redline_rpm = car.redline_rpm;
    engine::AudioSystem::Options lo;
    lo.force_loopback = true;
    engine::AudioSystem audio(lo);
    engine::EngineSoundVoice voice(&audio, s);
    const int rate = audio.sample_rate();
    // The share of the sound within 150 Hz of where a fully spooled whistle sounds.
    const double full = 2600.0 * (0.45 + 0.75 * 0.96);
    auto whistle_band = [&] {
      const auto p = audio_test::power_spectrum(audio_test::channel(audio.captured(), 2, 0), 4096);
      return audio_test::band_share(p, rate, full - 150.0, full + 150.0);
    };
    auto hold = [&](float revolutions, float throttle, double seconds) {
      for (double t = 0.0; t < seconds; t += kFrame) {
        voice.set_state(revolutions, throttle, 3);
        voice.step(kFrame);
        audio.advance(kFrame);
      }
    };
    hold(0.15f, 0.1f, 1.0);  // light, low: no boost
    EXPECT_LT(voice.spool(), 0.05f) << car.name;
    EXPECT_EQ(voice.whistle_gain(), 0.0f) << car.name;
    audio.set_capture(true);
    hold(0.15f, 0.1f, 0.5);
    const double without = whistle_band();
    hold(0.8f, 1.0f, 0.6);
    const float pitch_early = voice.whistle_pitch();
    hold(0.8f, 1.0f, 1.5);  // full load high up: spooled
    audio.clear_captured();
    hold(0.8f, 1.0f, 0.5);
    const double with = whistle_band();
    if (car.engine_sound.turbo <= 0.0f) {
      EXPECT_EQ(voice.whistle_gain(), 0.0f) << car.name;
      continue;
    }
    ++turbos;
    std::printf("%-14s turbo %.2f: spool %.2f, whistle band %.2f%% of the sound without boost, %.2f%% with\n",
                car.name.c_str(), car.engine_sound.turbo, voice.spool(), 100 * without, 100 * with);
    EXPECT_GT(voice.spool(), 0.8f) << car.name;
    EXPECT_GT(voice.whistle_pitch(), pitch_early) << car.name << ": the whistle rises as it spools";
    EXPECT_GT(with, 5.0 * without) << car.name;
    EXPECT_GT(with, 0.02) << car.name << ": a tone heard over the engine";
    EXPECT_FALSE(voice.blew_off());
    hold(0.8f, 0.0f, kFrame);  // lift
    EXPECT_TRUE(voice.blew_off()) << car.name;
  }
  EXPECT_GE(turbos, 1) << "some car has a turbocharger";
}

// Braking hard from speed the note stays with the gearbox and the road: it falls as the
// car slows and steps up at each downshift, never down to idle while the car still rolls
// fast (locked wheels under braking once left it at idle at 80 km/h).
TEST(CarSound, UnderBrakingTheNoteFollowsTheGearbox) {
  Course course(Surface::asphalt);
  course.drive_up_to(30.0f);  // 108 km/h
  course.car->set_inputs(0, 0, 1, 0);
  const vehicle::CarData& spec = course.car->spec();
  int frames_fast = 0, downshifts = 0, last_gear = course.car->gear();
  for (int i = 0; i < 600 && course.car->speed() > 3.0f; ++i) {
    course.run(1);
    if (course.car->gear() < last_gear) ++downshifts;
    last_gear = course.car->gear();
    const float speed = course.car->speed();
    if (speed < 10.0f || course.car->gear() <= 0) continue;
    ++frames_fast;
    const float rpm = course.sound->voice()->rpm();
    // What the road speed turns the engine at in this gear.
    const float road = speed / spec.wheel_radius * spec.gears[size_t(course.car->gear() - 1)] * spec.final_drive *
                       60.0f / (2.0f * 3.14159265f);
    EXPECT_GT(rpm, std::min(road, spec.redline_rpm) * 0.9f) << "at " << speed * 3.6f << " km/h in gear " << course.car->gear();
    if (speed > 20.0f) {
      EXPECT_GT(rpm, spec.idle_rpm * 1.5f) << "at " << speed * 3.6f << " km/h";
    }
  }
  EXPECT_GT(frames_fast, 20);
  EXPECT_GE(downshifts, 1) << "the gearbox comes down as the car slows";
}
