#include "race/level/HazardLooks.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/mesh_builder.h"
#include "race/level/PatternMeshes.h"
#include "race/level/SceneryMeshes.h"

namespace levels {
namespace {

constexpr glm::vec4 kNearBlack{0.07f, 0.07f, 0.07f, 1.0f};
constexpr glm::vec4 kWhite{0.95f, 0.95f, 0.93f, 1.0f};
constexpr glm::vec4 kSignRed{0.86f, 0.09f, 0.07f, 1.0f};
constexpr glm::vec4 kLegGrey{0.32f, 0.33f, 0.35f, 1.0f};
constexpr glm::vec4 kCheckpointYellow{1.0f, 0.82f, 0.1f, 1.0f};

// What a zone of each look is tinted on its signs.
glm::vec4 reset_tint(ZoneLook look) {
  return look == ZoneLook::mud ? glm::vec4(1.0f, 0.55f, 0.12f, 1.0f) : glm::vec4(0.2f, 0.55f, 1.0f, 1.0f);
}

// Cells small enough for a pattern to read on a block, never more than about 40 a side.
float block_cell(glm::vec3 size) { return std::max(0.5f, std::max({size.x, size.y, size.z}) / 24.0f); }

glm::vec4 lighter(glm::vec4 c, float towards_white) {
  return glm::vec4(glm::mix(glm::vec3(c), glm::vec3(1.0f), towards_white), c.a);
}

}  // namespace

engine::MeshData obstacle_body(const Obstacle& o) {
  const float cell = block_cell(o.size);
  // A block that costs a life wears warning stripes; one that only glides wears bands.
  if (o.kind == ObstacleKind::moving) return pattern_box(o.size, cell, diagonal_stripes(o.color, kNearBlack, 1));
  return pattern_box(o.size, cell, bands(o.color, kWhite, 1));
}

engine::MeshData reset_zone_surface(glm::vec2 size, glm::vec4 color, ZoneLook look) {
  // Light diamonds on the water or the mud: a still surface of the same colour as the
  // ground around it (mud by a dirt verge, water under a blue sky's light) still shows.
  const glm::vec4 dot = lighter(color, look == ZoneLook::mud ? 0.7f : 0.75f);
  return pattern_plane(size, 1.0f, diamond_dots(color, dot, 1));
}

engine::MeshData reset_zone_frame(glm::vec2 size, ZoneLook look) {
  const glm::vec4 dash = look == ZoneLook::mud ? glm::vec4(0.98f, 0.86f, 0.3f, 1.0f) : kWhite;
  const float band = std::clamp(0.03f * std::min(size.x, size.y), 0.5f, 2.0f);
  const Pattern dashed = dashes(dash, kNearBlack, 2);
  engine::MeshData m;
  // Four strips, each with its length across its own x.
  for (int k = 0; k < 4; ++k) {
    const bool along_x = k < 2;
    const float length = along_x ? size.x : size.y;
    const float off = 0.5f * ((along_x ? size.y : size.x) - band) * (k % 2 ? 1.0f : -1.0f);
    engine::MeshData strip = pattern_plane({length, band}, band * 0.5f, dashed, 128);
    const glm::mat4 at = along_x ? glm::translate(glm::mat4(1.0f), {0.0f, 0.03f, off})
                                 : glm::translate(glm::mat4(1.0f), {off, 0.03f, 0.0f}) *
                                       glm::mat4_cast(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    engine::append(m, strip, at);
  }
  return m;
}

engine::MeshData deadly_zone_surface(glm::vec2 size, glm::vec4 color) {
  return pattern_plane(size, 1.0f, diagonal_stripes(color, kNearBlack, 2));
}

void add_reset_sign(engine::MeshData& glow, engine::MeshData& lit, glm::vec3 base, float yaw_degrees, ZoneLook look) {
  engine::append(lit, engine::make_box({0.12f, 1.5f, 0.12f}, kLegGrey), placed(base + glm::vec3(0, 0.75f, 0), yaw_degrees));
  // A diamond: a square board turned on its corner, in rings of white, the zone's tint
  // and near black towards its middle.
  const glm::vec4 tint = reset_tint(look);
  const Pattern rings = [tint](glm::vec2 uv, glm::ivec2 cells) {
    const float d = std::min({uv.x, uv.y, static_cast<float>(cells.x) - uv.x, static_cast<float>(cells.y) - uv.y});
    return d < 1.0f ? kWhite : d < 2.0f ? tint : kNearBlack;
  };
  const glm::mat4 at = placed(base + glm::vec3(0, 1.9f, 0), yaw_degrees) *
                       glm::mat4_cast(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
  engine::append(glow, pattern_board({0.9f, 0.9f}, 0.15f, rings), at);
}

void add_deadly_board(engine::MeshData& glow, engine::MeshData& lit, glm::vec3 base, float yaw_degrees) {
  for (float x : {-1.1f, 1.1f})
    engine::append(lit, engine::make_box({0.14f, 1.4f, 0.14f}, kLegGrey),
                   placed(base, yaw_degrees) * glm::translate(glm::mat4(1.0f), {x, 0.7f, 0.0f}));
  engine::append(glow, pattern_board({2.8f, 0.9f}, 0.15f, chevrons(kSignRed, kWhite, 2)),
                 placed(base, yaw_degrees) * glm::translate(glm::mat4(1.0f), {0.0f, 1.15f, 0.0f}));
}

void add_railing_hatch(engine::MeshData& glow, glm::vec3 centre, float yaw_degrees, float length) {
  engine::append(glow, pattern_board({length, 0.66f}, 0.165f, diagonal_stripes(kSignRed, kWhite, 2)),
                 placed(centre, yaw_degrees));
}

void add_checkpoint_post(engine::MeshData& glow, engine::MeshData& lit, glm::vec3 base, float yaw_degrees) {
  for (int k = 0; k < 4; ++k)
    engine::append(k % 2 ? lit : glow,
                   engine::make_box({0.3f, 0.5f, 0.3f}, k % 2 ? glm::vec4(0.1f, 0.1f, 0.1f, 1) : kCheckpointYellow),
                   placed(base + glm::vec3(0, 0.25f + 0.5f * static_cast<float>(k), 0), yaw_degrees));
  // A mast above the bands with a pennant that points down the road: no other post on a
  // course carries a flag.
  engine::append(lit, engine::make_box({0.07f, 1.2f, 0.07f}, kLegGrey), placed(base + glm::vec3(0, 2.6f, 0), yaw_degrees));
  engine::MeshData pennant;
  const glm::vec3 a(0, 3.2f, 0), b(0, 2.4f, 0), tip(0, 2.8f, 1.4f);
  for (int side : {1, -1}) {
    const glm::vec3 n(static_cast<float>(side), 0, 0);
    const auto first = static_cast<uint32_t>(pennant.vertices.size());
    for (const glm::vec3& p : {a, b, tip}) pennant.vertices.push_back({p + n * 0.01f, n, kCheckpointYellow});
    // Counter-clockwise seen from the side its normal points to.
    if (side > 0)
      pennant.indices.insert(pennant.indices.end(), {first, first + 2, first + 1});
    else
      pennant.indices.insert(pennant.indices.end(), {first, first + 1, first + 2});
  }
  engine::append(glow, pennant, placed(base, yaw_degrees));
}

engine::MeshData finish_post(glm::vec3 size) {
  return pattern_box(size, size.x * 0.5f, checks(kNearBlack, kWhite, 1));
}

}  // namespace levels
