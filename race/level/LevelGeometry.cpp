#include "race/level/LevelGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "race/level/HazardLooks.h"
#include "race/level/LevelParser.h"
#include "race/level/PropShapes.h"
#include "race/level/SceneryScatter.h"
#include "engine/core/parallel.h"
#include "engine/render/mesh_builder.h"

namespace levels {
namespace {

PhysicsMeshPtr collision_of(const engine::MeshData& m, const std::vector<uint8_t>& surfaces = {}) {
  // An empty mesh gives a null collision, so callers must expect a null pointer here.
  if (m.indices.empty() || m.vertices.empty()) return nullptr;
  // The positions are read in place from the full vertices, with the vertex size as stride.
  // `surfaces` holds one entry per triangle, or is left empty when the faces have no kinds of
  // their own.
  return engine::PhysicsMesh::build(&m.vertices.data()->position, m.vertices.size(), sizeof(engine::Vertex), m.indices,
                                    surfaces);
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
    // Kinds without a colour of their own leave the ground as the caller had already coloured it.
    default: return fallback;
  }
}

// The last ground patch that holds (x, z), if any.
const Ground* patch_at(const Level& level, glm::vec2 xz) {
  // Searching from the back makes the last listed patch win where several overlap.
  for (auto it = level.grounds.rbegin(); it != level.grounds.rend(); ++it)
    if (it->contains(xz)) return &*it;
  return nullptr;
}

// --- ground -------------------------------------------------------------------------------
// Every face's surface: a ground patch over its middle, else the shoulder (a face with a
// corner on it), else the ground at large. Two faces per cell, cells in row order, as the
// drawn mesh and the collision grid number them.
std::vector<uint8_t> terrain_surfaces(const LevelGeometry& g) {
  const Terrain& t = g.level.terrain;
  const TerrainGrid& grid = g.grid;
  // The subtraction needs a grid with at least one row and column; make_terrain turns back on an
  // empty grid before calling this.
  const size_t across = size_t(grid.columns - 1), down = size_t(grid.rows - 1);
  std::vector<uint8_t> surfaces(across * down * 2);
  // Rows are shared out between parallel ranges. The vector has its full size beforehand and each
  // face owns one byte in it, so the ranges need no lock.
  engine::parallel_ranges(down, [&](size_t first, size_t last) {
    for (size_t r = first; r < last; ++r)
      for (size_t c = 0; c < across; ++c) {
        // `b` is the corner one row on, `cc` one column on and `d` the opposite one. With 5
        // columns, row 1 and column 2 give a 7, b 12, cc 8 and d 13.
        const size_t a = r * size_t(grid.columns) + c, b = a + size_t(grid.columns), cc = a + 1, d = b + 1;
        const float x0 = grid.origin.x + static_cast<float>(c) * grid.cell;
        const float x1 = grid.origin.x + static_cast<float>(c + 1) * grid.cell;
        const float z0 = grid.origin.y + static_cast<float>(r) * grid.cell;
        const float z1 = grid.origin.y + static_cast<float>(r + 1) * grid.cell;
        // The face at the cell's first corner (a, b, cc), then the one across its diagonal.
        const glm::vec2 mids[2] = {{(x0 + x0 + x1) / 3.0f, (z0 + z1 + z0) / 3.0f},
                                   {(x1 + x0 + x1) / 3.0f, (z0 + z1 + z1) / 3.0f}};
        const float verges[2] = {std::max({grid.verge[a], grid.verge[b], grid.verge[cc]}),
                                 std::max({grid.verge[cc], grid.verge[b], grid.verge[d]})};
        for (int k = 0; k < 2; ++k) {
          // Since the largest corner value was taken, a single corner above 0.5 makes the whole
          // face verge. The patch test comes after it and so overrides the verge too.
          vehicle::Surface kind = verges[k] > 0.5f ? t.verge_surface : t.surface;
          if (const Ground* patch = patch_at(g.level, mids[k])) kind = patch->surface;
          // With 4 cells across, the second face of row 1, column 2 goes to (4 + 2) * 2 + 1 = 13.
          // This order must stay in step with the grid's own face numbering, or tyres would feel
          // the wrong surface.
          surfaces[(r * across + c) * 2 + size_t(k)] = uint8_t(kind);
        }
      }
  });
  return surfaces;
}

// How much of the sky a ground corner sees: less in a crease (a corner lower than the
// ring of corners two cells round it), down to 0.7 in a deep gully; a ridge keeps 1.
float crease_light(const TerrainGrid& grid, int r, int c) {
  auto h = [&](int rr, int cc) {
    rr = std::clamp(rr, 0, grid.rows - 1);
    cc = std::clamp(cc, 0, grid.columns - 1);
    return grid.heights[static_cast<size_t>(rr) * static_cast<size_t>(grid.columns) + static_cast<size_t>(cc)];
  };
  const float around = 0.25f * (h(r - 2, c) + h(r + 2, c) + h(r, c - 2) + h(r, c + 2));
  const float depth = around - h(r, c);  // metres below its surroundings
  return 1.0f - std::clamp(depth / (grid.cell * 2.0f), 0.0f, 1.0f) * 0.3f;
}

// The drawn ground: the grid with a colour at every corner, cut into tiles.
void make_terrain_mesh(LevelGeometry& g, float high) {
  const Terrain& t = g.level.terrain;
  const TerrainGrid& grid = g.grid;
  engine::HeightField field;
  field.columns = grid.columns;
  field.rows = grid.rows;
  field.cell_size = grid.cell;
  field.origin = glm::vec3(grid.origin.x, 0.0f, grid.origin.y);
  field.heights = grid.heights;
  float road_level = g.path.empty() ? 0.0f : g.path.samples().front().position.y;
  field.colors.resize(grid.heights.size());
  engine::parallel_ranges(size_t(grid.rows), [&](size_t first, size_t last) {
    for (int r = int(first); r < int(last); ++r)
      for (int c = 0; c < grid.columns; ++c) {
        size_t i = static_cast<size_t>(r) * static_cast<size_t>(grid.columns) + static_cast<size_t>(c);
        float x = grid.origin.x + static_cast<float>(c) * grid.cell;
        float z = grid.origin.y + static_cast<float>(r) * grid.cell;
        float h = grid.heights[i];
        float up = std::clamp((h - road_level) / std::max(high - road_level, 1.0f), 0.0f, 1.0f);
        glm::vec4 col = glm::mix(t.low_color, t.high_color, glm::smoothstep(0.15f, 0.9f, up));
        float steep = 1.0f - grid.normal_at(x, z).y;
        col = glm::mix(col, glm::vec4(0.42f, 0.4f, 0.38f, 1.0f), std::clamp(steep * 3.0f, 0.0f, 0.8f));
        if (h < road_level - 6.0f)  // gorges and basins: bare dark rock
          col = glm::mix(col, glm::vec4(0.26f, 0.24f, 0.23f, 1.0f),
                         std::clamp((road_level - 6.0f - h) / 10.0f, 0.0f, 0.85f));
        col = glm::mix(col, t.verge_color, grid.verge[i] * 0.8f);
        if (const Ground* patch = patch_at(g.level, {x, z})) col = ground_color(patch->surface, col);
        col = shade(col, (0.9f + 0.2f * hash01(x, z)) * crease_light(grid, r, c));
        field.colors[i] = col;
      }
  });
  g.terrain_meshes = split_into_tiles(engine::make_heightfield(field), kSceneryTile);
}

void make_terrain(LevelGeometry& g, LevelMeshes meshes) {
  const TerrainGrid& grid = g.grid;
  // Without heights there is no minimum or maximum to dereference below, and the ground keeps no
  // mesh and no collision.
  if (grid.empty()) return;
  auto [lo, hi] = std::minmax_element(grid.heights.begin(), grid.heights.end());
  const float low = *lo, high = *hi;
  // Set for a physics build as well, before the drawn part is decided on.
  g.lowest_ground = low;
  // The physics reads the grid itself: no triangles are stored for the ground.
  g.terrain_collision = engine::PhysicsMesh::build_grid(grid.columns, grid.rows, grid.cell, grid.origin,
                                                         grid.heights, terrain_surfaces(g));
  if (meshes == LevelMeshes::drawn) make_terrain_mesh(g, high);
}

// --- road and bridges ------------------------------------------------------------------
// The kerb ridge's crest at most: a rumble strip (a stiff sports car crossing it at speed
// is shaken, not thrown).
constexpr float kKerbRidgeMax = 0.05f;

std::vector<engine::RibbonPoint> road_points(const LevelGeometry& g) {
  std::vector<engine::RibbonPoint> points;
  points.reserve(g.path.samples().size());
  // A bridge deck has no apron: it has no ground beside it to meet.
  for (const RoadSample& s : g.path.samples()) points.push_back({s.position, s.up, s.width, !s.bridge});
  return points;
}

float road_widest(const LevelGeometry& g) {
  float widest = 0.0f;
  for (const RoadSample& s : g.path.samples()) widest = std::max(widest, s.width);
  return widest;
}

engine::RibbonStyle road_style(const LevelGeometry& g) {
  const Road& road = g.level.road;
  engine::RibbonStyle style;
  style.surface_color = road.color;
  // The kerbs are ridges a wheel rolls over, no taller than a low car's body clears; past
  // them an apron slopes down into the ground, so a car drives off and back on anywhere.
  style.kerb_ridge = true;
  // Lanes a metre or two wide: on a bend whose bank flips, a quad the full road wide
  // twists and folds into ridges of 0.15 m every two metres, which shake a stiff car off
  // its wheels.
  style.surface_strips = std::max(1, static_cast<int>(std::ceil(road_widest(g) / 2.0f)));
  style.kerb_width = kKerbWidth;
  style.kerb_height = std::min(road.kerb_height, kKerbRidgeMax);
  style.apron_width = kApronWidth;
  style.apron_drop = kApronDrop;
  // The apron is the shoulder's ground, as the ground beside it is drawn.
  style.edge_color = glm::mix(g.level.terrain.low_color, g.level.terrain.verge_color, 0.8f);
  style.kerb_color_a = road.kerb_color;
  style.kerb_color_b = road.edge_color;
  style.line_color = glm::vec4(glm::vec3(road.edge_color) * 0.95f + glm::vec3(0.05f, 0.05f, 0.0f), 1.0f);
  if (g.level.rain) {
    // A wet road: darker, a little blue from the sky it mirrors, the paint dulled.
    style.surface_color = glm::vec4(glm::vec3(road.color) * 0.62f + glm::vec3(0.02f, 0.03f, 0.06f), 1.0f);
    style.kerb_color_a = shade(style.kerb_color_a, 0.8f);
    style.kerb_color_b = shade(style.kerb_color_b, 0.8f);
    style.line_color = shade(style.line_color, 0.85f);
    style.edge_color = shade(style.edge_color, 0.7f);  // wet ground is darker
  }
  return style;
}

// What the car touches is the drawn ribbon without what only the eye needs: the kerbs in
// one piece per stretch instead of cut at every colour stripe, and no painted line (paint
// has no thickness to bump a tyre). Its driving surface is the road's own, the kerbs are
// kerb, and the apron and skirts beyond them are the shoulder's ground.
void make_road_collision(LevelGeometry& g) {
  engine::RibbonStyle touched = road_style(g);
  touched.kerb_stripe_length = std::numeric_limits<float>::max();
  touched.center_line = false;
  std::vector<engine::RibbonPart> parts;
  engine::MeshData mesh = engine::make_road_ribbon(road_points(g), touched, &parts);
  std::vector<uint8_t> surfaces(parts.size());
  for (size_t f = 0; f < parts.size(); ++f)
    surfaces[f] = parts[f] == engine::RibbonPart::surface ? uint8_t(g.level.road.surface)
                  : parts[f] == engine::RibbonPart::kerb  ? uint8_t(vehicle::Surface::kerb)
                                                          : uint8_t(g.level.terrain.verge_surface);
  g.road_collision = collision_of(mesh, surfaces);
}

// The drawn road and the bridges: deck undersides, piers and railings (the railings also
// collide, so they are made for the physics too).
void make_road(LevelGeometry& g, LevelMeshes meshes) {
  if (meshes == LevelMeshes::drawn) {
    // Worn wheel tracks in each lane: a car's wheels 1.6 m apart either side of the lane's
    // middle, the lanes a half of the road each.
    engine::RibbonStyle style = road_style(g);
    const float half = std::max(0.5f * road_widest(g), 2.0f);
    for (float lane : {-0.5f, 0.5f})
      for (float wheel : {-0.8f, 0.8f}) style.wheel_tracks.push_back(lane + wheel / half);
    g.road_meshes = split_into_tiles(engine::make_road_ribbon(road_points(g), style), kSceneryTile);
  }

  engine::MeshData rails, piers;
  const glm::vec4 rail_color(0.78f, 0.78f, 0.8f, 1.0f);
  const glm::vec4 post_color(0.35f, 0.36f, 0.4f, 1.0f);
  const glm::vec4 pier_color(0.52f, 0.5f, 0.47f, 1.0f);
  const bool drawn = meshes == LevelMeshes::drawn;
  for (const Bridge& b : g.level.bridges) {
    // Deck underside and piers.
    for (float s = b.start; s <= b.end && drawn; s += 2.0f) {
      RoadSample r = g.path.at(s);
      float yaw = glm::degrees(std::atan2(r.tangent.x, r.tangent.z));
      engine::append(piers, engine::make_box({r.width + 1.4f, 1.2f, 2.05f}, pier_color),
                     placed(r.position - glm::vec3(0, 1.4f, 0), yaw));
    }
    for (float s = b.start + 12.0f; s < b.end - 6.0f && drawn; s += 24.0f) {
      RoadSample r = g.path.at(s);
      float yaw = glm::degrees(std::atan2(r.tangent.x, r.tangent.z));
      float ground = g.grid.height_at(r.position.x, r.position.z);
      float tall = std::max(2.0f, r.position.y - 2.0f - ground + 1.0f);
      for (int side : {-1, 1}) {
        glm::vec3 p = r.position + r.right * (static_cast<float>(side) * (r.width * 0.35f));
        engine::append(piers, engine::make_box({1.6f, tall, 1.6f}, shade(pier_color, 0.9f)),
                       placed(glm::vec3(p.x, r.position.y - 2.0f - tall * 0.5f, p.z), yaw));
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
        engine::append(rails, engine::make_box({0.25f, 0.3f, len}, rail_color), placed(mid + glm::vec3(0, 0.95f, 0), yaw));
        engine::append(rails, engine::make_box({0.3f, 0.8f, len}, shade(rail_color, 0.7f)),
                       placed(mid + glm::vec3(0, 0.4f, 0), yaw));
        if (static_cast<int>(std::round(s)) % 4 == 0)
          engine::append(rails, engine::make_box({0.22f, 1.1f, 0.22f}, post_color), placed(p0 + glm::vec3(0, 0.55f, 0), yaw));
      }
    }
  }
  if (!rails.indices.empty()) {
    g.railing_collision = collision_of(rails);
    if (drawn) g.railing_mesh = std::make_shared<engine::MeshData>(std::move(rails));
  }
  if (!piers.indices.empty()) g.piers_mesh = std::make_shared<engine::MeshData>(std::move(piers));
}

// --- water, mud and gorges ----------------------------------------------------------------
void make_surfaces(LevelGeometry& g, LevelMeshes meshes) {
  // A run that draws nothing keeps plain surfaces and no frames.
  const bool drawn = meshes == LevelMeshes::drawn;
  std::vector<ZoneSurface> frames;
  auto surface = [&](const Placement& p, engine::MeshData mesh, float y, LookMask mask) {
    ZoneSurface s;
    auto made = std::make_shared<engine::MeshData>(std::move(mesh));
    made->keep_after_upload = false;
    s.mesh = std::move(made);
    s.position = glm::vec3(p.position.x, y, p.position.z);
    s.rotation = p.rotation();
    s.mask = mask;
    g.surfaces.push_back(s);
  };
  auto reset = [&](const ResetZone& z, glm::vec2 size, float y, glm::vec4 color) {
    surface(z.placement, drawn ? reset_zone_surface(size, color, z.look) : engine::make_plane(size, color), y,
            LookMask::reset_zone);
    if (!drawn) return;
    // Its dashed frame shines with the zone's signs.
    ZoneSurface& s = g.surfaces.back();
    auto frame = std::make_shared<engine::MeshData>(reset_zone_frame(size, z.look));
    frame->keep_after_upload = false;
    frames.push_back({std::move(frame), s.position, s.rotation, LookMask::reset_zone});
  };
  auto deadly = [&](const DeadlyZone& z, glm::vec2 size, float y, glm::vec4 color) {
    surface(z.placement, drawn ? deadly_zone_surface(size, color) : engine::make_plane(size, color), y,
            LookMask::deadly_zone);
  };
  for (const ResetZone& z : g.level.reset_zones) {
    float top = z.placement.position.y + z.size.y * 0.5f;
    RoadProjection q = g.path.project(z.placement.position);
    float road_y = g.path.at(q.distance).position.y;
    bool on_road = std::abs(q.lateral) < g.path.at(q.distance).width * 0.5f;
    switch (z.look) {
      case ZoneLook::water:
        reset(z, {z.size.x + 3.0f, z.size.z + 1.0f}, top - 0.2f, {0.16f, 0.36f, 0.58f, 1.0f});
        break;
      case ZoneLook::mud:
        reset(z, {z.size.x, z.size.z}, on_road ? road_y + 0.06f : road_y - 0.5f, {0.36f, 0.25f, 0.14f, 1.0f});
        break;
      case ZoneLook::drop:
      case ZoneLook::plain: break;
    }
  }
  for (const DeadlyZone& z : g.level.deadly_zones) {
    float bottom = z.placement.position.y - z.size.y * 0.5f;
    if (z.look == ZoneLook::drop || z.look == ZoneLook::water)
      // A river far down in the gorge.
      deadly(z, {z.size.x * 0.45f, z.size.z + 30.0f}, bottom + 1.2f, {0.12f, 0.3f, 0.45f, 1.0f});
    else if (z.look == ZoneLook::mud)
      deadly(z, {z.size.x, z.size.z}, bottom + z.size.y * 0.5f, {0.3f, 0.22f, 0.12f, 1.0f});
  }
  g.zone_frames = std::move(frames);
}

// --- scenery ------------------------------------------------------------------------------
// The decoration kinds drawn as copies of a shape (PropShapes), and which shape.
bool as_copies(const Decoration& d, Prop* prop) {
  switch (d.kind) {
    case DecorationKind::tree: *prop = Prop::broadleaf; return true;
    case DecorationKind::pine: *prop = Prop::pine; return true;
    case DecorationKind::snow_pine: *prop = Prop::snow_pine; return true;
    case DecorationKind::rock: *prop = Prop::rock; return true;
    case DecorationKind::cactus: *prop = Prop::cactus; return true;
    case DecorationKind::autumn_tree: {
      static const Prop leaves[] = {Prop::autumn_orange, Prop::autumn_red, Prop::autumn_gold, Prop::autumn_red};
      *prop = leaves[static_cast<int>(hash01(d.at.y, d.at.x) * 3.99f)];
      return true;
    }
    default: return false;
  }
}

// Copies grouped by shape into instance sets.
void make_copies(LevelGeometry& g, const std::vector<PropPlacement>& props, bool optional) {
  std::vector<std::vector<engine::Instance>> by_prop(kPropCount);
  for (const PropPlacement& p : props)
    by_prop[static_cast<size_t>(p.prop)].push_back({p.position, p.yaw_radians, p.scale, p.shade, p.rank});
  for (int k = 0; k < kPropCount; ++k) {
    if (by_prop[size_t(k)].empty()) continue;
    const Prop prop = static_cast<Prop>(k);
    g.copies.push_back({engine::make_instance_set(prop_lods(prop, g.level.setting, g.dark), std::move(by_prop[size_t(k)])),
                        prop_glows(prop), optional});
  }
}

void make_scenery(LevelGeometry& g, SceneryParts& parts, LevelMeshes meshes) {
  const SurfaceHeight height = [&g](float x, float z) { return g.surface_height(x, z); };
  SceneryLook look;
  look.dark = g.dark;
  look.setting = g.level.setting;
  std::vector<PropPlacement> own;
  for (const Decoration& d : g.level.decorations) {
    Prop prop;
    if (as_copies(d, &prop)) {
      // Its solids as ever; its shape a copy among the others of its kind.
      const float y = height(d.at.x, d.at.y);
      for (const SolidBox& b : decoration_solids(d, y, look.setting)) parts.solids.push_back(b);
      if (meshes == LevelMeshes::drawn)
        own.push_back({prop, glm::vec3(d.at.x, y, d.at.y), glm::radians(d.yaw_degrees), glm::vec3(d.scale),
                       0.85f + 0.3f * hash01(d.at.x, d.at.y), 0.0f});
      continue;
    }
    add_decoration(parts, d, height, look);
    if (meshes == LevelMeshes::for_physics) parts.drop_meshes();
  }
  make_copies(g, own, false);
}

// Checkpoint posts: a pair at every place a reset puts the car.
void make_checkpoints(LevelGeometry& g, SceneryParts& marks) {
  std::vector<glm::vec3> seen;
  auto checkpoint = [&](const Placement& p) {
    for (const glm::vec3& s : seen)
      if (glm::length(s - p.position) < 1.0f) return;
    seen.push_back(p.position);
    RoadProjection q = g.path.project(p.position);
    RoadSample r = g.path.at(q.distance);
    const float yaw = glm::degrees(std::atan2(r.tangent.x, r.tangent.z));
    for (int side : {-1, 1})
      add_checkpoint_post(marks.glow, marks.lit, r.position + r.right * (static_cast<float>(side) * (r.width * 0.5f + 1.2f)),
                          yaw);
  };
  for (const ResetZone& z : g.level.reset_zones) checkpoint(z.reset);
  for (const Obstacle& o : g.level.obstacles)
    if (o.reset) checkpoint(*o.reset);
}

// Hazards read at every hour: reflector posts mark where water, mud and drops begin; after
// dark every hazard stands in a warning light of its own and the bridges over the drops
// are lit along their decks.
void make_hazard_lights(LevelGeometry& g, SceneryParts& parts) {
  // Like the scenery, this needs the finished grid and road cells for its heights.
  const SurfaceHeight height = [&g](float x, float z) { return g.surface_height(x, z); };
  auto zone_marks = [&](const Placement& p, const glm::vec3& size, glm::vec3 reflector) {
    RoadProjection q = g.path.project(p.position);
    // The longer horizontal side is used whatever the zone's heading, so the two posts stand that
    // far apart along the road.
    float half = 0.5f * std::max(size.x, size.z);
    for (float ds : {-half, half}) {
      RoadSample r = g.path.at(q.distance + ds);
      // Both posts stand on the side of the road where the zone's centre lies; a centred zone
      // counts as right.
      float side = q.lateral >= 0.0f ? 1.0f : -1.0f;
      // Dropping the vertical part of `right` and normalising again keeps the sideways distance at
      // full length on a banked road.
      glm::vec3 flat = glm::normalize(glm::vec3(r.right.x, 0, r.right.z));
      glm::vec3 b = r.position + flat * (side * (r.width * 0.5f + 0.9f));
      b.y = height(b.x, b.z);
      add_reflector_post(parts, b, reflector, glm::degrees(std::atan2(r.tangent.x, r.tangent.z)));
    }
  };
  auto warning_light = [&](glm::vec3 at, float radius, glm::vec3 color) {
    // Only dark levels get these pools. The radius is kept between 8 and 22 metres, so small
    // hazards are still clearly lit and large ones do not flood the scene.
    if (g.dark) add_light_pool(parts, at, std::clamp(radius, 8.0f, 22.0f), color, 0.4f, height);
  };
  for (const ResetZone& z : g.level.reset_zones) {
    glm::vec3 tint = z.look == ZoneLook::mud ? glm::vec3(1.0f, 0.62f, 0.2f) : glm::vec3(0.55f, 0.85f, 1.0f);
    zone_marks(z.placement, z.size, tint);
    warning_light(z.placement.position, 0.5f * std::hypot(z.size.x, z.size.z) + 2.0f,
                  z.look == ZoneLook::mud ? glm::vec3(1.0f, 0.78f, 0.45f) : glm::vec3(0.8f, 0.9f, 1.0f));
  }
  for (const Obstacle& o : g.level.obstacles) {
    // Only the two horizontal directions shift the light. Upward and standing obstacles get a zero
    // axis and are lit at their own place.
    glm::vec3 axis = o.direction == 1 ? glm::vec3(1, 0, 0) : o.direction == 3 ? glm::vec3(0, 0, 1) : glm::vec3(0);
    if (o.kind == ObstacleKind::moving) axis = o.placement.rotation() * axis;
    // The light is centred halfway along the stroke: a distance of 10 moves it 5 metres and asks
    // for a radius of 8.
    warning_light(o.placement.position + axis * (0.5f * o.distance), 0.5f * o.distance + 3.0f, {1.0f, 0.84f, 0.6f});
  }
  for (const Bridge& b : g.level.bridges) {
    // Reflectors along both railings, and lamps on the deck after dark.
    for (float s = b.start; s <= b.end; s += 12.0f) {
      RoadSample r = g.path.at(s);
      for (int side : {-1, 1}) {
        // The rail's top is 1.1 metres above the deck, so a reflector centred at 1.15 and 0.14
        // tall rests on it. These are added whether or not the bridge has railings.
        glm::vec3 p = r.position + r.right * (static_cast<float>(side) * (r.width * 0.5f + 0.9f)) + glm::vec3(0, 1.15f, 0);
        engine::append(parts.glow, engine::make_box({0.2f, 0.14f, 0.3f}, {1.0f, 0.3f, 0.15f, 1}), placed(p));
      }
    }
    // Lamps start 6 metres in and repeat every 18: a bridge from 0 to 60 has them at 6, 24 and 42.
    if (g.dark)
      for (float s = b.start + 6.0f; s < b.end; s += 18.0f) warning_light(g.path.at(s).position, 10.0f, {1.0f, 0.86f, 0.6f});
  }
  if (g.dark) {
    // The deadly drops under the bridges count as lit by the deck lamps above them.
    for (const DeadlyZone& z : g.level.deadly_zones) {
      RoadProjection q = g.path.project(z.placement.position);
      bool under_bridge = false;
      // The zone is compared by its distance along the centre line, with 10 metres to spare at
      // each end. A bridge from 100 to 150 covers zones from 90 to 160.
      for (const Bridge& b : g.level.bridges) under_bridge = under_bridge || (q.distance >= b.start - 10.0f && q.distance <= b.end + 10.0f);
      if (!under_bridge) warning_light(z.placement.position, 0.5f * std::hypot(z.size.x, z.size.z), {1.0f, 0.7f, 0.5f});
    }
    const Finish& f = g.level.finish;
    warning_light(f.placement.position, f.size.x * 0.75f, {1.0f, 0.95f, 0.85f});
  }
}

// The zones' signs, where the road meets them: a diamond on a post at each end of a reset
// zone, on its side of the road; at a deadly zone chevron boards on both sides at each
// end and, on a bridge over it, hatched panels all along both railings.
void make_zone_signs(LevelGeometry& g, SceneryParts& reset_marks, SceneryParts& deadly_marks) {
  const SurfaceHeight height = [&g](float x, float z) { return g.surface_height(x, z); };
  auto heading = [](const RoadSample& r) { return glm::degrees(std::atan2(r.tangent.x, r.tangent.z)); };
  auto beside = [&](const RoadSample& r, float side, float out) {
    glm::vec3 flat = glm::normalize(glm::vec3(r.right.x, 0, r.right.z));
    glm::vec3 b = r.position + flat * (side * (r.width * 0.5f + out));
    b.y = height(b.x, b.z);
    return b;
  };
  for (const ResetZone& z : g.level.reset_zones) {
    RoadProjection q = g.path.project(z.placement.position);
    float half = 0.5f * std::max(z.size.x, z.size.z);
    float side = q.lateral >= 0.0f ? 1.0f : -1.0f;
    for (float ds : {-half, half}) {
      RoadSample r = g.path.at(q.distance + ds);
      add_reset_sign(reset_marks.glow, reset_marks.lit, beside(r, side, 2.0f), heading(r), z.look);
    }
  }
  for (const DeadlyZone& z : g.level.deadly_zones) {
    RoadProjection q = g.path.project(z.placement.position);
    const Bridge* over = nullptr;
    for (const Bridge& b : g.level.bridges)
      if (q.distance >= b.start - 10.0f && q.distance <= b.end + 10.0f) over = &b;
    float half = 0.5f * std::max(z.size.x, z.size.z);
    // A bridge's boards stand on firm ground before its railings begin.
    float from = over ? over->start - 7.0f : q.distance - half, to = over ? over->end + 7.0f : q.distance + half;
    for (float end : {-1.0f, 1.0f})
      for (float side : {-1.0f, 1.0f}) {
        if (!over && side * q.lateral < 0.0f) continue;  // a zone beside the road: its side only
        // Where the gorge has eaten the ground beside the road, further out from it, on
        // ground as high as the road (at most 40 m).
        float s = end < 0.0f ? from : to;
        for (int k = 0; k < 20; ++k, s += end * 2.0f) {
          RoadSample r = g.path.at(s);
          if (beside(r, side, 2.4f).y > r.position.y - 1.0f) break;
        }
        RoadSample r = g.path.at(s);
        add_deadly_board(deadly_marks.glow, deadly_marks.lit, beside(r, side, over ? 2.4f : 2.0f), heading(r));
      }
    if (!over || !over->railings) continue;
    for (float s = over->start + 1.0f; s + 3.0f <= over->end; s += 5.0f) {
      RoadSample r = g.path.at(s + 1.5f);
      for (int side : {-1, 1}) {
        // On the road side of the railing's lower board (see make_road).
        glm::vec3 p = r.position + r.right * (static_cast<float>(side) * (r.width * 0.5f + 0.9f - 0.17f)) +
                      glm::vec3(0, 0.42f, 0);
        add_railing_hatch(deadly_marks.glow, p, heading(r) + 90.0f, 3.0f);
      }
    }
  }
}

// Puddles on a wet road: pale patches that catch the sky.
void make_puddles(LevelGeometry& g, SceneryParts& parts) {
  if (!g.level.rain) return;
  const SurfaceHeight height = [&g](float x, float z) { return g.surface_height(x, z); };
  // add_light_pool adds a light as well as a patch. The count is remembered so that the lights of
  // the puddles, and no earlier ones, can be cut off again below.
  size_t lights = parts.lights.size();
  int k = 0;
  for (float s = 30.0f; s < g.path.length() - 20.0f; s += 23.0f, ++k) {
    RoadSample r = g.path.at(s);
    // The sine scatters puddles up to 0.28 of the width either side of the centre line, 3.36
    // metres on a 12 metre road. It depends on the index alone, so the pattern repeats on each
    // build.
    float lateral = r.width * (0.28f * std::sin(static_cast<float>(k) * 2.3f));
    glm::vec3 c = r.position + r.right * lateral;
    add_light_pool(parts, c, 1.6f + 1.4f * hash01(c.x, c.z), glm::vec3(0.62f, 0.68f, 0.78f), 0.45f, height);
  }
  parts.lights.resize(lights);  // puddles light nothing
}

void make_sea(LevelGeometry& g) {
  if (!g.level.sea.enabled || g.grid.empty()) return;
  // The sea is 4000 metres larger than the ground in each direction, reaching 2000 past every
  // border.
  float w = static_cast<float>(g.grid.columns - 1) * g.grid.cell + 4000.0f;
  float d = static_cast<float>(g.grid.rows - 1) * g.grid.cell + 4000.0f;
  engine::MeshData m = engine::make_plane({w, d}, g.level.sea.color);
  // The 4000 metres are taken off again here, so the plane is centred on the ground grid and not
  // on its own corner.
  glm::vec3 centre(g.grid.origin.x + 0.5f * (w - 4000.0f), g.level.sea.level, g.grid.origin.y + 0.5f * (d - 4000.0f));
  engine::MeshData placed_sea;
  engine::append(placed_sea, m, placed(centre));
  g.sea_mesh = std::make_shared<engine::MeshData>(std::move(placed_sea));
}

// --- obstacles and the finish ---------------------------------------------------------------
void make_obstacles(LevelGeometry& g) {
  for (const Obstacle& o : g.level.obstacles) {
    engine::MeshData m = obstacle_body(o);
    // Two reflective bands all round: they shine in the headlights and under the lamps.
    const glm::vec4 tape = o.kind == ObstacleKind::moving ? glm::vec4(1.0f, 0.86f, 0.2f, 1.0f) : glm::vec4(0.85f, 0.95f, 1.0f, 1.0f);
    engine::MeshData glow;
    for (float y : {-0.22f, 0.22f})
      engine::append(glow, engine::make_box({o.size.x * 1.02f, o.size.y * 0.14f, o.size.z * 1.02f}, tape),
                     glm::translate(glm::mat4(1.0f), glm::vec3(0, o.size.y * y, 0)));
    g.obstacle_meshes.push_back(std::make_shared<engine::MeshData>(std::move(m)));
    g.obstacle_glow_meshes.push_back(std::make_shared<engine::MeshData>(std::move(glow)));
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
    engine::append(m, finish_post({0.6f, tall, 0.6f}), glm::translate(glm::mat4(1.0f), p));
    // Pennants on top.
    engine::append(m, engine::make_box({0.06f, 1.4f, 0.06f}, post), glm::translate(glm::mat4(1.0f), p + glm::vec3(0, tall * 0.5f + 0.7f, 0)));
    engine::append(m, engine::make_box({0.9f, 0.55f, 0.04f}, {0.9f, 0.15f, 0.12f, 1.0f}),
                   glm::translate(glm::mat4(1.0f), p + glm::vec3(static_cast<float>(side) * 0.45f, tall * 0.5f + 1.1f, 0)));
    glm::vec3 world = f.placement.position + f.placement.rotation() * p;
    g.finish_posts.push_back({world, f.placement.rotation(), glm::vec3(0.6f, tall, 0.6f)});
  }
  // Bulbs up both posts, lit at every hour; after dark the banner glows too.
  engine::MeshData glow;
  for (int side : {-1, 1})
    for (float y = ground + 0.8f; y < ground + tall - 0.3f; y += 0.9f)
      engine::append(glow, engine::make_box({0.22f, 0.22f, 0.66f}, {1.0f, 0.92f, 0.55f, 1.0f}),
                     glm::translate(glm::mat4(1.0f), glm::vec3(static_cast<float>(side) * (half + 0.4f), y, 0)));
  engine::MeshData& banner = g.dark ? glow : m;
  // The chequered banner across the top.
  float banner_y = ground + tall - 0.6f;
  int squares = std::max(8, static_cast<int>(f.size.x / 0.8f));
  float w = (2.0f * half) / static_cast<float>(squares);
  for (int i = 0; i < squares; ++i)
    for (int row = 0; row < 2; ++row) {
      bool dark = (i + row) % 2 == 0;
      glm::vec4 c = dark ? glm::vec4(0.05f, 0.05f, 0.05f, 1) : glm::vec4(0.97f, 0.97f, 0.97f, 1);
      engine::append(banner, engine::make_box({w, 0.5f, 0.3f}, c),
                     glm::translate(glm::mat4(1.0f), glm::vec3(-half + w * (static_cast<float>(i) + 0.5f), banner_y - 0.5f * static_cast<float>(row), 0)));
    }
  // A chequered line painted on the road, two rows deep.
  for (int i = 0; i < squares; ++i)
    for (int row = 0; row < 2; ++row)
      engine::append(m, engine::make_box({w, 0.03f, 0.7f}, ((i + row) % 2) ? glm::vec4(0.05f, 0.05f, 0.05f, 1) : glm::vec4(0.97f, 0.97f, 0.97f, 1)),
                     glm::translate(glm::mat4(1.0f), glm::vec3(-half + w * (static_cast<float>(i) + 0.5f), ground + 0.04f,
                                                               0.7f * (static_cast<float>(row) - 0.5f))));
  g.finish_mesh = std::make_shared<engine::MeshData>(std::move(m));
  g.finish_glow_mesh = std::make_shared<engine::MeshData>(std::move(glow));
}

}  // namespace

// Only the exact preset name "night" counts; any other sky leaves the warning lights off.
bool is_dark(const Level& level) { return level.sky.preset == "night"; }

static void index_road(LevelGeometry& g) {
  LevelGeometry::RoadCells& c = g.road_cells;
  // With no path the cells stay empty, and surface_height returns before it would read them.
  if (g.path.empty()) return;
  // Two spare cells on every side keep each sample's offset positive, so the plain casts below
  // round down properly and the indices stay inside the table.
  c.origin = g.path.min_xz() - glm::vec2(c.size * 2.0f);
  glm::vec2 span = g.path.max_xz() - c.origin + glm::vec2(c.size * 2.0f);
  c.columns = static_cast<int>(std::ceil(span.x / c.size)) + 1;
  c.rows = static_cast<int>(std::ceil(span.y / c.size)) + 1;
  c.samples.assign(static_cast<size_t>(c.columns) * static_cast<size_t>(c.rows), {});
  const auto& s = g.path.samples();
  for (size_t i = 0; i < s.size(); ++i) {
    int cx = static_cast<int>((s[i].position.x - c.origin.x) / c.size), cz = static_cast<int>((s[i].position.z - c.origin.y) / c.size);
    c.samples[static_cast<size_t>(cz) * static_cast<size_t>(c.columns) + static_cast<size_t>(cx)].push_back(static_cast<int>(i));
  }
}

float LevelGeometry::surface_height(float x, float z) const {
  float ground = grid.empty() ? 0.0f : grid.height_at(x, z);
  if (path.empty()) return ground;
  // The nearest road sample in the cells around the point (a road's half width is far
  // less than a cell), as the hint of a local projection.
  const RoadCells& c = road_cells;
  // The queried point, unlike the samples, may lie before the origin. Floor gives cell -1 for
  // -0.5, where a cast would give 0 and search the wrong cells.
  int cx = static_cast<int>(std::floor((x - c.origin.x) / c.size)), cz = static_cast<int>(std::floor((z - c.origin.y) / c.size));
  int nearest = -1;
  float best = 1e30f;
  for (int dz = -1; dz <= 1; ++dz)
    for (int dx = -1; dx <= 1; ++dx) {
      int ix = cx + dx, iz = cz + dz;
      // Points near or beyond the border of the table just have fewer cells to search.
      if (ix < 0 || iz < 0 || ix >= c.columns || iz >= c.rows) continue;
      for (int i : c.samples[static_cast<size_t>(iz) * static_cast<size_t>(c.columns) + static_cast<size_t>(ix)]) {
        const glm::vec3& p = path.samples()[static_cast<size_t>(i)].position;
        // Squared plan distance is enough for a comparison and avoids a square root; height plays
        // no part in the choice.
        float d = (p.x - x) * (p.x - x) + (p.z - z) * (p.z - z);
        if (d < best) best = d, nearest = i;
      }
    }
  // No sample in the nine cells means the road is too far away to matter.
  if (nearest < 0) return ground;
  // Starting from the nearest sample spares each height query a search of the whole path, which
  // counts because scenery asks for many heights.
  RoadProjection q = path.project(glm::vec3(x, ground, z), nearest, 6);
  RoadSample r = path.at(q.distance);
  // The 0.8 metres beyond the half width take in the strip along the road's edge.
  if (std::abs(q.lateral) > r.width * 0.5f + 0.8f) return ground;
  // The road's sideways tilt raises or lowers the point: with right.y at -0.1, a spot 4 metres to
  // the right is 0.4 lower. The last 2 centimetres keep flat things from sinking into the road.
  return r.position.y + r.right.y * q.lateral + 0.02f;
}

std::shared_ptr<LevelGeometry> build_geometry(const Level& level, LevelMeshes meshes) {
  auto g = std::make_shared<LevelGeometry>();
  g->level = level;
  g->path = RoadPath(level.road, level.bridges);
  // The road's collision (the longest piece: its tree of faces) reads the path alone, so
  // it starts at once, beside the ground's shaping. The ground, the road and the scenery
  // read the path and the grid and write only their own parts: they are built at once.
  engine::run_together({
      [&] { make_road_collision(*g); },
      [&] {
        g->grid = build_terrain(level, g->path);
        g->dark = is_dark(level);
        index_road(*g);
        SceneryParts parts;
        engine::run_together({
            [&] { make_road(*g, meshes); },
            [&] { make_terrain(*g, meshes); },
            [&] {
              make_surfaces(*g, meshes);
              make_scenery(*g, parts, meshes);
              make_hazard_lights(*g, parts);
              if (meshes == LevelMeshes::drawn) {
                SceneryParts reset, deadly, checkpoints;
                make_zone_signs(*g, reset, deadly);
                make_checkpoints(*g, checkpoints);
                auto tiles = [](MarkTiles& to, const SceneryParts& from) {
                  to.lit = split_into_tiles(from.lit, kSceneryTile);
                  to.glow = split_into_tiles(from.glow, kSceneryTile);
                };
                tiles(g->reset_marks, reset);
                tiles(g->deadly_marks, deadly);
                tiles(g->checkpoint_marks, checkpoints);
              }
              if (meshes == LevelMeshes::drawn) make_puddles(*g, parts);
              make_sea(*g);
              make_obstacles(*g);
              make_finish(*g);
              g->solids = std::move(parts.solids);
              g->lights = std::move(parts.lights);
              if (meshes == LevelMeshes::drawn) {
                make_copies(*g, scatter_scenery(*g), true);
                g->scenery_meshes = split_into_tiles(parts.lit, kSceneryTile);
                g->glow_meshes = split_into_tiles(parts.glow, kSceneryTile);
                g->pools_meshes = split_into_tiles(parts.pools, kSceneryTile);
              }
            },
        });
      },
  });
  return g;
}

PreparedLevel prepare_level(int number, LevelMeshes meshes) {
  PreparedLevel out;
  LevelResult r = load_level_file(level_file_path(number));
  // On failure the error text is set and the geometry is left unset, so callers must check before
  // using it.
  if (!r.ok()) {
    out.error = r.summary();
    return out;
  }
  out.geometry = build_geometry(*r.level, meshes);
  return out;
}

}  // namespace levels
