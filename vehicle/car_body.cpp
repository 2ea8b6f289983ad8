#include "vehicle/car_body.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vehicle {

namespace {

using engine::MeshData;
using engine::Vertex;

// A key cross-section of a style's silhouette and what the hull is made of from it to
// the next key.
struct Key {
  float z, top, waist, top_width;
  HullSpan to_next{};
};

HullStation lerp(const Key& a, const Key& b, float z, float width) {
  const float t = std::abs(b.z - a.z) > 1e-5f ? (z - a.z) / (b.z - a.z) : 0.0f;
  auto mix = [t](float x, float y) { return x + (y - x) * t; };
  return {z, 0.0f, mix(a.waist, b.waist), mix(a.top, b.top), width, mix(a.top_width, b.top_width)};
}

// The keys of each style, front to back. Heights come from the car data's boxes: the
// lower body ends at the waist (`belt`), the cabin's roof is `roof`; the cabin box's
// front and back (zf, zb) place the screens.
std::vector<Key> style_keys(const CarData& s, float width) {
  const glm::vec3 bs = s.body_size, cs = s.cabin_size;
  const float base = s.ground_clearance, belt = base + bs.y, roof = belt + cs.y;
  const float front = bs.z * 0.5f, back = -bs.z * 0.5f;
  const float zf = s.cabin_z + cs.z * 0.5f, zb = s.cabin_z - cs.z * 0.5f;
  const float shoulder = std::min(0.1f, bs.y * 0.15f);  // the bevel along the bonnet's edges
  const float bonnet_w = width - 2.0f * shoulder, roof_w = cs.x * 0.88f;
  const HullSpan panel{}, side_glass{true, false}, screen{false, true};
  const float sw = belt - shoulder;  // the waist under a bonnet
  if (s.style == "van") {
    // A short sloping nose, a tall screen, then one roof to the tail over a windowless
    // load bay (the rear doors' windows are on the tail).
    const float screen_top = zf - 0.5f;
    return {{front, belt - 0.2f, sw - 0.12f, bonnet_w * 0.95f, panel},
            {zf + 0.3f, belt, sw, bonnet_w, screen},
            {screen_top, roof, belt, roof_w, side_glass},
            {screen_top - 0.95f, roof, belt, roof_w, panel},
            {back + 0.02f, roof, belt, roof_w, panel},
            {back, roof - 0.04f, belt, roof_w * 0.97f, panel}};
  }
  if (s.style == "suv") {
    // A high square bonnet, two rows of side windows split by a pillar, a roof running
    // nearly to the tail and an upright tailgate window.
    const float screen_top = zf - 0.55f;
    return {{front, belt - 0.1f, sw - 0.06f, bonnet_w * 0.96f, panel},
            {zf + 0.1f, belt, sw, bonnet_w, screen},
            {screen_top, roof, belt, roof_w, side_glass},
            {screen_top - 0.95f, roof, belt, roof_w, panel},
            {screen_top - 1.07f, roof, belt, roof_w, side_glass},
            {back + 0.4f, roof, belt, roof_w, screen},
            {back + 0.08f, roof - 0.1f, belt, roof_w * 0.95f, panel},
            {back, belt - 0.02f, sw, bonnet_w, panel}};
  }
  if (s.style == "military") {
    // Slab sided: a flat bonnet, an upright split screen, a short cab and an open load
    // bed behind it.
    return {{front, belt - 0.03f, sw - 0.02f, bonnet_w, panel},
            {zf + 0.05f, belt, sw, bonnet_w, screen},
            {zf - 0.18f, roof, belt, roof_w, side_glass},
            {zf - 1.05f, roof, belt, roof_w, panel},
            {zb, roof, belt, roof_w, panel},
            {zb - 0.02f, belt + 0.08f, belt, bonnet_w, panel},
            {back, belt + 0.08f, belt, bonnet_w, panel}};
  }
  // sports: a low pointed nose, a long bonnet, a raked screen, a short glass roof and a
  // fastback falling to a short tail.
  return {{front, belt - 0.2f, sw - 0.16f, bonnet_w * 0.82f, panel},
          {zf + 0.35f, belt - 0.03f, sw, bonnet_w, panel},
          {zf, belt, sw, bonnet_w * 0.98f, screen},
          {zf - 0.75f, roof, belt, roof_w, side_glass},
          {zb + 0.6f, roof, belt, roof_w, screen},
          {back + 0.45f, belt + 0.06f, belt, bonnet_w, panel},
          {back, belt - 0.04f, sw, bonnet_w, panel}};
}

}  // namespace

HullShape car_hull_shape(const CarData& s) {
  // The flank a little inside the tyres' outer faces, so the tyres show from behind.
  const float width = std::min(s.body_size.x, s.track + s.wheel_width * 0.45f);
  const std::vector<Key> keys = style_keys(s, width);
  // Where stations go: every key, and round each arch.
  const float arch = s.wheel_radius * 1.18f;
  std::vector<float> zs;
  for (const Key& k : keys) zs.push_back(k.z);
  for (float axle : {s.wheelbase * 0.5f, -s.wheelbase * 0.5f})
    for (int i = 0; i <= 8; ++i) zs.push_back(axle + arch * std::cos(3.14159265f * static_cast<float>(i) / 8.0f));
  std::sort(zs.begin(), zs.end(), [](float a, float b) { return a > b; });
  zs.erase(std::unique(zs.begin(), zs.end(), [](float a, float b) { return std::abs(a - b) < 0.005f; }), zs.end());

  const float base = s.ground_clearance, front = keys.front().z, back = keys.back().z;
  HullShape shape;
  for (float z : zs) {
    if (z > front + 1e-4f || z < back - 1e-4f) continue;
    size_t k = 0;
    while (k + 2 < keys.size() && z < keys[k + 1].z) ++k;
    HullStation st = lerp(keys[k], keys[k + 1], z, width);
    // The sill: raised a little under the nose and more under the tail, and in an arch
    // over each wheel (the wheel's centre sits a radius above the ground at rest).
    float sill = base + 0.06f * std::clamp((z - (front - 0.5f)) / 0.5f, 0.0f, 1.0f) +
                 0.12f * std::clamp(((back + 0.6f) - z) / 0.6f, 0.0f, 1.0f);
    for (float axle : {s.wheelbase * 0.5f, -s.wheelbase * 0.5f}) {
      const float dz = z - axle;
      if (std::abs(dz) < arch) sill = std::max(sill, s.wheel_radius + std::sqrt(arch * arch - dz * dz));
    }
    // Where an arch would cut through a low waist (the sports car's), the wing swells
    // over the wheel instead.
    const float lift = sill + 0.04f - st.waist;
    if (lift > 0.0f) {
      st.waist += lift;
      st.top = std::max(st.top, st.waist + 0.03f);
    }
    st.sill = sill;
    // The span from here to the next station is the key span it lies in.
    if (!shape.stations.empty()) {
      const float mid = 0.5f * (shape.stations.back().z + z);
      size_t m = 0;
      while (m + 2 < keys.size() && mid < keys[m + 1].z) ++m;
      shape.spans.push_back(keys[m].to_next);
    }
    shape.stations.push_back(st);
  }
  return shape;
}

namespace {

// The six corners of a station's ring, round from the left sill: left sill, left waist,
// left roof, right roof, right waist, right sill.
std::array<glm::vec3, 6> ring(const HullStation& s) {
  const float w = s.width * 0.5f, t = s.top_width * 0.5f;
  return {glm::vec3(-w, s.sill, s.z), glm::vec3(-w, s.waist, s.z), glm::vec3(-t, s.top, s.z),
          glm::vec3(t, s.top, s.z),   glm::vec3(w, s.waist, s.z),  glm::vec3(w, s.sill, s.z)};
}

// A flat-shaded quad (or triangle when two corners meet), wound to face `outward`.
void face(MeshData& m, std::array<glm::vec3, 4> p, const glm::vec3& outward, const glm::vec4& color) {
  glm::vec3 n = glm::cross(p[2] - p[0], p[3] - p[1]);
  if (glm::length(n) < 1e-9f) return;
  n = glm::normalize(n);
  if (glm::dot(n, outward) < 0.0f) {
    std::swap(p[1], p[3]);
    n = -n;
  }
  const uint32_t first = static_cast<uint32_t>(m.vertices.size());
  for (const glm::vec3& q : p) m.vertices.push_back({q, n, color});
  m.indices.insert(m.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void cap(MeshData& m, const HullStation& s, float facing, const glm::vec4& color) {
  const auto r = ring(s);
  const glm::vec3 centre(0.0f, 0.5f * (s.sill + s.top), s.z);
  for (size_t i = 0; i < r.size(); ++i) {
    const glm::vec3 a = r[i], b = r[(i + 1) % r.size()];
    face(m, {centre, a, b, b}, {0.0f, 0.0f, facing}, color);
  }
}

}  // namespace

MeshData build_hull(const HullShape& shape, const glm::vec4& body, const glm::vec4& glass, const glm::vec4& under) {
  MeshData m;
  const auto& st = shape.stations;
  if (st.size() < 2) return m;
  for (size_t i = 0; i + 1 < st.size(); ++i) {
    const auto a = ring(st[i]), b = ring(st[i + 1]);
    const HullSpan span = i < shape.spans.size() ? shape.spans[i] : HullSpan{};
    const glm::vec3 axis(0.0f, 0.5f * (st[i].sill + st[i].waist), 0.5f * (st[i].z + st[i + 1].z));
    for (size_t k = 0; k < 6; ++k) {
      const size_t n = (k + 1) % 6;
      const std::array<glm::vec3, 4> q{a[k], a[n], b[n], b[k]};
      const glm::vec3 mid = 0.25f * (q[0] + q[1] + q[2] + q[3]);
      glm::vec3 out = mid - axis;
      out.z = 0.0f;
      glm::vec4 color = body;
      if (k == 5) color = under;                                   // the floor
      else if ((k == 1 || k == 3) && span.glass_sides) color = glass;  // side windows
      else if (k == 2 && span.glass_top) color = glass;                // screens
      face(m, q, out, color);
    }
  }
  cap(m, st.front(), 1.0f, body);
  cap(m, st.back(), -1.0f, body);
  return m;
}

}  // namespace vehicle
