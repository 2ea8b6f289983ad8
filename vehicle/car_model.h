#pragma once
// The cars' looks, built from the mesh builders: each style's own hull (see car_body.h)
// with its glass, bumpers, grille, mirrors, head and tail lights and the details of each
// style (the van's stripe and rear doors, the SUV's roof rails and skid plate, the
// military car's bull bar, spare wheel and jerry cans, the sports car's stripe and wing),
// and wheels with a tread, a hub and spokes so their turning shows.
#include <memory>

#include "engine/render/mesh.h"
#include "vehicle/car_data.h"

namespace vehicle {

struct CarModel {
  std::shared_ptr<const engine::MeshData> body;         // everything lit, in the car frame
  std::shared_ptr<const engine::MeshData> head_lights;  // drawn unlit: their lenses
  std::shared_ptr<const engine::MeshData> tail_lights;  // (CarLights makes them shine)
  // A soft dark patch on the ground under the car, drawn see-through and unlit: the shade
  // the body keeps from the sky, so the car sits on the road even where no sun shadow is
  // drawn.
  std::shared_ptr<const engine::MeshData> ground_shade;
  // A wheel centred on its hub, axis along x; the hub face looks toward +x (right side)
  // or -x (left side).
  std::shared_ptr<const engine::MeshData> wheel_right;
  std::shared_ptr<const engine::MeshData> wheel_left;
};

CarModel build_car_model(const CarData& spec);

// The lenses' colours when the lamps are off; CarLights adds their light on top.
inline constexpr glm::vec3 kHeadLensColor{0.62f, 0.63f, 0.6f};
inline constexpr glm::vec3 kTailLensColor{0.42f, 0.04f, 0.04f};

}  // namespace vehicle
