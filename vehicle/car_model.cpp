/*
 * Assembles a car from coloured boxes and cylinders, merged into a few meshes in the car frame.
 * Body parts take their places from the CarData sizes, mostly as offsets from the top of the lower
 * body, its half length or its half width, so changing one size moves whatever hangs on it. The
 * lamps go into a mesh of their own because they are drawn unlit. Wheels are built around their
 * own hub instead, since they move separately from the body. Small offsets of a few millimetres
 * keep surfaces from lying in the same plane, where they would flicker.
 */
#include "vehicle/car_model.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_builder.h"

namespace vehicle {

namespace {

using engine::MeshData;

glm::vec4 rgb(const glm::vec3& c) {
  return glm::vec4(c, 1.0f);
}
glm::vec4 rgb(float r, float g, float b) {
  return {r, g, b, 1.0f};
}

glm::mat4 at(const glm::vec3& p) {
  return glm::translate(glm::mat4(1.0f), p);
}
// Turns the part about its own origin first and then moves it to p, so the position is not
// affected by the angle.
glm::mat4 at(const glm::vec3& p, float radians, const glm::vec3& axis) {
  return glm::rotate(at(p), radians, axis);
}

void box(MeshData& into, const glm::vec3& size, const glm::vec3& center, const glm::vec4& color) {
  engine::append(into, engine::make_box(size, color), at(center));
}

const glm::vec4 kGlass = rgb(0.08f, 0.11f, 0.16f);
const glm::vec4 kRubber = rgb(0.05f, 0.05f, 0.05f);
const glm::vec4 kGrille = rgb(0.1f, 0.1f, 0.11f);
const glm::vec4 kPlate = rgb(0.92f, 0.92f, 0.86f);
const glm::vec4 kHeadlight = rgb(1.0f, 0.96f, 0.78f);
const glm::vec4 kTaillight = rgb(0.85f, 0.05f, 0.04f);
const glm::vec4 kSteel = rgb(0.62f, 0.63f, 0.66f);

MeshData build_wheel(const CarData& s) {
  const float r = s.wheel_radius, w = s.wheel_width;
  MeshData m = engine::make_cylinder(r, w, 20, kRubber);
  // The steel disc is 4% wider than the tyre: with a width of 0.22 it stands 0.0044 m out of each
  // side, enough to show over the rubber.
  engine::append(m, engine::make_cylinder(r * 0.62f, w * 1.04f, 16, kSteel));
  // Spokes on the outer face, so the wheel's turning can be seen.
  const float face = w * 0.52f + 0.006f;
  const glm::vec4 spoke =
      s.style == "military" ? rgb(0.25f, 0.27f, 0.2f) : rgb(0.85f, 0.86f, 0.88f);
  // Read each spoke's transform from right to left. The box is raised by half its length so that
  // its inner end lies on the axle, then turned in steps of 72 degrees, then pushed out to the
  // face. With r = 0.32 the spokes reach 0.192 m from the axle, just inside the steel disc's 0.198
  // m.
  for (int i = 0; i < 5; ++i) {
    const float a = float(i) * 2.0f * 3.14159265f / 5.0f;
    engine::append(m, engine::make_box({0.02f, r * 0.6f, r * 0.12f}, spoke),
                   at({face, 0, 0}, a, {1, 0, 0}) * at({0, r * 0.3f, 0}));
  }
  // The cap covers the place where the five inner ends overlap, and stands 0.015 m further out
  // than they do.
  engine::append(m, engine::make_cylinder(r * 0.16f, 0.03f, 10, kGrille), at({face + 0.01f, 0, 0}));
  return m;
}

// Expects top to be the height of the lower body's upper face, as computed in build_car_model.
// Styles are matched by exact string; one that matches no branch adds nothing and leaves the plain
// car.
void add_style_details(MeshData& m, const CarData& s, float top, const glm::vec4& body,
                       const glm::vec4& trim) {
  const glm::vec3 bs = s.body_size, cs = s.cabin_size;
  const float roof = top + cs.y;
  const float half_l = bs.z * 0.5f;
  if (s.style == "van") {
    // A stripe along each side and the sliding door's seam.
    for (float side : {-1.0f, 1.0f}) {
      box(m, {0.02f, 0.12f, bs.z * 0.92f}, {side * (bs.x * 0.5f + 0.005f), top - 0.25f, 0}, trim);
      // The seam is centred 1 mm further out than the stripe it crosses, so it stays visible
      // there.
      box(m, {0.02f, bs.y * 0.8f + cs.y * 0.8f, 0.025f},
          {side * (bs.x * 0.5f + 0.006f), top - bs.y * 0.1f, s.cabin_z + 0.2f}, kGrille);
    }
    box(m, {cs.x * 0.9f, 0.06f, cs.z * 0.5f}, {0, roof + 0.03f, s.cabin_z - 0.2f}, trim);
  } else if (s.style == "suv") {
    // Roof rails and a skid plate.
    for (float side : {-1.0f, 1.0f})
      box(m, {0.06f, 0.08f, cs.z * 0.9f}, {side * cs.x * 0.42f, roof + 0.06f, s.cabin_z}, kSteel);
    box(m, {bs.x * 0.7f, 0.08f, 0.4f}, {0, s.ground_clearance + 0.04f, half_l - 0.1f}, kSteel);
  } else if (s.style == "military") {
    // Bull bar, spare wheel on the tail, a light bar and an aerial.
    const float bar_y = s.ground_clearance + bs.y * 0.5f;
    // These are fractions of the half width: for a 1.8 m wide body the posts stand at 0.18 and
    // 0.54 m on either side. At 0.3 m ahead of the nose they clear the bumper, whose front face is
    // at 0.18 m.
    for (float side : {-0.6f, -0.2f, 0.2f, 0.6f})
      box(m, {0.08f, bs.y * 0.9f, 0.08f}, {side * bs.x * 0.5f, bar_y, half_l + 0.3f}, trim);
    box(m, {bs.x * 0.8f, 0.1f, 0.1f}, {0, bar_y + bs.y * 0.4f, half_l + 0.3f}, trim);
    box(m, {bs.x * 0.8f, 0.1f, 0.1f}, {0, bar_y - bs.y * 0.2f, half_l + 0.3f}, trim);
    // A cylinder's axis runs along x, so the quarter turn about y points it along the car and lays
    // the wheel flat against the tail.
    engine::append(m,
                   engine::make_cylinder(s.wheel_radius * 0.9f, s.wheel_width * 0.9f, 18, kRubber),
                   at({0, top + 0.1f, -half_l - s.wheel_width * 0.5f}, 1.5707963f, {0, 1, 0}));
    box(m, {cs.x * 0.7f, 0.12f, 0.2f}, {0, roof + 0.08f, s.cabin_z + cs.z * 0.4f}, kGrille);
    box(m, {0.03f, 1.2f, 0.03f}, {bs.x * 0.45f, roof + 0.6f, -half_l + 0.4f}, kGrille);
    // Jerry cans on the flank.
    for (float z : {-0.5f, -0.1f})
      box(m, {0.12f, 0.4f, 0.3f}, {-(bs.x * 0.5f + 0.06f), top - 0.3f, -half_l * 0.5f + z},
          body * 0.8f);
  } else if (s.style == "sports") {
    // A stripe over the bonnet and a rear wing on two posts.
    box(m, {0.35f, 0.02f, bs.z * 0.98f}, {0, top + 0.005f, 0}, trim);
    box(m, {0.3f, 0.02f, cs.z * 1.01f}, {0, roof + 0.005f, s.cabin_z}, trim);
    for (float side : {-1.0f, 1.0f})
      box(m, {0.06f, 0.28f, 0.12f}, {side * bs.x * 0.33f, top + 0.14f, -half_l + 0.25f}, kGrille);
    // The wing's underside is at top + 0.275 and the posts end at top + 0.28, so they overlap
    // slightly and no gap shows.
    box(m, {bs.x * 0.96f, 0.05f, 0.38f}, {0, top + 0.3f, -half_l + 0.22f}, trim);
    for (float side : {-1.0f, 1.0f})
      box(m, {0.02f, 0.14f, 0.6f}, {side * (bs.x * 0.5f + 0.005f), top - 0.22f, -0.4f}, kGrille);
  }
}

}  // namespace

CarModel build_car_model(const CarData& s) {
  const glm::vec3 bs = s.body_size, cs = s.cabin_size;
  const glm::vec4 body = rgb(s.body_color), trim = rgb(s.trim_color);
  const float base = s.ground_clearance;
  // With the defaults the underside is at 0.25, this height is 0.95 and the cabin roof is at 1.55.
  // The colliders in car_template repeat the same sums, so a change to the layout belongs in both.
  const float top = base + bs.y;  // top of the lower body
  const float half_l = bs.z * 0.5f;

  MeshData m;
  box(m, bs, {0, base + bs.y * 0.5f, 0}, body);
  box(m, cs, {0, top + cs.y * 0.5f, s.cabin_z}, body);
  // Windows: windscreen, rear window and the sides, just proud of the cabin.
  const float wy = top + cs.y * 0.52f;
  box(m, {cs.x * 0.88f, cs.y * 0.72f, 0.03f}, {0, wy, s.cabin_z + cs.z * 0.5f + 0.01f}, kGlass);
  box(m, {cs.x * 0.8f, cs.y * 0.6f, 0.03f}, {0, wy, s.cabin_z - cs.z * 0.5f - 0.01f}, kGlass);
  for (float side : {-1.0f, 1.0f})
    box(m, {0.03f, cs.y * 0.62f, cs.z * 0.84f}, {side * (cs.x * 0.5f + 0.01f), wy, s.cabin_z},
        kGlass);
  // Bumpers, grille and plates.
  const float bumper_y = base + 0.1f;
  box(m, {bs.x * 1.02f, 0.2f, 0.24f}, {0, bumper_y, half_l + 0.06f}, trim);
  box(m, {bs.x * 1.02f, 0.2f, 0.24f}, {0, bumper_y, -half_l - 0.06f}, trim);
  box(m, {bs.x * 0.45f, bs.y * 0.3f, 0.03f}, {0, base + bs.y * 0.55f, half_l + 0.01f}, kGrille);
  box(m, {0.5f, 0.12f, 0.02f}, {0, bumper_y + 0.02f, half_l + 0.19f}, kPlate);
  // Unlike the front plate, which sits on the bumper's face, this one is mounted above the bumper
  // and so is placed from the tail itself.
  box(m, {0.5f, 0.12f, 0.02f}, {0, bumper_y + 0.2f, -half_l - 0.02f}, kPlate);
  // Wheel arches: dark blocks over each wheel so the body does not look hollow.
  for (float z : {-s.wheelbase * 0.5f, s.wheelbase * 0.5f})
    for (float side : {-1.0f, 1.0f})
      box(m, {0.04f, s.wheel_radius * 0.5f, s.wheel_radius * 2.3f},
          {side * (bs.x * 0.5f + 0.01f), base + s.wheel_radius * 0.25f, z}, kGrille);
  add_style_details(m, s, top, body, trim);

  MeshData lights;
  const float ly = base + bs.y * 0.72f;
  for (float side : {-1.0f, 1.0f}) {
    box(lights, {0.34f, 0.15f, 0.05f}, {side * (bs.x * 0.5f - 0.28f), ly, half_l + 0.02f},
        kHeadlight);
    box(lights, {0.3f, 0.14f, 0.05f}, {side * (bs.x * 0.5f - 0.25f), ly, -half_l - 0.02f},
        kTaillight);
  }

  MeshData right = build_wheel(s);
  MeshData left;
  // Mirroring in x moves the spokes and cap to the -x face while the hub stays at the origin. The
  // copy has to be made before right is moved from below.
  engine::append(left, right, glm::scale(glm::mat4(1.0f), {-1.0f, 1.0f, 1.0f}));

  CarModel model;
  model.body = std::make_shared<const MeshData>(std::move(m));
  model.lights = std::make_shared<const MeshData>(std::move(lights));
  model.wheel_right = std::make_shared<const MeshData>(std::move(right));
  model.wheel_left = std::make_shared<const MeshData>(std::move(left));
  return model;
}

}  // namespace vehicle
