#include "race/level/LevelGeometry.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "race/level/LevelParser.h"
#include "engine/render/mesh_builder.h"

namespace levels {
namespace {

constexpr float kPi = 3.14159265358979f;

glm::mat4 at(const glm::vec3& p, float yaw_degrees = 0.0f, const glm::vec3& scale = glm::vec3(1.0f)) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
  m = glm::rotate(m, glm::radians(yaw_degrees), glm::vec3(0, 1, 0));
  return glm::scale(m, scale);
}

// A vertical cylinder (the engine's runs along x).
engine::MeshData upright_cylinder(float radius, float height, int segments, glm::vec4 color) {
  engine::MeshData c = engine::make_cylinder(radius, height, segments, color);
  engine::MeshData out;
  engine::append(out, c, glm::rotate(glm::mat4(1.0f), kPi * 0.5f, glm::vec3(0, 0, 1)));
  return out;
}

// A cone standing on the origin, tip up.
engine::MeshData cone(float radius, float height, int segments, glm::vec4 color) {
  engine::MeshData m;
  float slope = radius / height;
  for (int i = 0; i < segments; ++i) {
    float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    float am = 0.5f * (a0 + a1);
    glm::vec3 p0(radius * std::sin(a0), 0, radius * std::cos(a0));
    glm::vec3 p1(radius * std::sin(a1), 0, radius * std::cos(a1));
    glm::vec3 tip(0, height, 0);
    glm::vec3 n = glm::normalize(glm::vec3(std::sin(am), slope, std::cos(am)));
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({p0, n, color});
    m.vertices.push_back({p1, n, color});
    m.vertices.push_back({tip, n, color});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    uint32_t b2 = static_cast<uint32_t>(m.vertices.size());
    glm::vec3 down(0, -1, 0);
    m.vertices.push_back({p0, down, color});
    m.vertices.push_back({glm::vec3(0), down, color});
    m.vertices.push_back({p1, down, color});
    m.indices.insert(m.indices.end(), {b2, b2 + 1, b2 + 2});
  }
  return m;
}

glm::vec4 shade(glm::vec4 c, float f) { return glm::vec4(glm::vec3(c) * f, c.a); }

float hash01(float x, float z) {
  float h = std::sin(x * 12.9898f + z * 78.233f) * 43758.5453f;
  return h - std::floor(h);
}

std::vector<glm::vec3> positions_of(const engine::MeshData& m) {
  std::vector<glm::vec3> p;
  p.reserve(m.vertices.size());
  for (const engine::Vertex& v : m.vertices) p.push_back(v.position);
  return p;
}

PhysicsMeshPtr collision_of(const engine::MeshData& m, const std::vector<uint8_t>& surfaces = {}) {
  if (m.indices.empty()) return nullptr;
  return engine::PhysicsMesh::build(positions_of(m), m.indices, surfaces);
}

glm::vec3 face_middle(const engine::MeshData& m, size_t face) {
  return (m.vertices[m.indices[face * 3]].position + m.vertices[m.indices[face * 3 + 1]].position +
          m.vertices[m.indices[face * 3 + 2]].position) /
         3.0f;
}

// How a patch of ground of each kind looks from the driver's seat.
glm::vec4 ground_color(vehicle::Surface s, glm::vec4 fallback) {
  switch (s) {
    case vehicle::Surface::sand: return {0.80f, 0.70f, 0.46f, 1.0f};
    case vehicle::Surface::mud: return {0.33f, 0.24f, 0.14f, 1.0f};
    case vehicle::Surface::snow: return {0.90f, 0.92f, 0.96f, 1.0f};
    case vehicle::Surface::water: return {0.22f, 0.40f, 0.55f, 1.0f};
    case vehicle::Surface::gravel: return {0.52f, 0.49f, 0.43f, 1.0f};
    case vehicle::Surface::grass: return {0.30f, 0.50f, 0.22f, 1.0f};
    default: return fallback;
  }
}

// The last ground patch that holds (x, z), if any.
const Ground* patch_at(const Level& level, glm::vec2 xz) {
  for (auto it = level.grounds.rbegin(); it != level.grounds.rend(); ++it)
    if (it->contains(xz)) return &*it;
  return nullptr;
}

// --- ground -------------------------------------------------------------------------------
void make_terrain(LevelGeometry& g) {
  const Terrain& t = g.level.terrain;
  const TerrainGrid& grid = g.grid;
  if (grid.empty()) return;
  engine::HeightField field;
  field.columns = grid.columns;
  field.rows = grid.rows;
  field.cell_size = grid.cell;
  field.origin = glm::vec3(grid.origin.x, 0.0f, grid.origin.y);
  field.heights = grid.heights;
  float lo = *std::min_element(grid.heights.begin(), grid.heights.end());
  float hi = *std::max_element(grid.heights.begin(), grid.heights.end());
  g.lowest_ground = lo;
  float road_level = g.path.empty() ? 0.0f : g.path.samples().front().position.y;
  field.colors.resize(grid.heights.size());
  for (int r = 0; r < grid.rows; ++r)
    for (int c = 0; c < grid.columns; ++c) {
      size_t i = static_cast<size_t>(r) * static_cast<size_t>(grid.columns) + static_cast<size_t>(c);
      float x = grid.origin.x + static_cast<float>(c) * grid.cell;
      float z = grid.origin.y + static_cast<float>(r) * grid.cell;
      float h = grid.heights[i];
      float up = std::clamp((h - road_level) / std::max(hi - road_level, 1.0f), 0.0f, 1.0f);
      glm::vec4 col = glm::mix(t.low_color, t.high_color, glm::smoothstep(0.15f, 0.9f, up));
      float steep = 1.0f - grid.normal_at(x, z).y;
      col = glm::mix(col, glm::vec4(0.42f, 0.4f, 0.38f, 1.0f), std::clamp(steep * 3.0f, 0.0f, 0.8f));
      if (h < road_level - 6.0f)  // gorges and basins: bare dark rock
        col = glm::mix(col, glm::vec4(0.26f, 0.24f, 0.23f, 1.0f),
                       std::clamp((road_level - 6.0f - h) / 10.0f, 0.0f, 0.85f));
      col = glm::mix(col, t.verge_color, grid.verge[i] * 0.8f);
      if (const Ground* patch = patch_at(g.level, {x, z})) col = ground_color(patch->surface, col);
      col = shade(col, 0.9f + 0.2f * hash01(x, z));
      field.colors[i] = col;
    }
  engine::MeshData mesh = engine::make_heightfield(field);
  // Every triangle's surface: a ground patch over it, else the shoulder (a triangle with a
  // corner on it), else the ground at large. The mesh's corners are the grid's, in order.
  std::vector<uint8_t> surfaces(mesh.indices.size() / 3);
  for (size_t f = 0; f < surfaces.size(); ++f) {
    const glm::vec3 mid = face_middle(mesh, f);
    float verge = 0.0f;
    for (int k = 0; k < 3; ++k) verge = std::max(verge, grid.verge[mesh.indices[f * 3 + size_t(k)]]);
    vehicle::Surface kind = verge > 0.5f ? t.verge_surface : t.surface;
    if (const Ground* patch = patch_at(g.level, {mid.x, mid.z})) kind = patch->surface;
    surfaces[f] = uint8_t(kind);
  }
  g.terrain_collision = collision_of(mesh, surfaces);
  g.terrain_mesh = std::make_shared<engine::MeshData>(std::move(mesh));
}

// --- road and bridges ------------------------------------------------------------------
void make_road(LevelGeometry& g) {
  const Road& road = g.level.road;
  std::vector<engine::RibbonPoint> points;
  for (const RoadSample& s : g.path.samples()) points.push_back({s.position, s.up, s.width});
  engine::RibbonStyle style;
  style.surface_color = road.color;
  style.kerb_height = road.kerb_height;
  style.kerb_color_b = road.edge_color;
  style.line_color = glm::vec4(glm::vec3(road.edge_color) * 0.95f + glm::vec3(0.05f, 0.05f, 0.0f), 1.0f);
  engine::MeshData mesh = engine::make_road_ribbon(points, style);
  // The driving surface is the road's own; kerbs and edges (beyond its half width) are kerb.
  std::vector<uint8_t> surfaces(mesh.indices.size() / 3, uint8_t(road.surface));
  int hint = -1;
  for (size_t f = 0; f < surfaces.size() && !g.path.empty(); ++f) {
    const glm::vec3 mid = face_middle(mesh, f);
    RoadProjection q = g.path.project(mid, hint);
    if (hint >= 0 && std::abs(q.lateral) > g.path.at(q.distance).width) q = g.path.project(mid);
    hint = q.index;
    if (std::abs(q.lateral) > g.path.at(q.distance).width * 0.5f - 0.02f)
      surfaces[f] = uint8_t(vehicle::Surface::kerb);
  }
  g.road_collision = collision_of(mesh, surfaces);
  g.road_mesh = std::make_shared<engine::MeshData>(std::move(mesh));

  engine::MeshData rails, piers;
  const glm::vec4 rail_color(0.78f, 0.78f, 0.8f, 1.0f);
  const glm::vec4 post_color(0.35f, 0.36f, 0.4f, 1.0f);
  const glm::vec4 pier_color(0.52f, 0.5f, 0.47f, 1.0f);
  for (const Bridge& b : g.level.bridges) {
    // Deck underside and piers.
    for (float s = b.start; s <= b.end; s += 2.0f) {
      RoadSample r = g.path.at(s);
      float yaw = glm::degrees(std::atan2(r.tangent.x, r.tangent.z));
      engine::append(piers, engine::make_box({r.width + 1.4f, 1.2f, 2.05f}, pier_color),
                     at(r.position - glm::vec3(0, 1.4f, 0), yaw));
    }
    for (float s = b.start + 12.0f; s < b.end - 6.0f; s += 24.0f) {
      RoadSample r = g.path.at(s);
      float yaw = glm::degrees(std::atan2(r.tangent.x, r.tangent.z));
      float ground = g.grid.height_at(r.position.x, r.position.z);
      float tall = std::max(2.0f, r.position.y - 2.0f - ground + 1.0f);
      for (int side : {-1, 1}) {
        glm::vec3 p = r.position + r.right * (static_cast<float>(side) * (r.width * 0.35f));
        engine::append(piers, engine::make_box({1.6f, tall, 1.6f}, shade(pier_color, 0.9f)),
                       at(glm::vec3(p.x, r.position.y - 2.0f - tall * 0.5f, p.z), yaw));
      }
    }
    if (!b.railings) continue;
    for (float s = b.start - 4.0f; s < b.end + 4.0f; s += 2.0f) {
      RoadSample r0 = g.path.at(s), r1 = g.path.at(s + 2.0f);
      for (int side : {-1, 1}) {
        float off = static_cast<float>(side) * (r0.width * 0.5f + 0.9f);
        glm::vec3 p0 = r0.position + r0.right * off, p1 = r1.position + r1.right * off;
        glm::vec3 mid = 0.5f * (p0 + p1);
        glm::vec3 d = p1 - p0;
        float yaw = glm::degrees(std::atan2(d.x, d.z));
        float len = glm::length(d) + 0.05f;
        engine::append(rails, engine::make_box({0.25f, 0.3f, len}, rail_color), at(mid + glm::vec3(0, 0.95f, 0), yaw));
        engine::append(rails, engine::make_box({0.3f, 0.8f, len}, shade(rail_color, 0.7f)),
                       at(mid + glm::vec3(0, 0.4f, 0), yaw));
        if (static_cast<int>(std::round(s)) % 4 == 0)
          engine::append(rails, engine::make_box({0.22f, 1.1f, 0.22f}, post_color), at(p0 + glm::vec3(0, 0.55f, 0), yaw));
      }
    }
  }
  if (!rails.indices.empty()) {
    g.railing_collision = collision_of(rails);
    g.railing_mesh = std::make_shared<engine::MeshData>(std::move(rails));
  }
  if (!piers.indices.empty()) g.piers_mesh = std::make_shared<engine::MeshData>(std::move(piers));
}

// --- water, mud and gorges ----------------------------------------------------------------
void make_surfaces(LevelGeometry& g) {
  auto surface = [&](const Placement& p, glm::vec2 size, float y, glm::vec4 color) {
    ZoneSurface s;
    s.mesh = std::make_shared<engine::MeshData>(engine::make_plane(size, color));
    s.position = glm::vec3(p.position.x, y, p.position.z);
    s.rotation = p.rotation();
    g.surfaces.push_back(s);
  };
  for (const ResetZone& z : g.level.reset_zones) {
    float top = z.placement.position.y + z.size.y * 0.5f;
    RoadProjection q = g.path.project(z.placement.position);
    float road_y = g.path.at(q.distance).position.y;
    bool on_road = std::abs(q.lateral) < g.path.at(q.distance).width * 0.5f;
    switch (z.look) {
      case ZoneLook::water:
        surface(z.placement, {z.size.x + 3.0f, z.size.z + 1.0f}, top - 0.2f, {0.16f, 0.36f, 0.58f, 1.0f});
        break;
      case ZoneLook::mud:
        surface(z.placement, {z.size.x, z.size.z}, on_road ? road_y + 0.06f : road_y - 0.5f,
                {0.36f, 0.25f, 0.14f, 1.0f});
        break;
      case ZoneLook::drop:
      case ZoneLook::plain: break;
    }
  }
  for (const DeadlyZone& z : g.level.deadly_zones) {
    float bottom = z.placement.position.y - z.size.y * 0.5f;
    if (z.look == ZoneLook::drop || z.look == ZoneLook::water)
      // A river far down in the gorge.
      surface(z.placement, {z.size.x * 0.45f, z.size.z + 30.0f}, bottom + 1.2f, {0.12f, 0.3f, 0.45f, 1.0f});
    else if (z.look == ZoneLook::mud)
      surface(z.placement, {z.size.x, z.size.z}, bottom + z.size.y * 0.5f, {0.3f, 0.22f, 0.12f, 1.0f});
  }
}

// --- scenery ------------------------------------------------------------------------------
void make_scenery(LevelGeometry& g) {
  engine::MeshData all;
  const glm::vec4 trunk(0.38f, 0.26f, 0.16f, 1.0f);
  auto ground = [&](glm::vec2 p) { return g.grid.empty() ? 0.0f : g.grid.height_at(p.x, p.y); };
  for (const Decoration& d : g.level.decorations) {
    float y = ground(d.at);
    glm::vec3 base(d.at.x, y, d.at.y);
    float s = d.scale;
    float tint = 0.85f + 0.3f * hash01(d.at.x, d.at.y);
    switch (d.kind) {
      case DecorationKind::tree: {
        engine::append(all, upright_cylinder(0.35f, 3.0f, 6, trunk), at(base + glm::vec3(0, 1.5f * s, 0), d.yaw_degrees, glm::vec3(s)));
        glm::vec4 leaf = shade({0.22f, 0.46f, 0.18f, 1.0f}, tint);
        engine::append(all, engine::make_sphere(2.4f, 5, 8, leaf), at(base + glm::vec3(0, 4.2f * s, 0), d.yaw_degrees, glm::vec3(s, s * 0.9f, s)));
        engine::append(all, engine::make_sphere(1.6f, 4, 7, shade(leaf, 1.1f)), at(base + glm::vec3(0.9f * s, 5.4f * s, 0.3f * s), d.yaw_degrees, glm::vec3(s)));
        g.solids.push_back({base + glm::vec3(0, 1.5f * s, 0), glm::quat(1, 0, 0, 0), glm::vec3(0.8f * s, 3.0f * s, 0.8f * s)});
        break;
      }
      case DecorationKind::pine: {
        engine::append(all, upright_cylinder(0.3f, 2.0f, 6, trunk), at(base + glm::vec3(0, 1.0f * s, 0), d.yaw_degrees, glm::vec3(s)));
        glm::vec4 needle = shade({0.12f, 0.32f, 0.2f, 1.0f}, tint);
        for (int k = 0; k < 3; ++k)
          engine::append(all, cone(2.6f - 0.6f * static_cast<float>(k), 3.2f, 8, shade(needle, 1.0f + 0.08f * static_cast<float>(k))),
                         at(base + glm::vec3(0, (1.6f + 1.7f * static_cast<float>(k)) * s, 0), d.yaw_degrees, glm::vec3(s)));
        g.solids.push_back({base + glm::vec3(0, 1.5f * s, 0), glm::quat(1, 0, 0, 0), glm::vec3(0.7f * s, 3.0f * s, 0.7f * s)});
        break;
      }
      case DecorationKind::rock: {
        glm::vec4 stone = shade({0.5f, 0.49f, 0.47f, 1.0f}, tint);
        engine::append(all, engine::make_sphere(1.5f, 4, 6, stone), at(base + glm::vec3(0, 0.5f * s, 0), d.yaw_degrees, glm::vec3(1.3f * s, 0.8f * s, s)));
        g.solids.push_back({base + glm::vec3(0, 0.6f * s, 0), glm::angleAxis(glm::radians(d.yaw_degrees), glm::vec3(0, 1, 0)),
                            glm::vec3(3.0f * s, 1.6f * s, 2.4f * s)});
        break;
      }
      case DecorationKind::pole: {
        engine::append(all, engine::make_box({0.14f, 1.1f, 0.14f}, {0.92f, 0.92f, 0.9f, 1.0f}), at(base + glm::vec3(0, 0.55f, 0), d.yaw_degrees));
        engine::append(all, engine::make_box({0.16f, 0.18f, 0.16f}, {0.9f, 0.2f, 0.1f, 1.0f}), at(base + glm::vec3(0, 1.0f, 0), d.yaw_degrees));
        break;
      }
      case DecorationKind::sign: {
        engine::append(all, engine::make_box({0.12f, 1.6f, 0.12f}, {0.3f, 0.3f, 0.32f, 1.0f}), at(base + glm::vec3(0, 0.8f, 0), d.yaw_degrees));
        engine::append(all, engine::make_box({2.2f, 0.8f, 0.08f}, {0.95f, 0.78f, 0.1f, 1.0f}), at(base + glm::vec3(0, 1.9f, 0), d.yaw_degrees));
        for (int k = -1; k <= 1; ++k)
          engine::append(all, engine::make_box({0.22f, 0.55f, 0.1f}, {0.08f, 0.08f, 0.08f, 1.0f}),
                         at(base + glm::vec3(0, 1.9f, 0), d.yaw_degrees) *
                             glm::translate(glm::mat4(1.0f), glm::vec3(0.6f * static_cast<float>(k), 0, 0.03f)) *
                             glm::rotate(glm::mat4(1.0f), glm::radians(35.0f), glm::vec3(0, 0, 1)));
        g.solids.push_back({base + glm::vec3(0, 1.0f, 0), glm::quat(1, 0, 0, 0), glm::vec3(0.3f, 2.0f, 0.3f)});
        break;
      }
      case DecorationKind::cone: {
        engine::append(all, cone(0.3f, 0.75f, 8, {1.0f, 0.45f, 0.05f, 1.0f}), at(base, 0, glm::vec3(s)));
        engine::append(all, engine::make_box({0.5f, 0.04f, 0.5f}, {0.95f, 0.95f, 0.95f, 1.0f}), at(base + glm::vec3(0, 0.02f, 0)));
        break;
      }
    }
  }
  // Checkpoint posts: a pair of yellow and black posts at every place a reset puts the car.
  std::vector<glm::vec3> seen;
  auto checkpoint = [&](const Placement& p) {
    for (const glm::vec3& s : seen)
      if (glm::length(s - p.position) < 1.0f) return;
    seen.push_back(p.position);
    RoadProjection q = g.path.project(p.position);
    RoadSample r = g.path.at(q.distance);
    for (int side : {-1, 1}) {
      glm::vec3 b = r.position + r.right * (static_cast<float>(side) * (r.width * 0.5f + 1.2f));
      for (int k = 0; k < 4; ++k)
        engine::append(all, engine::make_box({0.3f, 0.5f, 0.3f}, k % 2 ? glm::vec4(0.1f, 0.1f, 0.1f, 1) : glm::vec4(1.0f, 0.82f, 0.1f, 1)),
                       at(b + glm::vec3(0, 0.25f + 0.5f * static_cast<float>(k), 0)));
    }
  };
  for (const ResetZone& z : g.level.reset_zones) checkpoint(z.reset);
  for (const Obstacle& o : g.level.obstacles)
    if (o.reset) checkpoint(*o.reset);
  g.scenery_mesh = std::make_shared<engine::MeshData>(std::move(all));
}

// --- obstacles and the finish ---------------------------------------------------------------
void make_obstacles(LevelGeometry& g) {
  for (const Obstacle& o : g.level.obstacles) {
    engine::MeshData m = engine::make_box(o.size, o.color);
    // Dark bands so the block reads as a hazard from afar.
    glm::vec4 band(0.08f, 0.08f, 0.08f, 1.0f);
    if (o.kind == ObstacleKind::moving) {
      for (float x = -0.3f; x <= 0.31f; x += 0.3f)
        engine::append(m, engine::make_box({o.size.x * 0.12f, o.size.y * 1.01f, o.size.z * 1.01f}, band),
                       glm::translate(glm::mat4(1.0f), glm::vec3(o.size.x * x, 0, 0)));
    } else {
      engine::append(m, engine::make_box({o.size.x * 1.01f, o.size.y * 0.2f, o.size.z * 1.01f}, {0.95f, 0.95f, 0.95f, 1.0f}),
                     glm::mat4(1.0f));
    }
    g.obstacle_meshes.push_back(std::make_shared<engine::MeshData>(std::move(m)));
  }
}

void make_finish(LevelGeometry& g) {
  const Finish& f = g.level.finish;
  engine::MeshData m;
  float half = f.size.x * 0.5f;
  float ground = -f.size.y * 0.5f;  // the finish box's centre sits 3 m above the road
  float tall = f.size.y + 1.5f;
  glm::vec4 post(0.85f, 0.85f, 0.88f, 1.0f);
  for (int side : {-1, 1}) {
    glm::vec3 p(static_cast<float>(side) * (half + 0.4f), ground + tall * 0.5f, 0);
    engine::append(m, engine::make_box({0.6f, tall, 0.6f}, post), glm::translate(glm::mat4(1.0f), p));
    // Pennants on top.
    engine::append(m, engine::make_box({0.06f, 1.4f, 0.06f}, post), glm::translate(glm::mat4(1.0f), p + glm::vec3(0, tall * 0.5f + 0.7f, 0)));
    engine::append(m, engine::make_box({0.9f, 0.55f, 0.04f}, {0.9f, 0.15f, 0.12f, 1.0f}),
                   glm::translate(glm::mat4(1.0f), p + glm::vec3(static_cast<float>(side) * 0.45f, tall * 0.5f + 1.1f, 0)));
    glm::vec3 world = f.placement.position + f.placement.rotation() * p;
    g.finish_posts.push_back({world, f.placement.rotation(), glm::vec3(0.6f, tall, 0.6f)});
  }
  // The chequered banner across the top.
  float banner_y = ground + tall - 0.6f;
  int squares = std::max(8, static_cast<int>(f.size.x / 0.8f));
  float w = (2.0f * half) / static_cast<float>(squares);
  for (int i = 0; i < squares; ++i)
    for (int row = 0; row < 2; ++row) {
      bool dark = (i + row) % 2 == 0;
      glm::vec4 c = dark ? glm::vec4(0.05f, 0.05f, 0.05f, 1) : glm::vec4(0.97f, 0.97f, 0.97f, 1);
      engine::append(m, engine::make_box({w, 0.5f, 0.3f}, c),
                     glm::translate(glm::mat4(1.0f), glm::vec3(-half + w * (static_cast<float>(i) + 0.5f), banner_y - 0.5f * static_cast<float>(row), 0)));
    }
  // A painted line on the road.
  for (int i = 0; i < squares; ++i)
    engine::append(m, engine::make_box({w, 0.03f, 0.7f}, (i % 2) ? glm::vec4(0.05f, 0.05f, 0.05f, 1) : glm::vec4(0.97f, 0.97f, 0.97f, 1)),
                   glm::translate(glm::mat4(1.0f), glm::vec3(-half + w * (static_cast<float>(i) + 0.5f), ground + 0.04f, 0)));
  g.finish_mesh = std::make_shared<engine::MeshData>(std::move(m));
}

}  // namespace

std::shared_ptr<LevelGeometry> build_geometry(const Level& level) {
  auto g = std::make_shared<LevelGeometry>();
  g->level = level;
  g->path = RoadPath(level.road, level.bridges);
  g->grid = build_terrain(level, g->path);
  make_terrain(*g);
  make_road(*g);
  make_surfaces(*g);
  make_scenery(*g);
  make_obstacles(*g);
  make_finish(*g);
  return g;
}

PreparedLevel prepare_level(int number) {
  PreparedLevel out;
  LevelResult r = load_level_file(level_file_path(number));
  if (!r.ok()) {
    out.error = r.summary();
    return out;
  }
  out.geometry = build_geometry(*r.level);
  return out;
}

}  // namespace levels
