#pragma once
// How each kind of hazard, the checkpoints and the finish look: each has a pattern and a
// shape of its own as well as its colour, so that a player who cannot tell red from green
// (or blue from yellow) still tells them from the road, the scenery and each other.
//
//   moving block      diagonal warning stripes, its colour and near black
//   gliding block     level bands, its colour and white
//   reset zone        a dashed frame round a field of small diamonds; diamond signs
//   deadly zone       hatched stripes; red and white chevron boards on posts, hatched
//                     panels along the railings of a bridge over it
//   checkpoint        black and yellow banded posts, each with a pennant on a mast
//   finish            chequered: banner, posts and the line across the road
#include <glm/glm.hpp>

#include "engine/render/mesh.h"
#include "race/level/Level.h"

namespace levels {

// A block in its own frame, centred: the lit body with its pattern.
engine::MeshData obstacle_body(const Obstacle& o);

// A zone's surface (water, mud, the river at the bottom of a drop): a rectangle in the
// x-z plane facing +y, `size` across and along, in `color` with the zone kind's pattern.
engine::MeshData reset_zone_surface(glm::vec2 size, glm::vec4 color, ZoneLook look);
// The dashed frame round a reset zone's surface of `size`, in the surface's frame, a
// little above it: reflective paint, drawn at full colour.
engine::MeshData reset_zone_frame(glm::vec2 size, ZoneLook look);
engine::MeshData deadly_zone_surface(glm::vec2 size, glm::vec4 color);

// Signs standing at `base` (on the ground) turned by `yaw_degrees`, reflective: they go
// into the mesh drawn at full colour. A reset zone's is a diamond, a deadly zone's a wide
// board of chevrons on two legs.
void add_reset_sign(engine::MeshData& glow, engine::MeshData& lit, glm::vec3 base, float yaw_degrees, ZoneLook look);
void add_deadly_board(engine::MeshData& glow, engine::MeshData& lit, glm::vec3 base, float yaw_degrees);
// A hatched panel `length` metres long hung on a railing's road side at `centre`.
void add_railing_hatch(engine::MeshData& glow, glm::vec3 centre, float yaw_degrees, float length);

// A checkpoint post standing at `base`, turned to the road's heading: black and yellow
// bands, a mast and a pennant pointing down the road. The yellow bands shine.
void add_checkpoint_post(engine::MeshData& glow, engine::MeshData& lit, glm::vec3 base, float yaw_degrees);

// A chequered post of the finish arch, centred.
engine::MeshData finish_post(glm::vec3 size);

}  // namespace levels
