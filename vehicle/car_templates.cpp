#include "vehicle/car_templates.h"

#include <memory>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "vehicle/camera_controller.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_lights.h"
#include "vehicle/car_model.h"
#include "vehicle/car_pause.h"
#include "vehicle/engine_sound.h"
#include "vehicle/standard_input.h"
#include "vehicle/wheel_spray.h"

namespace vehicle {

namespace {

// The car's shell slides on the ground when it lies on its side or roof.
constexpr float kShellFriction = 0.4f;
// Paint lit round its shaded side (the sky and the road light a car from every side), so
// the van's orange stays orange on the flank turned from the sun.
constexpr float kPaintWrap = 0.8f;
// The headlights' beam: from just ahead of the nose, at the lamps' height, a cone of this
// half angle a little down onto the road, reaching this far.
constexpr float kBeamAhead = 0.3f;
constexpr float kBeamHeight = 0.5f;  // over the car's origin, which rides 0.4 m over the road
constexpr float kBeamReach = 55.0f;
constexpr float kBeamHalfAngle = 0.45f;  // radians

// The child starts at the parent's own pose; a caller wanting an offset sets local_position
// afterwards, as the wheels do.
engine::GameObject& child(engine::World& world, engine::GameObject& parent, const char* name) {
  engine::GameObject& o =
      world.create(name, parent.transform().position(), parent.transform().rotation());
  o.transform().set_parent(&parent.transform());
  return o;
}

}  // namespace

engine::ObjectTemplate car_template(const CarData& spec) {
  // The meshes are built once per template and shared by every car made from it.
  auto model = std::make_shared<const CarModel>(build_car_model(spec));
  return [spec, model](engine::World& world, const glm::vec3& position,
                       const glm::quat& rotation) -> engine::GameObject& {
    engine::GameObject& car = world.create(spec.name, position, rotation);
    car.set_tag("Player");
    car.add<engine::RigidBody>(spec.mass);
    const glm::vec3 bs = spec.body_size, cs = spec.cabin_size;
    auto& shell = car.add<engine::Collider>();
    shell.set_box(bs, {0, spec.ground_clearance + bs.y * 0.5f, 0});
    shell.friction = kShellFriction;
    if (cs.x > 0 && cs.y > 0 && cs.z > 0) {
      auto& cabin = car.add<engine::Collider>();
      cabin.set_box(cs, {0, spec.ground_clearance + bs.y + cs.y * 0.5f, spec.cabin_z});
      cabin.friction = kShellFriction;
    }
    auto& controller = car.add<CarController>(spec);
    car.add<EngineSound>();
    car.add<CarPause>();
    car.add<StandardInput>();
    car.add<WheelSpray>();

    auto& body = child(world, car, "Body").add<engine::MeshRenderer>();
    body.mesh = model->body;
    body.wrap = kPaintWrap;
    auto lamp = [&](const char* name, const std::shared_ptr<const engine::MeshData>& mesh) -> engine::MeshRenderer& {
      auto& r = child(world, car, name).add<engine::MeshRenderer>();
      r.mesh = mesh;
      r.unlit = true;
      r.cast_shadows = false;
      return r;
    };
    auto& shade = lamp("Ground Shade", model->ground_shade);
    shade.tint = glm::vec4(1.0f, 1.0f, 1.0f, 0.99f);  // see-through: drawn with the blended ones
    auto& head = lamp("Head Lights", model->head_lights);
    auto& tail = lamp("Tail Lights", model->tail_lights);
    // The headlights' light on the road: a beam from the nose, off until dark.
    auto& beam = child(world, car, "Headlamp").add<engine::PointLight>();
    beam.offset = {0.0f, kBeamHeight, spec.body_size.z * 0.5f + kBeamAhead};
    beam.aim = glm::normalize(glm::vec3(0.0f, -0.07f, 1.0f));
    beam.cone_cos = std::cos(kBeamHalfAngle);
    beam.range = kBeamReach;
    beam.color = {1.0f, 0.93f, 0.78f};
    beam.intensity = 3.2f;
    beam.enabled = false;
    car.add<CarLights>().set_parts(head, tail, beam);
    static const char* const kWheelNames[CarController::wheel_count] = {
        "Wheel Front Left", "Wheel Front Right", "Wheel Rear Left", "Wheel Rear Right"};
    for (int i = 0; i < CarController::wheel_count; ++i) {
      engine::GameObject& w = child(world, car, kWheelNames[i]);
      const CarController::Wheel& info = controller.wheel(i);
      w.transform().local_position = info.mount - glm::vec3(0, spec.suspension_length, 0);
      w.add<engine::MeshRenderer>().mesh = info.left ? model->wheel_left : model->wheel_right;
      controller.set_wheel_visual(i, w);
    }
    return car;
  };
}

std::vector<engine::ObjectTemplate> car_templates() {
  std::vector<engine::ObjectTemplate> out;
  // Keeps the list's order, so a car number indexes both lists. Every call builds all the meshes
  // again, so keep the result.
  for (const CarData& spec : car_data_list()) out.push_back(car_template(spec));
  return out;
}

engine::ObjectTemplate camera_rig_template() {
  return [](engine::World& world, const glm::vec3& position,
            const glm::quat& rotation) -> engine::GameObject& {
    engine::GameObject& rig = world.create("Camera Rig", position, rotation);
    rig.add<CameraController>();
    engine::GameObject& cam = child(world, rig, "Main Camera");
    cam.set_tag("MainCamera");
    auto& camera = cam.add<engine::Camera>();
    camera.min_horizontal_fov_degrees = kLeastHorizontalFov;
    camera.max_horizontal_fov_degrees = kMostHorizontalFov;
    return rig;
  };
}

}  // namespace vehicle
