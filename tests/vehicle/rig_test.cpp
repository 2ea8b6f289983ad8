// What is built around the car: the templates' objects, the model's wheels, keyboard
// driving through the real input service, the camera rig, and the car data file.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "vehicle/camera_controller.h"
#include "vehicle/car_pause.h"
#include "vehicle/engine_sound.h"
#include "vehicle_fixture.h"

using namespace vehicle_test;
using vehicle::CameraController;
using vehicle::CameraMode;
using vehicle::CarController;

// The car is built through Track::spawn, which instantiates the template at that index, switches
// the keyboard component off and runs 30 frames. StandardInput is therefore still found here, only
// disabled.
TEST(Templates, CarCarriesEverythingTheRaceUses) {
  Track track;
  CarController& car = track.spawn(2);
  engine::GameObject& o = car.object();
  EXPECT_EQ(o.tag(), "Player");
  EXPECT_EQ(o.name(), "Military Car");
  EXPECT_NE(o.get<engine::RigidBody>(), nullptr);
  EXPECT_NE(o.get<engine::Collider>(), nullptr);
  EXPECT_NE(o.get<vehicle::EngineSound>(), nullptr);
  EXPECT_NE(o.get<vehicle::CarPause>(), nullptr);
  EXPECT_NE(o.get<vehicle::StandardInput>(), nullptr);
  EXPECT_EQ(track.engine.world.find_with_tag("Player"), &o);
  // Only direct children of the car are counted, so the parts must hang straight below it: four
  // body parts and four wheels make the 8 expected.
  int renderers = 0;
  for (engine::Transform* c : o.transform().children())
    if (auto* r = c->object().get<engine::MeshRenderer>()) {
      ++renderers;
      // Fatal, because the next line dereferences the mesh.
      ASSERT_TRUE(r->mesh);
      EXPECT_GE(r->mesh->triangle_count(), 10u) << c->object().name();
    }
  EXPECT_EQ(renderers, 8) << "body, shade, head and tail lights and four wheels";
  EXPECT_EQ(vehicle::car_templates().size(), 4u);
}

TEST(Templates, ModelsDifferPerCar) {
  std::vector<size_t> triangles;
  // A new Track per car keeps one car in each world, so the lookup of "Body" by name can only find
  // the model being measured.
  for (int i = 0; i < 4; ++i) {
    Track track;
    CarController& car = track.spawn(i);
    auto* body = track.engine.world.find("Body")->get<engine::MeshRenderer>();
    triangles.push_back(body->mesh->triangle_count());
    const engine::Bounds b = engine::compute_bounds(*body->mesh);
    EXPECT_NEAR(b.max.z - b.min.z, car.spec().body_size.z, 0.8f) << "the model is the car's length";
    EXPECT_GT(b.min.y, -0.01f) << "nothing below the ground";
  }
  // std::unique drops only neighbouring duplicates, so the counts must be sorted first. It returns
  // the old end only when all four counts differ.
  std::sort(triangles.begin(), triangles.end());
  EXPECT_EQ(std::unique(triangles.begin(), triangles.end()), triangles.end())
      << "each style has its own details";
}

TEST(Wheels, SpinWithTheMotionAndTheFrontOnesSteer) {
  Track track;
  CarController& car = track.spawn(0);
  engine::GameObject* front = track.engine.world.find("Wheel Front Right");
  engine::GameObject* rear = track.engine.world.find("Wheel Rear Right");
  ASSERT_TRUE(front && rear);
  // The track lies at y = 0, so the height of the wheel's centre less its radius is the gap under
  // the tyre.
  EXPECT_LT(rear->transform().position().y - car.spec().wheel_radius, 0.03f)
      << "the wheel stands on the ground";

  car.set_inputs(1, 0, 0, 0);  // full lock at a standstill
  track.run(30);
  const glm::vec3 front_axis = front->transform().rotation() * glm::vec3(1, 0, 0);
  const glm::vec3 car_right = car.object().transform().right();
  // The wheel's own x axis is its axle, which spinning leaves unchanged. The angle between the
  // axle and the car's right side is therefore the steering angle alone.
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(front_axis, car_right))),
              car.spec().max_steer_degrees, 1.0f);
  // A rear axle must stay in line with the car: a dot product of 0.9999 allows less than one
  // degree.
  EXPECT_GT(glm::dot(rear->transform().rotation() * glm::vec3(1, 0, 0), car_right), 0.9999f);

  car.set_inputs(0, 1, 0, 0);
  track.run(60);
  const glm::vec3 before = rear->transform().rotation() * glm::vec3(0, 1, 0);
  const glm::vec3 from = car.object().transform().position();
  // Three frames are 0.05 s, kept short because acos only gives 0 to pi: a real turn of 4 rad
  // would read as 2.28.
  track.run(3);
  const glm::vec3 after = rear->transform().rotation() * glm::vec3(0, 1, 0);
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN, hence
  // the clamp.
  const float turned = std::acos(std::clamp(glm::dot(before, after), -1.0f, 1.0f));
  const float rolled = glm::distance(car.object().transform().position(), from);
  ASSERT_GT(rolled, 0.1f);
  // Rolling without slip turns a wheel by distance over radius: 0.21 m on a 0.35 m wheel, for
  // example, is 0.6 rad.
  EXPECT_NEAR(turned, rolled / car.spec().wheel_radius, 0.1f) << "turns as it rolls";
  const glm::vec3 forward = car.object().transform().forward();
  EXPECT_GT(glm::dot(after - before, forward), 0.0f) << "the top of the wheel moves forward";
}

TEST(KeyboardDriving, DrivesThroughTheInputAxesUntilDisabled) {
  Track track;
  engine::Input input;
  input.attach(track.engine);
  // Instantiated directly and not with Track::spawn, which would disable StandardInput, the very
  // component under test. The 30 frames below let the car settle as spawn would.
  engine::GameObject& o =
      track.engine.world.instantiate(vehicle::car_templates()[0], {0, 0, 0}, glm::quat(1, 0, 0, 0));
  auto& car = *o.get<CarController>();
  track.run(30);

  input.key_down(engine::Key::up);
  input.key_down(engine::Key::right);
  track.run(120);
  EXPECT_GT(car.speed(), 3.0f) << "Up accelerates";
  EXPECT_GT(Track::heading(car), 5.0f) << "Right steers right";
  input.key_up(engine::Key::right);
  input.key_up(engine::Key::up);

  input.key_down(engine::Key::down);
  // Four seconds, since the car must first lose its forward speed before it can reverse; a
  // negative speed means it is moving backwards.
  track.run(240);
  EXPECT_LT(car.speed(), -0.5f) << "Down brakes, then backs up once stopped";
  input.key_up(engine::Key::down);

  // The order matters: with the component off, the inputs set next are not overwritten, even
  // though Down is then held for 30 frames.
  o.get<vehicle::StandardInput>()->enabled = false;  // the race drives now
  car.set_inputs(0, 1, 0, 0);
  input.key_down(engine::Key::down);
  track.run(30);
  EXPECT_EQ(car.inputs().throttle, 1.0f) << "the keyboard no longer reaches the car";
  input.detach();
}

// Each test gets a fresh track, car and camera rig. The world inside the track owns the objects,
// so the two pointers are valid only while those objects live there.
class CameraRig : public ::testing::Test {
 protected:
  CameraRig() {
    car = &track.spawn(1);
    engine::GameObject& rig = track.engine.world.instantiate(
        vehicle::camera_rig_template(), car->object().transform().position() + glm::vec3(0, 4, 0),
        glm::quat(1, 0, 0, 0));
    camera = rig.get<CameraController>();
    camera->set_target(car->object());
    // Two frames let the rig take up its place behind the new target before a test measures
    // anything.
    track.run(2);
  }
  glm::vec3 eye() const { return camera->object().transform().position(); }
  glm::vec3 car_at() const { return car->object().transform().position(); }

  Track track;
  CarController* car = nullptr;
  CameraController* camera = nullptr;
};

TEST_F(CameraRig, CyclesThroughFourDistinctViewsAndWraps) {
  ASSERT_NE(engine::find_active_camera(track.engine.world), nullptr);
  EXPECT_EQ(camera->camera_mode(), CameraMode::chase);
  // Taken once for the whole test, which holds because the car gets no inputs and stands still.
  const glm::vec3 fwd = car->object().transform().forward();
  struct Seen {
    CameraMode mode;
    glm::vec3 offset;
  };
  std::vector<Seen> seen;
  for (int i = 0; i < CameraController::mode_count; ++i) {
    // Half a second for the view to settle after each switch, so that the recorded offset is that
    // of the view and not of the move towards it.
    track.run(30);
    seen.push_back({camera->camera_mode(), eye() - car_at()});
    camera->next_camera_mode();
  }
  EXPECT_EQ(camera->camera_mode(), CameraMode::chase) << "wraps after the last view";
  ASSERT_EQ(seen[1].mode, CameraMode::far_chase);
  ASSERT_EQ(seen[2].mode, CameraMode::hood);
  ASSERT_EQ(seen[3].mode, CameraMode::overhead);
  // The dot product with the forward direction is the signed distance along the car, negative
  // behind it. If chase sits at -6 m, far chase must be below -9 m.
  EXPECT_LT(glm::dot(seen[0].offset, fwd), -4.0f) << "chase: behind";
  EXPECT_LT(glm::dot(seen[1].offset, fwd), glm::dot(seen[0].offset, fwd) - 3.0f)
      << "far chase: further back";
  EXPECT_GT(seen[1].offset.y, seen[0].offset.y);
  EXPECT_LT(glm::length(seen[2].offset), 2.5f) << "hood: on the car";
  EXPECT_GT(seen[3].offset.y, 12.0f) << "overhead: high above";
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) EXPECT_GT(glm::distance(seen[i].offset, seen[j].offset), 1.0f);

  // Every view looks toward the car or along it.
  for (int i = 0; i < CameraController::mode_count; ++i) {
    track.run(10);
    const glm::vec3 look = camera->object().transform().forward();
    // The aim is measured to a point 1 m above the car's origin; 0.9 allows about 26 degrees off
    // it. The hood camera sits on the car, where that direction means little, so it is compared
    // with the car's heading instead.
    const glm::vec3 to_car = car_at() + glm::vec3(0, 1, 0) - eye();
    if (camera->camera_mode() == CameraMode::hood)
      EXPECT_GT(glm::dot(look, fwd), 0.99f);
    else
      EXPECT_GT(glm::dot(look, glm::normalize(to_car)), 0.9f) << int(camera->camera_mode());
    camera->next_camera_mode();
  }
}

// Upright the behind views rise and look further ahead (the view is taller than wide);
// square and landscape screens see the car as they always did.
TEST_F(CameraRig, BehindViewsRiseOnAnUprightScreenOnly) {
  engine::Device device(track.engine);
  // No frame runs between measurements, so the car cannot move and the offsets may be compared
  // exactly. Setting chase again while already in chase must still place the camera anew for the
  // new screen size.
  auto chase_from = [&](int w, int h) {
    device.set_headless_screen_size(w, h);
    camera->set_camera_mode(CameraMode::chase);  // snaps to the view
    return eye() - car_at();
  };
  const glm::vec3 design = chase_from(1024, 768);
  EXPECT_EQ(chase_from(3840, 768), design);
  // A square screen is the limit case: it still counts as not upright and gets the unchanged view.
  EXPECT_EQ(chase_from(800, 800), design);
  const glm::vec3 phone = chase_from(720, 1280);
  // The rise is 6 m times the share by which the width falls short of the height: 1 - 720/1280 =
  // 0.4375, so 2.625 m. It shrinks to nothing as the screen becomes square.
  EXPECT_NEAR(phone.y - design.y, 6.0f * (1.0f - 720.0f / 1280.0f), 0.01f) << "higher";
  const glm::vec3 fwd = car->object().transform().forward();
  EXPECT_LT(glm::dot(phone, fwd), glm::dot(design, fwd) - 0.5f) << "a little further back";
  const glm::vec3 look = camera->object().transform().forward();
  EXPECT_LT(look.y, -0.3f) << "looking down the road ahead";
  camera->set_camera_mode(CameraMode::overhead);
  const glm::vec3 overhead_phone = eye() - car_at();
  device.set_headless_screen_size(1024, 768);
  camera->set_camera_mode(CameraMode::overhead);
  EXPECT_EQ(eye() - car_at(), overhead_phone) << "the overhead view stays";
}

// Frames last 1/60 s but physics steps 0.02 s, so about one frame in six sees no step and the car
// stands still in it. A camera copying the car's position would show that as a stutter.
TEST_F(CameraRig, FollowsWithoutTheBeatOfPhysicsAndFrames) {
  car->set_inputs(0, 1, 0, 0);
  track.run(120);
  car->set_inputs(0, 0, 0, 0);  // coasting: nearly constant speed
  track.run(10);
  std::vector<float> car_steps, eye_steps;
  glm::vec3 last_car = car_at(), last_eye = eye();
  for (int f = 0; f < 60; ++f) {
    track.run(1);
    car_steps.push_back(glm::distance(car_at(), last_car));
    eye_steps.push_back(glm::distance(eye(), last_eye));
    last_car = car_at();
    last_eye = eye();
  }
  auto spread = [](const std::vector<float>& v) {
    auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return *hi - *lo;
  };
  // The mean distance per frame: at 12 m/s it is 0.2 m, so the car's steps must vary by over 0.1 m
  // and the camera's by under 0.014 m.
  const float mean = car->speed() * float(kFrame);
  // Fatal, because a smooth camera proves something only if the car's own motion is uneven.
  ASSERT_GT(spread(car_steps), mean * 0.5f) << "the car itself moves in physics steps";
  EXPECT_LT(spread(eye_steps), mean * 0.07f) << "the camera glides";
  const glm::vec3 offset = eye() - car_at();
  EXPECT_LT(glm::dot(offset, car->object().transform().forward()), -4.0f) << "still behind";
}

TEST_F(CameraRig, JumpsAlongWhenTheCarIsPutBackFarAway) {
  track.run(30);
  const glm::vec3 offset = eye() - car_at();
  // The car started at z = -1000, so this is a jump of over 1300 m. Its rotation is untouched,
  // which keeps the old offset comparable after a single frame.
  car->body()->set_position({200, 0, 300});  // back to a checkpoint across the level
  track.run(1);
  EXPECT_LT(glm::distance(eye() - car_at(), offset), 0.5f) << "no long flight across the level";
}

TEST_F(CameraRig, LosingTheTargetLeavesTheCameraWhereItIs) {
  // The fixture's car pointer dangles once the frame below has run, so the rest of the test must
  // use neither car nor car_at().
  track.engine.world.destroy(car->object());
  track.run(1);  // gone at the end of this frame
  const glm::vec3 was = eye();
  track.run(5);
  EXPECT_EQ(camera->target(), nullptr);
  EXPECT_EQ(eye(), was);
  camera->next_camera_mode();  // still switches
  EXPECT_EQ(camera->camera_mode(), CameraMode::far_chase);
}

// Faults in the car data are named with the file and the field; the field keeps its default.
TEST(CarData, FaultsAreReportedByFieldAndKeepTheDefault) {
  // The process id keeps test processes running at the same time from sharing a file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("cars_" + std::to_string(::getpid()) + ".json");
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is loaded.
  std::ofstream(file) << R"({"cars": [
    {"name": "A", "mass": "heavy", "drive": "rear", "grip": 99, "gears": [3, 4], "colour": 1},
    {"name": "B", "mass": 900, "torque_curve": [[1000, 100], [900, 120]], "shift_up_rpm": 9000}
  ]})";
  std::vector<std::string> lines;
  // The sink holds a reference to lines, so the old sink must be put back before lines goes out of
  // scope.
  auto old = engine::Log::set_sink(
      [&](engine::LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
  auto cars = vehicle::load_car_data(file);
  engine::Log::set_sink(old);
  std::filesystem::remove(file);

  const vehicle::CarData defaults;
  ASSERT_EQ(cars.size(), 2u);
  EXPECT_EQ(cars[0].name, "A");
  EXPECT_EQ(cars[0].mass, defaults.mass);
  EXPECT_EQ(cars[0].drive, vehicle::Drive::rear) << "good fields are still read";
  EXPECT_EQ(cars[0].grip, defaults.grip);
  EXPECT_EQ(cars[0].gears, defaults.gears);
  EXPECT_EQ(cars[1].mass, 900.0f);
  EXPECT_EQ(cars[1].torque_curve, defaults.torque_curve);
  EXPECT_LE(cars[1].shift_up_rpm, cars[1].redline_rpm);
  // The last entry names the car and not a field, because a shift speed is judged against the
  // car's other values.
  for (const char* field : {"cars[0].mass", "cars[0].grip", "cars[0].gears", "cars[0].colour",
                            "cars[1].torque_curve", "cars[1]: needs shift_down_rpm"}) {
    bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(file.string()) != std::string::npos && l.find(field) != std::string::npos;
    });
    EXPECT_TRUE(found) << "no line names " << field;
  }

  // The file is gone by now, so the same path serves as the missing file. Clearing the lines makes
  // the count below cover this second load alone.
  lines.clear();
  old = engine::Log::set_sink(
      [&](engine::LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
  EXPECT_TRUE(vehicle::load_car_data(file).empty()) << "a missing file gives no cars";
  engine::Log::set_sink(old);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("cannot be read"), std::string::npos);
}

// Numbers past float range in the car data (a torque of 4.6e46, a ratio of 1e300) would
// become infinite forces: they are faults like any other and the defaults stay.
TEST(CarData, NumbersBeyondFloatRangeAreFaults) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("cars_big_" + std::to_string(::getpid()) + ".json");
  // A float ends near 3.4e38 while a double holds all these numbers, so they must be caught before
  // narrowing. One bad point, as in A's curve, rejects the whole curve.
  std::ofstream(file) << R"({"cars": [
    {"name": "A", "torque_curve": [[1500, 300], [3000, 4.6e46]], "gears": [1e300, 2], "mass": 1e300},
    {"name": "B", "torque_curve": [[1e39, 300]], "final_drive": -1e39}
  ]})";
  auto old = engine::Log::set_sink([](engine::LogLevel, std::string_view, std::string_view) {});
  auto cars = vehicle::load_car_data(file);
  engine::Log::set_sink(old);
  std::filesystem::remove(file);
  const vehicle::CarData defaults;
  ASSERT_EQ(cars.size(), 2u);
  // Both cars can share these checks, since a field that a car leaves out has its default as well.
  for (const vehicle::CarData& car : cars) {
    EXPECT_EQ(car.torque_curve, defaults.torque_curve);
    EXPECT_TRUE(std::isfinite(car.max_engine_torque()));
    EXPECT_EQ(car.mass, defaults.mass);
    EXPECT_EQ(car.final_drive, defaults.final_drive);
  }
  EXPECT_EQ(cars[0].gears, defaults.gears);
}
