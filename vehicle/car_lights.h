#pragma once
// The car's lamps: the tail lights shine brighter while the brakes are on, and the
// headlights, switched on after dark by whoever sets the scene, shine on their lenses and
// light the road ahead through a lamp in front of the car. Only reads the car: the lamps
// never change how it drives.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class MeshRenderer;
class PointLight;
}  // namespace engine

namespace vehicle {

class CarController;

class CarLights : public engine::Component {
 public:
  bool headlights = false;  // set by the scene: on after dark

  // The light each lamp adds to its lens, off and on.
  static constexpr glm::vec3 kBrakeGlow{0.75f, 0.06f, 0.03f};
  static constexpr glm::vec3 kTailGlow{0.25f, 0.02f, 0.01f};  // tail lights with the headlights
  static constexpr glm::vec3 kHeadGlow{0.45f, 0.42f, 0.34f};

  // The parts it drives (the car template wires them).
  void set_parts(engine::MeshRenderer& head, engine::MeshRenderer& tail, engine::PointLight& beam);

  bool braking() const { return braking_; }
  void late_update() override;

 private:
  engine::ComponentRef<engine::MeshRenderer> head_, tail_;
  engine::ComponentRef<engine::PointLight> beam_;
  engine::ComponentRef<CarController> car_;
  bool braking_ = false;
};

}  // namespace vehicle
