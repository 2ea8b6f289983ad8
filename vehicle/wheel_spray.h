#pragma once
// Dust, dirt, snow or spray thrown up behind the wheels, by the surface each one rolls or
// slides on (vehicle/surface.h): none on asphalt and kerbs, more the faster the wheel goes
// and the more it slides. The puffs are a fixed set of small translucent shapes made when
// the car starts, reused as they fade, so a race frame makes nothing new. They belong to
// the scene and go with it.
#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "vehicle/surface.h"

namespace engine {
class MeshRenderer;
}

namespace vehicle {

class WheelSpray : public engine::Component {
 public:
  static constexpr int kPuffs = 48;

  void on_start() override;
  void update() override;

  // Puffs in the air now, and the surface of the last one thrown (tests, tools).
  int live_puffs() const;
  Surface last_surface() const { return last_surface_; }

 private:
  struct Puff {
    engine::ObjectRef object;
    engine::MeshRenderer* renderer = nullptr;  // the object's, kept while it is there
    glm::vec3 position{0.0f}, velocity{0.0f};
    float age = 0.0f, life = 0.0f, size = 0.0f, alpha = 0.0f;
    float fall = 0.0f;  // share of gravity: water drops fall, dust hangs
    bool live = false;
  };
  void throw_puff(const glm::vec3& at, const glm::vec3& car_velocity, Surface surface);
  float random01();

  std::array<Puff, kPuffs> puffs_{};
  std::array<float, 4> due_{};  // puffs owed per wheel, carried between frames
  int next_ = 0;
  uint32_t seed_ = 12345u;
  Surface last_surface_ = Surface::asphalt;
};

}  // namespace vehicle
