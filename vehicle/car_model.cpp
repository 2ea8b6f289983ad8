#include "vehicle/car_model.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_builder.h"
#include "vehicle/car_body.h"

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

// Glass a little blue and light enough that the sky's light on it reads as glass, not
// as a hole in the body.
const glm::vec4 kGlass = rgb(0.14f, 0.2f, 0.27f);
const glm::vec4 kRubber = rgb(0.06f, 0.06f, 0.065f);
const glm::vec4 kGrille = rgb(0.1f, 0.1f, 0.11f);
const glm::vec4 kUnder = rgb(0.07f, 0.07f, 0.075f);
const glm::vec4 kPlate = rgb(0.92f, 0.92f, 0.86f);
const glm::vec4 kSteel = rgb(0.62f, 0.63f, 0.66f);
const glm::vec4 kChrome = rgb(0.8f, 0.81f, 0.84f);

MeshData build_wheel(const CarData& s) {
  const float r = s.wheel_radius, w = s.wheel_width;
  MeshData m = engine::make_cylinder(r, w, 20, kRubber);
  // Tread blocks across the tyre, so its roll shows from behind as well as from the side.
  for (int i = 0; i < 10; ++i) {
    const float a = float(i) * 2.0f * 3.14159265f / 10.0f;
    engine::append(m, engine::make_box({w * 0.9f, 0.025f, r * 0.18f}, rgb(0.11f, 0.11f, 0.115f)),
                   at({0, 0, 0}, a, {1, 0, 0}) * at({0, r + 0.004f, 0}));
  }
  const glm::vec4 rim = s.style == "military" ? rgb(0.25f, 0.27f, 0.2f)
                        : s.style == "sports" ? rgb(0.78f, 0.62f, 0.2f)
                                              : kSteel;
  engine::append(m, engine::make_cylinder(r * 0.64f, w * 1.04f, 16, rim));
  // Spokes on the outer face, so the wheel's turning can be seen.
  const float face = w * 0.52f + 0.006f;
  const glm::vec4 spoke = s.style == "military" ? rgb(0.2f, 0.22f, 0.16f) : rgb(0.88f, 0.89f, 0.9f);
  for (int i = 0; i < 5; ++i) {
    const float a = float(i) * 2.0f * 3.14159265f / 5.0f;
    engine::append(m, engine::make_box({0.02f, r * 0.6f, r * 0.14f}, spoke),
                   at({face, 0, 0}, a, {1, 0, 0}) * at({0, r * 0.3f, 0}));
  }
  engine::append(m, engine::make_cylinder(r * 0.16f, 0.03f, 10, kGrille), at({face + 0.01f, 0, 0}));
  return m;
}

struct Frame {
  HullStation nose, tail;
  float width, belt, roof, half_l;
};

void add_style_details(MeshData& m, const CarData& s, const Frame& f, const glm::vec4& body,
                       const glm::vec4& trim) {
  const float w = f.width * 0.5f;
  if (s.style == "van") {
    // A stripe along each flank, the sliding door's seam, and the rear doors' windows
    // and seam on the tail.
    for (float side : {-1.0f, 1.0f}) {
      box(m, {0.02f, 0.12f, s.body_size.z * 0.7f}, {side * (w + 0.005f), f.belt - 0.3f, -0.1f}, trim);
      box(m, {0.02f, f.roof - f.belt + 0.5f, 0.025f}, {side * (w + 0.006f), f.belt - 0.1f, s.cabin_z + 0.05f},
          kGrille);
      box(m, {f.tail.top_width * 0.36f, 0.38f, 0.02f},
          {side * f.tail.top_width * 0.22f, f.roof - 0.3f, f.tail.z - 0.005f}, kGlass);
    }
    box(m, {0.025f, f.roof - f.tail.sill - 0.1f, 0.02f}, {0, 0.5f * (f.roof + f.tail.sill), f.tail.z - 0.006f},
        kGrille);
  } else if (s.style == "suv") {
    // Roof rails and a skid plate.
    for (float side : {-1.0f, 1.0f})
      box(m, {0.06f, 0.08f, s.cabin_size.z * 0.9f}, {side * s.cabin_size.x * 0.38f, f.roof + 0.05f, s.cabin_z}, kSteel);
    box(m, {f.width * 0.7f, 0.08f, 0.4f}, {0, f.nose.sill + 0.02f, f.half_l - 0.15f}, kSteel);
  } else if (s.style == "military") {
    // Bull bar, spare wheel on the tail, a light bar and an aerial, jerry cans on the
    // flank and the load bed's rails.
    const float bar_y = f.nose.sill + (f.belt - f.nose.sill) * 0.45f;
    for (float side : {-0.6f, -0.2f, 0.2f, 0.6f})
      box(m, {0.08f, (f.belt - f.nose.sill) * 0.9f, 0.08f}, {side * w, bar_y, f.half_l + 0.3f}, trim);
    box(m, {f.width * 0.8f, 0.1f, 0.1f}, {0, bar_y + (f.belt - f.nose.sill) * 0.4f, f.half_l + 0.3f}, trim);
    box(m, {f.width * 0.8f, 0.1f, 0.1f}, {0, bar_y - (f.belt - f.nose.sill) * 0.2f, f.half_l + 0.3f}, trim);
    engine::append(m, engine::make_cylinder(s.wheel_radius * 0.9f, s.wheel_width * 0.9f, 18, kRubber),
                   at({0, f.belt - 0.15f, -f.half_l - s.wheel_width * 0.45f}, 1.5707963f, {0, 1, 0}));
    box(m, {s.cabin_size.x * 0.7f, 0.12f, 0.2f}, {0, f.roof + 0.06f, s.cabin_z + s.cabin_size.z * 0.3f}, kGrille);
    box(m, {0.03f, 1.2f, 0.03f}, {w * 0.9f, f.roof + 0.6f, s.cabin_z - s.cabin_size.z * 0.5f + 0.1f}, kGrille);
    for (float z : {-0.5f, -0.1f})
      box(m, {0.12f, 0.4f, 0.3f}, {-(w + 0.06f), f.belt - 0.3f, -f.half_l * 0.5f + z}, body * 0.8f);
    const float bed_front = s.cabin_z - s.cabin_size.z * 0.5f, bed_len = bed_front + f.half_l;
    for (float side : {-1.0f, 1.0f})
      box(m, {0.06f, 0.3f, bed_len}, {side * (w - 0.03f), f.belt + 0.2f, bed_front - bed_len * 0.5f}, body * 0.85f);
    box(m, {f.width - 0.12f, 0.3f, 0.06f}, {0, f.belt + 0.2f, -f.half_l + 0.03f}, body * 0.85f);
  } else if (s.style == "sports") {
    // Twin stripes over the bonnet, roof and tail, a rear wing on two posts and side
    // intakes behind the doors.
    for (float side : {-1.0f, 1.0f}) {
      box(m, {0.12f, 0.015f, 1.3f}, {side * 0.12f, f.belt + 0.005f, f.half_l - 0.85f}, trim);
      box(m, {0.06f, 0.3f, 0.12f}, {side * w * 0.62f, f.tail.top + 0.14f, -f.half_l + 0.25f}, kGrille);
      box(m, {0.02f, 0.14f, 0.5f}, {side * (w + 0.005f), f.belt - 0.2f, -0.6f}, kGrille);
    }
    box(m, {f.width * 0.94f, 0.05f, 0.36f}, {0, f.tail.top + 0.3f, -f.half_l + 0.22f}, trim);
  }
}

}  // namespace

CarModel build_car_model(const CarData& s) {
  const glm::vec4 body = rgb(s.body_color), trim = rgb(s.trim_color);
  const HullShape shape = car_hull_shape(s);
  MeshData m = build_hull(shape, body, kGlass, kUnder);
  Frame f{shape.stations.front(), shape.stations.back(), shape.stations.front().width,
          s.ground_clearance + s.body_size.y, s.ground_clearance + s.body_size.y + s.cabin_size.y,
          s.body_size.z * 0.5f};
  const float w = f.width * 0.5f;

  // Bumpers across the nose and the tail, a grille, plates and door mirrors.
  const float front_bumper = f.nose.sill + 0.1f, rear_bumper = f.tail.sill + 0.1f;
  box(m, {f.width, 0.2f, 0.2f}, {0, front_bumper, f.half_l + 0.05f}, trim);
  box(m, {f.width, 0.2f, 0.2f}, {0, rear_bumper, -f.half_l - 0.05f}, trim);
  const float grille_y = 0.5f * (front_bumper + 0.1f + f.nose.waist);
  box(m, {f.nose.width * 0.42f, (f.nose.waist - front_bumper - 0.1f) * 0.7f, 0.03f}, {0, grille_y, f.half_l + 0.01f},
      kGrille);
  box(m, {0.5f, 0.12f, 0.02f}, {0, front_bumper + 0.01f, f.half_l + 0.16f}, kPlate);
  box(m, {0.5f, 0.12f, 0.02f}, {0, rear_bumper + 0.17f, -f.half_l - 0.01f}, kPlate);
  const float zf = s.cabin_z + s.cabin_size.z * 0.5f;
  for (float side : {-1.0f, 1.0f}) {
    box(m, {0.16f, 0.1f, 0.06f}, {side * (w + 0.08f), f.belt + 0.1f, zf - 0.1f}, body);
    box(m, {0.1f, 0.08f, 0.01f}, {side * (w + 0.1f), f.belt + 0.1f, zf - 0.135f}, kChrome);
  }
  add_style_details(m, s, f, body, trim);

  // Lamps on the nose and the tail, just proud of them.
  MeshData head, tail;
  const float head_y = std::max(f.nose.waist - 0.09f, grille_y);
  const float tail_y = f.tail.waist - 0.1f;
  for (float side : {-1.0f, 1.0f}) {
    box(head, {0.34f, 0.13f, 0.04f}, {side * (f.nose.width * 0.5f - 0.26f), head_y, f.half_l + 0.02f},
        rgb(kHeadLensColor));
    box(tail, {0.3f, 0.14f, 0.04f}, {side * (f.tail.width * 0.5f - 0.22f), tail_y, -f.half_l - 0.02f},
        rgb(kTailLensColor));
  }

  // The shade under the car: a dark core as wide as the track, fading out past the body.
  MeshData shade;
  {
    const glm::vec3 up(0, 1, 0);
    const float hx = f.width * 0.5f, hz = f.half_l;
    const float core = 0.55f;
    for (float grow : {0.0f, 0.45f}) {
      const float a = grow == 0.0f ? core : 0.0f;
      const float x = hx * 0.8f + grow, z = hz * 0.85f + grow;
      for (glm::vec2 c : {glm::vec2(-x, -z), glm::vec2(x, -z), glm::vec2(x, z), glm::vec2(-x, z)})
        shade.vertices.push_back({glm::vec3(c.x, 0.03f, c.y), up, glm::vec4(0.0f, 0.0f, 0.0f, a)});
    }
    // The core, then the fading rim between the two rings (counter-clockwise from above).
    shade.indices = {0, 2, 1, 0, 3, 2};
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t i0 = k, i1 = (k + 1) % 4, o0 = 4 + k, o1 = 4 + (k + 1) % 4;
      shade.indices.insert(shade.indices.end(), {i0, i1, o1, i0, o1, o0});
    }
  }

  MeshData right = build_wheel(s);
  MeshData left;
  engine::append(left, right, glm::scale(glm::mat4(1.0f), {-1.0f, 1.0f, 1.0f}));

  CarModel model;
  model.body = std::make_shared<const MeshData>(std::move(m));
  model.head_lights = std::make_shared<const MeshData>(std::move(head));
  model.tail_lights = std::make_shared<const MeshData>(std::move(tail));
  model.ground_shade = std::make_shared<const MeshData>(std::move(shade));
  model.wheel_right = std::make_shared<const MeshData>(std::move(right));
  model.wheel_left = std::make_shared<const MeshData>(std::move(left));
  return model;
}

}  // namespace vehicle
