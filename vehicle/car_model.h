#pragma once
// The cars' looks, built from the mesh builders: a body, a cabin with its windows,
// bumpers, head and tail lights and the details of each style (the van's tall box, the
// SUV's roof rails, the military car's bull bar and spare wheel, the sports car's wing),
// and wheels with a tread, a hub and spokes so their turning shows.
#include <memory>

#include "engine/render/mesh.h"
#include "vehicle/car_data.h"

namespace vehicle {

struct CarModel {
  std::shared_ptr<const engine::MeshData> body;    // everything lit, in the car frame
  std::shared_ptr<const engine::MeshData> lights;  // head and tail lights, drawn unlit
  // A wheel centred on its hub, axis along x; the hub face looks toward +x (right side)
  // or -x (left side).
  std::shared_ptr<const engine::MeshData> wheel_right;
  std::shared_ptr<const engine::MeshData> wheel_left;
};

CarModel build_car_model(const CarData& spec);

}  // namespace vehicle
