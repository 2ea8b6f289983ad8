#pragma once
// A car's body shell: a hull lofted through cross-sections along the car, each a
// six-sided ring (sill, waist, roof line), so each style gets its own silhouette: the
// van's long roof and windowless load bay, the SUV's upright tailgate, the military car's
// flat bonnet and upright screen, the sports car's long bonnet and fastback. The sills
// rise over the wheels in arches, so the tyres show under the body from any side, and
// the glasshouse leans in over the waist. Faces are flat-shaded, the low-poly look.
#include <vector>

#include "engine/render/mesh.h"
#include "vehicle/car_data.h"

namespace vehicle {

// One cross-section of the hull, at z along the car (car frame).
struct HullStation {
  float z = 0.0f;
  float sill = 0.0f;        // underside of the body
  float waist = 0.0f;       // where the flank ends and the shoulder or glass begins
  float top = 0.0f;         // roof line or bonnet
  float width = 0.0f;       // of the flank
  float top_width = 0.0f;   // of the roof or bonnet
};

// What the faces from a station to the next one are made of.
struct HullSpan {
  bool glass_sides = false;  // the side windows
  bool glass_top = false;    // windscreen or rear window
};

struct HullShape {
  std::vector<HullStation> stations;  // front to back
  std::vector<HullSpan> spans;        // one fewer than the stations
};

// The silhouette of the car's style, with arches over its wheels.
HullShape car_hull_shape(const CarData& spec);

// The shell's triangles: body colour on the panels, glass in the windows, dark under it.
engine::MeshData build_hull(const HullShape& shape, const glm::vec4& body, const glm::vec4& glass,
                            const glm::vec4& under);

}  // namespace vehicle
