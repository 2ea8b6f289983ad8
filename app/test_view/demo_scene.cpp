/*
 * Builds a fixed outdoor scene from generated meshes and reports what it made. The road's centre
 * line comes first because nearly everything else is placed from it: the terrain takes its height
 * and colour from the distance to the road, and buildings, barrels, trees, car and camera are
 * positioned by querying or indexing it. The scatter comes from an integer hash rather than a
 * random generator, so repeated builds give the same layout. Mesh objects go through one helper
 * that also counts objects and triangles.
 */
#include "app/test_view/demo_scene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"

namespace demo {
namespace {

using engine::MeshData;

// The clamp lets callers pass raw ramps: a t of -0.5 gives exactly a, and 1.7 gives b.
glm::vec4 mix4(glm::vec4 a, glm::vec4 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// Cheap value noise for the ground's colour variation.
float hash(int x, int z) {
  // Unsigned arithmetic wraps, so negative or large coordinates are well defined. The low 16 bits
  // are scaled to 0 to 1, both ends included; hash(0, 0) is 0.
  unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(z) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>(h & 0xffff) / 65535.0f;
}

struct Road {
  std::vector<glm::vec3> centre;
  float width = 9.0f;
  // Distance in the x-z plane to the centre line, and the road's height there.
  std::pair<float, float> nearest(float x, float z) const {
    // Projects the point onto each segment and keeps the closest. With a = (0, 0), b = (10, 0) and
    // p = (4, 3), t is 40 / 100 = 0.4, the distance is 3 and the height lies 40% of the way from a
    // to b. Clamping t keeps the foot on the segment, and the 1e-6 floor avoids dividing by zero
    // when two points coincide. With fewer than two points the result is {1e9, 0}.
    float best = 1e9f, height = 0.0f;
    for (size_t i = 0; i + 1 < centre.size(); ++i) {
      glm::vec2 a(centre[i].x, centre[i].z), b(centre[i + 1].x, centre[i + 1].z), p(x, z);
      glm::vec2 ab = b - a;
      float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
      float d = glm::length(p - (a + ab * t));
      if (d < best) {
        best = d;
        height = centre[i].y + (centre[i + 1].y - centre[i].y) * t;
      }
    }
    return {best, height};
  }
};

engine::GameObject& add_mesh(engine::Engine& e, const char* name, std::shared_ptr<const MeshData> mesh,
                             glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0), TestView* view = nullptr) {
  auto& o = e.world.create(name, position, rotation);
  auto& mr = o.add<engine::MeshRenderer>();
  if (view) {
    // Counted per object, so a mesh shared by twelve objects adds its triangles twelve times. This
    // must happen before the move below, which leaves mesh null.
    ++view->objects;
    view->triangles += static_cast<long>(mesh->triangle_count());
  }
  mr.mesh = std::move(mesh);
  return o;
}

std::shared_ptr<const MeshData> make_car_mesh() {
  MeshData car;
  const glm::vec4 paint(0.85f, 0.18f, 0.12f, 1.0f), glass(0.16f, 0.2f, 0.26f, 1.0f), tyre(0.08f, 0.08f, 0.09f, 1.0f);
  // The origin is at ground level: wheels of radius 0.36 are centred at y = 0.36 and so touch y =
  // 0. The body spans 0.345 to 0.895 and the cabin starts at 0.85, so the parts overlap and leave
  // no gap.
  engine::append(car, engine::make_box({1.8f, 0.55f, 4.2f}, paint), glm::translate(glm::mat4(1), {0, 0.62f, 0}));
  engine::append(car, engine::make_box({1.55f, 0.5f, 2.1f}, glass), glm::translate(glm::mat4(1), {0, 1.1f, -0.25f}));
  engine::append(car, engine::make_box({1.5f, 0.06f, 1.9f}, paint), glm::translate(glm::mat4(1), {0, 1.37f, -0.25f}));
  for (float x : {-0.9f, 0.9f})
    for (float z : {-1.35f, 1.35f})
      engine::append(car, engine::make_cylinder(0.36f, 0.28f, 18, tyre), glm::translate(glm::mat4(1), {x, 0.36f, z}));
  return std::make_shared<const MeshData>(std::move(car));
}

std::shared_ptr<const MeshData> make_tree_mesh(float height, glm::vec4 leaves) {
  MeshData tree;
  glm::mat4 upright = glm::rotate(glm::mat4(1), glm::radians(90.0f), glm::vec3(0, 0, 1));
  // Cylinders lie along x, hence the quarter turn for the trunk. At height 7 the trunk runs from 0
  // to 3.5; the crown has radius 1.96, is stretched to 2.45 vertically about its own centre at
  // 4.34, and so hides the trunk's top.
  engine::append(tree, engine::make_cylinder(0.22f, height * 0.5f, 8, {0.36f, 0.25f, 0.16f, 1}),
                 glm::translate(glm::mat4(1), {0, height * 0.25f, 0}) * upright);
  engine::append(tree, engine::make_sphere(height * 0.28f, 6, 9, leaves),
                 glm::scale(glm::translate(glm::mat4(1), {0, height * 0.62f, 0}), {1.0f, 1.25f, 1.0f}));
  return std::make_shared<const MeshData>(std::move(tree));
}

}  // namespace

glm::quat look_rotation(glm::vec3 direction, glm::vec3 up) {
  glm::vec3 f = glm::normalize(direction);
  // The columns r, u, f are the images of x, y and z; direction +z with up +y gives the identity.
  // When direction is parallel to up the cross product vanishes, and x serves as the right axis
  // instead. The direction must not be zero.
  glm::vec3 r = glm::cross(up, f);
  r = glm::length(r) > 1e-6f ? glm::normalize(r) : glm::vec3(1, 0, 0);
  glm::vec3 u = glm::cross(f, r);
  return glm::quat_cast(glm::mat3(r, u, f));
}

TestView build_test_view(engine::Engine& e, engine::RenderSettings& s) {
  TestView view;
  s.set_sky_material("Day");
  s.fog_enabled = true;
  s.fog_color = {0.74f, 0.82f, 0.90f, 1};
  s.fog_density = 0.0042f;
  s.ambient = {0.44f, 0.47f, 0.53f, 1};
  s.sun_direction = {-0.5f, -0.62f, 0.6f};
  s.sun_color = {1.0f, 0.94f, 0.84f, 1};

  // The road: a straight start, a climbing right-hand bend, a crest and a long left curve.
  Road road;
  std::vector<glm::vec3> control = {{0, 0, -40},  {0, 0.2f, 10},  {6, 2, 60},      {30, 6, 100},
                                    {75, 9, 120}, {120, 8, 140}, {150, 5, 185},   {150, 3, 240},
                                    {120, 2, 290}, {80, 1, 330}};
  // Later code picks points by index, up to 64 for the barrels and 14 for the car. Changing the
  // control points or the 8 moves those objects, and at least 65 points must remain.
  road.centre = engine::catmull_rom(control, 8);
  std::vector<engine::RibbonPoint> points;
  for (size_t i = 0; i < road.centre.size(); ++i) points.push_back({road.centre[i], {0, 1, 0}, road.width});
  auto road_mesh = std::make_shared<const MeshData>(engine::make_road_ribbon(points));
  add_mesh(e, "Road", road_mesh, {0, 0, 0}, glm::quat(1, 0, 0, 0), &view);

  // Terrain around it, flattened under the road and rising into hills away from it.
  engine::HeightField field;
  field.columns = field.rows = 161;
  field.cell_size = 4.0f;
  field.origin = {-260, 0, -220};
  const glm::vec4 grass(0.36f, 0.56f, 0.24f, 1), dry(0.58f, 0.60f, 0.32f, 1), dirt(0.50f, 0.42f, 0.30f, 1),
      rock(0.52f, 0.50f, 0.47f, 1);
  for (int r = 0; r < field.rows; ++r) {
    for (int c = 0; c < field.columns; ++c) {
      float x = field.origin.x + static_cast<float>(c) * field.cell_size;
      float z = field.origin.z + static_cast<float>(r) * field.cell_size;
      float hills = 7.0f * std::sin(x * 0.017f) * std::cos(z * 0.013f) + 3.5f * std::sin(x * 0.041f + 1.3f) * std::sin(z * 0.037f);
      auto [d, road_h] = road.nearest(x, z);
      // Zero up to 7.5 from the centre line and 1 from 52.5 on; at 30 it is 0.5.
      float away = std::clamp((d - road.width * 0.5f - 3.0f) / 45.0f, 0.0f, 1.0f);
      float rise = away * away * (12.0f + 10.0f * (0.5f + 0.5f * std::sin(x * 0.023f + z * 0.019f) * std::cos(z * 0.031f)));
      // The smoothstep factor blends the hills in without a crease. Where away is 0 the ground
      // lies 0.35 below the road height, so it does not poke through the ribbon.
      float h = road_h - 0.35f + (hills + rise + 1.0f) * away * away * (3.0f - 2.0f * away) / 1.0f;
      field.heights.push_back(h);
      // Half the noise varies per vertex and half per 3 by 3 block, which gives patches about 12
      // units wide.
      float n = hash(c, r) * 0.5f + hash(c / 3, r / 3) * 0.5f;
      glm::vec4 col = mix4(grass, dry, n * 0.8f);
      col = mix4(col, rock, (rise - 10.0f) / 12.0f);
      // Bare dirt up to 5.5 from the centre line, fading out completely by 10.5.
      col = mix4(dirt, col, (d - road.width * 0.5f - 1.0f) / 5.0f);
      field.colors.push_back(col * (0.92f + 0.16f * hash(c * 7, r * 3)));
      // The brightness factor above, 0.92 to 1.08, scales alpha too, so alpha is put back to 1.
      field.colors.back().a = 1.0f;
    }
  }
  auto ground = std::make_shared<const MeshData>(engine::make_heightfield(field));
  // The ground receives shadows but casts none: its gentle hills would shade little and
  // it is most of the triangles the shadow pass would draw.
  add_mesh(e, "Terrain", ground, {0, 0, 0}, glm::quat(1, 0, 0, 0), &view).get<engine::MeshRenderer>()->cast_shadows = false;

  // Buildings and crates beside the first straight and bend.
  const glm::vec4 walls[] = {{0.86f, 0.80f, 0.68f, 1}, {0.70f, 0.74f, 0.78f, 1}, {0.80f, 0.62f, 0.50f, 1}, {0.62f, 0.66f, 0.60f, 1}};
  for (int i = 0; i < 7; ++i) {
    float z = -20.0f + static_cast<float>(i) * 16.0f;
    float side = (i % 2 == 0) ? -1.0f : 1.0f;
    // The second hash argument acts as a channel number, giving one building unrelated values for
    // width, height, depth and turn.
    glm::vec3 size(7.0f + 3.0f * hash(i, 1), 5.0f + 8.0f * hash(i, 2), 8.0f + 4.0f * hash(i, 3));
    auto [d, h] = road.nearest(0, z);
    // Adding half the width keeps the near wall 12.5 from x = 0 however wide the building is. The
    // last two are shifted 4 towards +x, where the road bends.
    glm::vec3 at(side * (road.width * 0.5f + 8.0f + size.x * 0.5f) + (i > 4 ? 4.0f : 0.0f), h + size.y * 0.5f - 0.3f, z);
    add_mesh(e, "Building", std::make_shared<const MeshData>(engine::make_box(size, walls[i % 4])), at,
             glm::angleAxis(glm::radians(6.0f * (hash(i, 4) - 0.5f)), glm::vec3(0, 1, 0)), &view);
    MeshData roof = engine::make_box({size.x + 0.6f, 0.4f, size.z + 0.6f}, {0.42f, 0.30f, 0.26f, 1});
    add_mesh(e, "Roof", std::make_shared<const MeshData>(std::move(roof)), at + glm::vec3(0, size.y * 0.5f + 0.2f, 0),
             glm::quat(1, 0, 0, 0), &view);
  }
  auto crate = std::make_shared<const MeshData>(engine::make_box({1.2f, 1.2f, 1.2f}, {0.72f, 0.55f, 0.32f, 1}));
  auto barrel_red = std::make_shared<const MeshData>(engine::make_cylinder(0.45f, 1.1f, 16, {0.82f, 0.22f, 0.14f, 1}));
  auto barrel_white = std::make_shared<const MeshData>(engine::make_cylinder(0.45f, 1.1f, 16, {0.92f, 0.92f, 0.88f, 1}));
  glm::quat upright = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  for (int i = 0; i < 12; ++i) {
    size_t k = 30 + static_cast<size_t>(i) * 3;
    glm::vec3 p = road.centre[k];
    glm::vec3 dir = glm::normalize(road.centre[k + 1] - road.centre[k]);
    glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), dir));
    // The lift of 0.55 is half the barrel's length, so it stands at road height, 1.6 outside the
    // right edge.
    glm::vec3 at = p + right * (road.width * 0.5f + 1.6f) + glm::vec3(0, 0.55f, 0);
    add_mesh(e, "Barrel", i % 2 ? barrel_red : barrel_white, at, upright, &view);
  }
  // Integer division makes the layers: crates 0 to 3 are centred at y = 0.6, while 4 and 5 sit at
  // 1.8, directly over 0 and 1.
  for (int i = 0; i < 6; ++i)
    add_mesh(e, "Crate", crate, {-road.width * 0.5f - 2.5f - 1.3f * (i % 2), 0.6f + 1.2f * (i / 4), 4.0f + 1.3f * (i % 4)},
             glm::angleAxis(glm::radians(10.0f * i), glm::vec3(0, 1, 0)), &view);

  // Trees scattered over the hills, never on the road.
  std::shared_ptr<const MeshData> trees[] = {make_tree_mesh(7.0f, {0.22f, 0.44f, 0.20f, 1}),
                                             make_tree_mesh(9.0f, {0.28f, 0.50f, 0.22f, 1}),
                                             make_tree_mesh(6.0f, {0.34f, 0.52f, 0.18f, 1})};
  for (int i = 0; i < 140; ++i) {
    float x = -200.0f + 400.0f * hash(i, 11), z = -120.0f + 480.0f * hash(i, 12);
    auto [d, h] = road.nearest(x, z);
    // Trunks stay at least 10.5 from the centre line; the widest crown, radius 2.52, therefore
    // stays clear of the road edge at 4.5. Skipped candidates are not replaced, so 140 is an upper
    // limit.
    if (d < road.width * 0.5f + 6.0f) continue;
    // Needs the finished height field. The scatter area, x -200 to 200 and z -120 to 360, lies
    // inside the grid, and sinking by 0.2 hides the trunk's base on slopes.
    add_mesh(e, "Tree", trees[i % 3], {x, field.height_at(x, z) - 0.2f, z}, glm::angleAxis(hash(i, 13) * 6.28f, glm::vec3(0, 1, 0)), &view);
  }

  // The car on the road, and the camera behind and above it.
  size_t at = 12;
  glm::vec3 car_pos = road.centre[at];
  glm::vec3 car_dir = glm::normalize(road.centre[at + 2] - road.centre[at]);
  auto& car = add_mesh(e, "Car", make_car_mesh(), car_pos + glm::vec3(1.6f, 0, 0), look_rotation(car_dir), &view);
  view.car = &car;
  // Eye and target share the car's sideways offset of 1.6, which keeps the car centred. On level
  // road the view drops 2.4 over 20.5 units, about 7 degrees.
  glm::vec3 eye = car_pos + glm::vec3(1.6f, 0, 0) - car_dir * 8.5f + glm::vec3(0, 3.4f, 0);
  glm::vec3 target = car_pos + glm::vec3(1.6f, 0, 0) + car_dir * 12.0f + glm::vec3(0, 1.0f, 0);
  auto& cam = e.world.create("Camera", eye, look_rotation(target - eye));
  cam.add<engine::Camera>();
  view.camera = &cam;
  // Runs after the last object is created, so the whole scene is covered before the caller gets
  // the view.
  e.world.initialize_pending();
  return view;
}

}  // namespace demo
