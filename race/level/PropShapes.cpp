/*
 * Builds scenery props as meshes around the origin, with the ground at y = 0, and hands each back
 * as a list of detail levels with the distance it reaches. prop_lods picks a builder by prop and
 * gives it colours and sizes; the builder appends boxes, cones, cylinders and spheres to one mesh
 * per level, then wraps them with shared. Nothing is cached, so a second call builds the meshes
 * again. The setting touches just the bush and the rock, and darkness just the towers' glass. A
 * tower and its lit windows are separate props that must agree on one plan.
 */
#include "race/level/PropShapes.h"

#include <cmath>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_builder.h"
#include "race/level/DecorationSolids.h"
#include "race/level/SceneryMeshes.h"

namespace levels {
namespace {

using engine::MeshData;
using Lods = std::vector<engine::InstanceLod>;

// Levels of detail reach this far (metres); the last one to the draw distance.
constexpr float kNear = 70.0f;
constexpr float kMiddle = 200.0f;
// A list need not end with this reach: the last shape of a cactus or pole goes to 300 m, a bale's
// to 200 m and dune grass has a single shape to 70 m. Their lists name nothing for further off.
constexpr float kFar = 1e9f;

// Only the renderer reads a shape once its copies are made: its CPU copy goes after the upload.
std::shared_ptr<const MeshData> shared(MeshData m) {
  auto made = std::make_shared<MeshData>(std::move(m));
  // Has to be set here, while the mesh can still be written: the caller receives it as const.
  made->keep_after_upload = false;
  return made;
}

// `size` is the full extent, so a box with its foot on the ground has its centre at half its
// height.
void box(MeshData& m, glm::vec3 centre, glm::vec3 size, glm::vec4 color) {
  engine::append(m, engine::make_box(size, color), glm::translate(glm::mat4(1.0f), centre));
}

// A squat double pyramid: a crown or a boulder far away, in eight triangles.
MeshData diamond(float radius, float low, float mid, float high, glm::vec4 color, int sides = 4) {
  MeshData m;
  const float pi = 3.14159265f;
  // Two triangles a side, one to each tip: eight at the default four sides, ten for the five that
  // broadleaf asks for.
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2.0f * pi * static_cast<float>(i) / static_cast<float>(sides);
    const float a1 = 2.0f * pi * static_cast<float>(i + 1) / static_cast<float>(sides);
    const glm::vec3 p0(radius * std::sin(a0), mid, radius * std::cos(a0));
    const glm::vec3 p1(radius * std::sin(a1), mid, radius * std::cos(a1));
    for (const glm::vec3 tip : {glm::vec3(0, high, 0), glm::vec3(0, low, 0)}) {
      // Relies on low < mid < high. The lower triangles take p1 before p0, because the same order
      // that faces outward above the rim would face inward below it.
      const bool up = tip.y > mid;
      const glm::vec3 n = glm::normalize(glm::cross(up ? p1 - p0 : p0 - p1, tip - p0));
      // The three corners are stored anew for each triangle, so each keeps its own flat normal and
      // the facets stay crisp.
      const uint32_t b = static_cast<uint32_t>(m.vertices.size());
      if (up) {
        m.vertices.push_back({p0, n, color});
        m.vertices.push_back({p1, n, color});
      } else {
        m.vertices.push_back({p1, n, color});
        m.vertices.push_back({p0, n, color});
      }
      m.vertices.push_back({tip, n, color});
      m.indices.insert(m.indices.end(), {b, b + 1, b + 2});
    }
  }
  return m;
}

const glm::vec4 kTrunk(0.38f, 0.26f, 0.16f, 1.0f);

// The near shape uses the same measures as tree() in SceneryMeshes.cpp at scale 1. The crown tops
// out at about 7.0, 6.8 and 6.9 m in the three levels, so the outline hardly jumps when they
// change over.
Lods broadleaf(glm::vec4 leaf) {
  MeshData near, middle, far;
  engine::append(near, upright_cylinder(0.35f, 3.0f, 6, kTrunk), placed({0, 1.5f, 0}));
  engine::append(near, engine::make_sphere(2.4f, 5, 8, leaf), placed({0, 4.2f, 0}, 0, {1, 0.9f, 1}));
  engine::append(near, engine::make_sphere(1.6f, 4, 7, shade(leaf, 1.1f)), placed({0.9f, 5.4f, 0.3f}));
  engine::append(middle, upright_cylinder(0.35f, 3.0f, 4, kTrunk), placed({0, 1.5f, 0}));
  engine::append(middle, engine::make_sphere(2.5f, 3, 6, leaf), placed({0, 4.4f, 0}, 0, {1, 0.95f, 1}));
  // No trunk at this distance: the crown's lower tip runs down to y = 0 instead, so the tree still
  // meets the ground.
  far = diamond(2.5f, 0.0f, 4.2f, 6.9f, leaf, 5);
  return {{shared(near), kNear}, {shared(middle), kMiddle}, {shared(far), kFar}};
}

Lods conifer(glm::vec4 needle, bool snow) {
  const glm::vec4 white(0.93f, 0.95f, 0.98f, 1);
  MeshData near, middle, far;
  engine::append(near, upright_cylinder(0.3f, 2.0f, 6, kTrunk), placed({0, 1.0f, 0}));
  for (int k = 0; k < 3; ++k) {
    // Tiers start at 1.6, 3.3 and 5.0 m and are 3.2 m high, so each tip (4.8, 6.5, 8.2 m) ends
    // inside or above the next tier and no gap shows between them.
    const float kf = static_cast<float>(k);
    const glm::vec3 at(0, 1.6f + 1.7f * kf, 0);
    engine::append(near, cone(2.6f - 0.6f * kf, 3.2f, 8, shade(needle, 1.0f + 0.08f * kf)), placed(at));
    // The cap starts 1.25 m up its tier. On the lowest tier the green is 1.58 m in radius there
    // and the white 1.7 m, so the snow lies outside it. The 20 degree turn keeps the edges of the
    // two eight-sided cones from lining up.
    if (snow) engine::append(near, cone(1.7f - 0.45f * kf, 2.1f, 8, white), placed(at + glm::vec3(0, 1.25f, 0), 20.0f));
  }
  engine::append(middle, upright_cylinder(0.3f, 2.0f, 4, kTrunk), placed({0, 1.0f, 0}));
  engine::append(middle, cone(2.6f, 6.4f, 6, needle), placed({0, 1.6f, 0}));
  if (snow) engine::append(middle, cone(1.2f, 2.4f, 6, white), placed({0, 5.6f, 0}));
  // Far off there is no separate cap; about a third of white mixed into the needles stands for the
  // snow. The tip is at 8.0 m, as in the middle shape.
  engine::append(far, cone(2.5f, 7.4f, 5, snow ? glm::mix(needle, white, 0.35f) : needle), placed({0, 0.6f, 0}));
  return {{shared(near), kNear}, {shared(middle), kMiddle}, {shared(far), kFar}};
}

// `size` holds half extents, since it scales a sphere of radius 1. The centre sits at 0.35 of the
// height, which buries the lower part: a rock with size.y 1.3 has its middle at 0.455 m and its
// underside at -0.845 m. `far_reach` decides whether the prop ends at 200 m, as bushes do, or
// carries on, as rocks do.
Lods rounded(glm::vec4 color, glm::vec3 size, float far_reach, const glm::vec4* cap = nullptr) {
  MeshData near, far;
  engine::append(near, engine::make_sphere(1.0f, 4, 7, color), placed({0, size.y * 0.35f, 0}, 0, size));
  if (cap) engine::append(near, engine::make_sphere(0.8f, 3, 6, *cap), placed({0, size.y * 0.75f, 0}, 0, size * glm::vec3(0.9f, 0.45f, 0.9f)));
  far = diamond(size.x, -0.2f * size.y, size.y * 0.35f, size.y * (cap ? 1.1f : 1.0f), cap ? glm::mix(color, *cap, 0.5f) : color);
  return {{shared(near), kNear}, {shared(far), far_reach}};
}

Lods cactus() {
  const glm::vec4 green(0.26f, 0.5f, 0.26f, 1);
  MeshData near, far;
  engine::append(near, upright_cylinder(0.35f, 4.2f, 7, green), placed({0, 2.1f, 0}));
  for (int side : {-1, 1}) {
    const float fs = static_cast<float>(side);
    // The side's sign also shifts the height, so the arms are uneven: the one at -x leaves the
    // trunk at 1.4 m, the one at +x at 2.2 m. The far shape replaces both with one bar at 2.5 m.
    box(near, {fs * 0.7f, 1.8f + 0.4f * fs, 0}, {1.0f, 0.45f, 0.45f}, green);
    engine::append(near, upright_cylinder(0.25f, 1.6f, 6, green), placed({fs * 1.1f, 2.5f + 0.4f * fs, 0}));
  }
  box(far, {0, 2.1f, 0}, {0.6f, 4.2f, 0.6f}, green);
  box(far, {0, 2.5f, 0}, {2.4f, 0.4f, 0.4f}, green);
  return {{shared(near), kNear}, {shared(far), kMiddle * 1.5f}};
}

Lods hoodoo(glm::vec4 stone) {
  // A canyon spire: stacked stones narrowing up, a wider cap on top.
  MeshData near, far;
  // The stones overlap in height so that no daylight shows between them: -0.5 to 4.5 m, 3.0 to
  // 8.0, 7.75 to 11.25, then the cap round 11.6. The far cone covers the same stretch, -0.5 to
  // 12.0 m.
  engine::append(near, cone(3.2f, 5.0f, 7, stone), placed({0, -0.5f, 0}));
  engine::append(near, upright_cylinder(1.5f, 5.0f, 7, shade(stone, 0.92f)), placed({0, 5.5f, 0}));
  engine::append(near, upright_cylinder(1.1f, 3.5f, 7, shade(stone, 1.05f)), placed({0, 9.5f, 0}));
  engine::append(near, engine::make_sphere(1.9f, 3, 7, shade(stone, 0.8f)), placed({0, 11.6f, 0}, 0, {1, 0.45f, 1}));
  engine::append(far, cone(2.6f, 12.5f, 4, stone), placed({0, -0.5f, 0}));
  return {{shared(near), kMiddle}, {shared(far), kFar}};
}

Lods bale() {
  const glm::vec4 straw(0.86f, 0.74f, 0.4f, 1);
  MeshData near, far;
  // make_cylinder lays its axis along x, so the bale lies on its side. With radius 0.75 at height
  // 0.72 it sinks 3 cm into the ground.
  engine::append(near, engine::make_cylinder(0.75f, 1.2f, 10, straw), placed({0, 0.72f, 0}));
  box(far, {0, 0.7f, 0}, {1.2f, 1.4f, 1.4f}, straw);
  return {{shared(near), kNear}, {shared(far), kMiddle}};
}

Lods dune_grass() {
  const glm::vec4 grass(0.62f, 0.66f, 0.38f, 1);
  MeshData near;
  // Steps of 2.4 radians, about 137 degrees, scatter the five tufts round a circle of 0.45 m
  // without two landing on one spot. Heights cycle through 1.1, 1.2 and 1.3 m.
  for (int k = 0; k < 5; ++k) engine::append(near, cone(0.25f, 1.1f + 0.1f * static_cast<float>(k % 3), 4, shade(grass, 0.9f + 0.05f * static_cast<float>(k))),
                                       placed(glm::vec3(std::sin(k * 2.4f) * 0.45f, 0, std::cos(k * 2.4f) * 0.45f), 15.0f * static_cast<float>(k)));
  return {{shared(near), kNear}};
}

Lods pole() {
  // A telegraph pole with its cross-arm and insulators.
  const glm::vec4 wood(0.4f, 0.3f, 0.22f, 1);
  MeshData near, far;
  engine::append(near, upright_cylinder(0.14f, 8.0f, 6, wood), placed({0, 4.0f, 0}));
  box(near, {0, 7.4f, 0}, {2.2f, 0.14f, 0.14f}, wood);
  for (float x : {-0.9f, -0.3f, 0.3f, 0.9f}) box(near, {x, 7.58f, 0}, {0.08f, 0.2f, 0.08f}, {0.85f, 0.88f, 0.9f, 1});
  box(far, {0, 4.0f, 0}, {0.25f, 8.0f, 0.25f}, wood);
  box(far, {0, 7.4f, 0}, {2.2f, 0.16f, 0.16f}, wood);
  return {{shared(near), kNear}, {shared(far), kMiddle * 1.5f}};
}

Lods fence() {
  // Four metres of post and rail along local z, its posts sunk into the ground.
  const glm::vec4 wood(0.56f, 0.43f, 0.3f, 1);
  MeshData near, far;
  for (float z : {-2.0f, 0.0f, 2.0f}) box(near, {0, 0.35f, z}, {0.14f, 1.7f, 0.14f}, wood);
  // Rails are 4.1 m long on a 4 m piece, so they run 5 cm into the next piece at either end and a
  // row of copies shows no seam.
  for (float y : {0.55f, 0.95f}) box(near, {0, y, 0}, {0.06f, 0.12f, 4.1f}, shade(wood, 1.1f));
  box(far, {0, 0.6f, 0}, {0.1f, 0.7f, 4.1f}, shade(wood, 0.9f));
  return {{shared(near), kNear * 0.8f}, {shared(far), kMiddle * 0.8f}};
}

// Towers of offices and flats, the city's back rows: `floors` of 3.2 m on a 14 x 12 m plan
// (its copies are sized in plan only, so the floors stay floors). The windows run in bands;
// after dark the lit ones are a shape of their own (tower_windows_*).
struct TowerPlan {
  int floors;
  int setback;     // floors of the full plan before the upper part steps in (0: none)
  bool crown;      // a narrower top and a mast
  glm::vec4 wall;
};
// A tower and its windows prop share one case, so the lit panes land on the walls of the tower
// they belong to. The default serves both tall props.
TowerPlan tower_plan(Prop p) {
  switch (p) {
    case Prop::tower_low: case Prop::tower_windows_low: return {5, 0, false, {0.72f, 0.62f, 0.5f, 1}};
    case Prop::tower_mid: case Prop::tower_windows_mid: return {9, 6, false, {0.58f, 0.6f, 0.64f, 1}};
    default: return {15, 10, true, {0.5f, 0.55f, 0.62f, 1}};
  }
}

constexpr float kFloor = 3.2f;

// Calls f(centre, right, up, face_out) for every window of the tower, floor by floor.
template <typename F>
void tower_windows(const TowerPlan& t, F&& f) {
  for (int floor = 0; floor < t.floors; ++floor) {
    const bool upper = t.setback > 0 && floor >= t.setback;
    // These plan sizes must equal the boxes that tower() builds, or the panes would float off the
    // walls or sink into them.
    const float w = upper ? 10.0f : 14.0f, d = upper ? 8.5f : 12.0f;
    const float y = kFloor * (static_cast<float>(floor) + 0.55f);
    for (int face = 0; face < 4; ++face) {
      const bool along_x = face < 2;
      const float sign = face % 2 == 0 ? 1.0f : -1.0f;
      const float span = along_x ? w : d, out = (along_x ? d : w) * 0.5f + 0.05f;
      // Whole columns only, spread evenly: a 14 m wall gives 14 / 2.4 = 5 columns 2.8 m apart, the
      // first centred 5.6 m left of the middle.
      const int columns = static_cast<int>(span / 2.4f);
      for (int c = 0; c < columns; ++c) {
        const float u = (static_cast<float>(c) + 0.5f) / static_cast<float>(columns) * span - 0.5f * span;
        const glm::vec3 centre = along_x ? glm::vec3(u, y, sign * out) : glm::vec3(sign * out, y, u);
        // The sign turns the pane so that cross(right, up) points away from the tower on all four
        // faces.
        const glm::vec3 right = along_x ? glm::vec3(sign * 0.8f, 0, 0) : glm::vec3(0, 0, -sign * 0.8f);
        // The last argument is a number of the window's own, not a direction: the column stays
        // below 13, and face * 13 + column below 97, so no two windows share one.
        f(centre, right, glm::vec3(0, 0.75f, 0), floor * 97 + face * 13 + c);
      }
    }
  }
}

// `right` and `up` are half extents. The winding is counter-clockwise seen from the side
// cross(right, up) points to.
void quad(MeshData& m, glm::vec3 centre, glm::vec3 right, glm::vec3 up, glm::vec4 color) {
  const glm::vec3 n = glm::normalize(glm::cross(right, up));
  const uint32_t b = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({centre - right - up, n, color});
  m.vertices.push_back({centre + right - up, n, color});
  m.vertices.push_back({centre + right + up, n, color});
  m.vertices.push_back({centre - right + up, n, color});
  m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

Lods tower(Prop p, bool dark) {
  const TowerPlan t = tower_plan(p);
  // The height of the full plan. The middle tower steps in at 6 * 3.2 = 19.2 m and ends at 28.8 m;
  // without a setback `full` equals `top`, and the parapet at `full` is then the roof's own.
  const float full = kFloor * static_cast<float>(t.setback > 0 ? t.setback : t.floors);
  const float top = kFloor * static_cast<float>(t.floors);
  MeshData near, far;
  const glm::vec4 trim = shade(t.wall, 0.7f);
  // Both levels get the same main blocks, so the outline holds when one replaces the other.
  for (MeshData* m : {&near, &far}) {
    // Down into the ground a few metres, for slopes.
    box(*m, {0, full * 0.5f - 2.0f, 0}, {14.0f, full + 4.0f, 12.0f}, t.wall);
    if (t.setback > 0) box(*m, {0, 0.5f * (full + top), 0}, {10.0f, top - full, 8.5f}, shade(t.wall, 1.06f));
  }
  // Cornices, a shop-front band, parapets, roof plant.
  box(near, {0, 3.3f, 0}, {14.4f, 0.4f, 12.4f}, trim);
  box(near, {0, full + 0.35f, 0}, {14.4f, 0.7f, 12.4f}, trim);
  if (t.setback > 0) box(near, {0, top + 0.35f, 0}, {10.3f, 0.7f, 8.8f}, trim);
  box(near, {2.5f, top + 1.1f, 1.0f}, {3.0f, 1.6f, 2.4f}, {0.6f, 0.6f, 0.62f, 1});
  if (!t.crown) {
    engine::append(near, upright_cylinder(1.1f, 2.2f, 8, {0.45f, 0.35f, 0.28f, 1}), placed({-3.0f, top + 2.6f, -1.5f}));
    for (float x : {-3.7f, -2.3f}) box(near, {x, top + 0.75f, -1.5f}, {0.15f, 1.5f, 0.15f}, trim);
  } else {
    box(near, {0, top + 2.5f, 0}, {6.0f, 5.0f, 5.0f}, shade(t.wall, 0.9f));
    box(far, {0, top + 2.5f, 0}, {6.0f, 5.0f, 5.0f}, shade(t.wall, 0.9f));
    box(near, {0, top + 9.0f, 0}, {0.3f, 8.0f, 0.3f}, {0.7f, 0.7f, 0.72f, 1});
  }
  // A windows prop returns the lit panes alone; the walls come from the matching tower prop,
  // placed at the same spot.
  if (p == Prop::tower_windows_low || p == Prop::tower_windows_mid || p == Prop::tower_windows_tall) {
    // The lit windows after dark: about two in three, a warm or a cool light.
    MeshData lit;
    tower_windows(t, [&](glm::vec3 c, glm::vec3 r, glm::vec3 u, int key) {
      // Below 0.5 the light is warm, from 0.5 to 0.64 cool, and above that the pane is left out.
      // The key fixes the choice, so copies of one tower show the same pattern.
      const float h = hash01(static_cast<float>(key) * 0.37f, static_cast<float>(t.floors));
      if (h < 0.64f) quad(lit, c + glm::normalize(glm::cross(r, u)) * 0.03f, r, u, h < 0.5f ? glm::vec4(1.0f, 0.82f, 0.5f, 1) : glm::vec4(0.75f, 0.85f, 1.0f, 1));
    });
    return {{shared(lit), 450.0f}};
  }
  const glm::vec4 glass = dark ? glm::vec4(0.05f, 0.06f, 0.09f, 1) : glm::vec4(0.3f, 0.42f, 0.55f, 1);
  tower_windows(t, [&](glm::vec3 c, glm::vec3 r, glm::vec3 u, int) { quad(near, c, r, u, glass); });
  // Far off, a band of glass a floor.
  for (int floor = 0; floor < t.floors; ++floor) {
    const bool upper = t.setback > 0 && floor >= t.setback;
    const float w = upper ? 10.0f : 14.0f, d = upper ? 8.5f : 12.0f;
    // Stands 4 cm out from the walls; the lit panes stand 8 cm out and so stay in front of it.
    box(far, {0, kFloor * (static_cast<float>(floor) + 0.55f), 0}, {w + 0.08f, 1.4f, d + 0.08f}, glass);
  }
  return {{shared(near), kMiddle * 0.9f}, {shared(far), kFar}};
}

glm::vec4 stone_of(const std::string& setting) {
  if (setting == "canyon") return {0.72f, 0.4f, 0.24f, 1};
  if (setting == "coast") return {0.82f, 0.8f, 0.74f, 1};
  if (setting == "alpine") return {0.48f, 0.48f, 0.5f, 1};
  return {0.5f, 0.49f, 0.47f, 1};
}

}  // namespace

// Has to name the same props for which tower() returns lit panes; a new windows prop needs adding
// in both places.
bool prop_glows(Prop p) { return p == Prop::tower_windows_low || p == Prop::tower_windows_mid || p == Prop::tower_windows_tall; }

std::vector<engine::InstanceLod> prop_lods(Prop p, const std::string& setting, bool dark) {
  const glm::vec4 snow(0.93f, 0.95f, 0.98f, 1);
  switch (p) {
    case Prop::broadleaf: return broadleaf({0.22f, 0.46f, 0.18f, 1});
    case Prop::autumn_orange: return broadleaf({0.88f, 0.46f, 0.12f, 1});
    case Prop::autumn_red: return broadleaf({0.74f, 0.2f, 0.1f, 1});
    case Prop::autumn_gold: return broadleaf({0.92f, 0.74f, 0.2f, 1});
    case Prop::pine: return conifer({0.12f, 0.32f, 0.2f, 1}, false);
    case Prop::snow_pine: return conifer({0.1f, 0.27f, 0.2f, 1}, true);
    case Prop::bush: return rounded(setting == "coast" ? glm::vec4(0.3f, 0.42f, 0.24f, 1) : glm::vec4(0.2f, 0.4f, 0.16f, 1), {1.6f, 1.5f, 1.4f}, kMiddle);
    case Prop::rock: return rounded(stone_of(setting), {1.9f, 1.3f, 1.5f}, kFar);
    // The stone is alpine whatever the setting. The cap's colour is read through the pointer only
    // while the mesh is built, so lending a local is enough.
    case Prop::snow_rock: return rounded(stone_of("alpine"), {2.0f, 1.4f, 1.6f}, kFar, &snow);
    case Prop::dry_shrub: return rounded({0.55f, 0.5f, 0.3f, 1}, {1.2f, 0.9f, 1.1f}, kMiddle);
    case Prop::cactus: return cactus();
    case Prop::hoodoo: return hoodoo(stone_of("canyon"));
    case Prop::bale: return bale();
    case Prop::dune_grass: return dune_grass();
    case Prop::pole: return pole();
    case Prop::fence: return fence();
    case Prop::tower_low:
    case Prop::tower_mid:
    case Prop::tower_tall:
    case Prop::tower_windows_low:
    case Prop::tower_windows_mid:
    case Prop::tower_windows_tall: return tower(p, dark);
  }
  // Reached only by a value that has no case; the caller then gets an empty list.
  return {};
}

}  // namespace levels
