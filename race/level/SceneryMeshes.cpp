/*
 * Turns placed decorations into world-space geometry, appended to the meshes of one SceneryParts:
 * shaded surfaces, glowing ones and pools of light, next to lists of lights and solid boxes.
 * add_decoration finds the ground height, picks colours by hashing the position, so a decoration
 * looks the same each time it is built, and lets small helpers append the pieces. Since the meshes
 * are shared by all decorations, code that writes indices itself must first take the current
 * vertex count as its base. split_into_tiles stands apart and cuts a finished mesh into ground
 * tiles.
 */
#include "race/level/SceneryMeshes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_builder.h"

namespace levels {
namespace {

constexpr float kPi = 3.14159265358979f;
using engine::MeshData;

// Turns and moves but does not scale, so callers multiply `local` by the decoration's scale
// themselves where it should count.
glm::vec3 local_point(const glm::vec3& base, float yaw_degrees, const glm::vec3& local) {
  return glm::vec3(placed(base, yaw_degrees) * glm::vec4(local, 1.0f));
}

// One flat rectangle, counter-clockwise seen from the side cross(right, up) points to.
void quad(MeshData& m, glm::vec3 centre, glm::vec3 right, glm::vec3 up, glm::vec4 color) {
  // `right` and `up` are half extents and must be neither zero nor parallel, since the cross
  // product would then have no length to normalise.
  glm::vec3 n = glm::normalize(glm::cross(right, up));
  uint32_t b = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({centre - right - up, n, color});
  m.vertices.push_back({centre + right - up, n, color});
  m.vertices.push_back({centre + right + up, n, color});
  m.vertices.push_back({centre - right + up, n, color});
  m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

// A ridge roof over a box of `w` x `d`, ridge along local z, from height `y0` up `rise`.
void ridge_roof(MeshData& m, const glm::mat4& at, float w, float d, float y0, float rise, glm::vec4 color) {
  // The length from eave to ridge and its angle: a house 7 m wide with a rise of 2.6 m gets slabs
  // of 4.36 m tilted by about 37 degrees.
  float slope = std::sqrt(0.25f * w * w + rise * rise);
  float tilt = std::atan2(rise, 0.5f * w);
  for (int side : {-1, 1}) {
    // Each slab is centred halfway down its slope, a quarter of the width out and half the rise
    // up. The tilt takes the opposite sign to the side, so the outer edge is the low one on both.
    glm::mat4 t = at * glm::translate(glm::mat4(1.0f), glm::vec3(static_cast<float>(side) * 0.25f * w, y0 + 0.5f * rise, 0)) *
                  glm::rotate(glm::mat4(1.0f), static_cast<float>(-side) * tilt, glm::vec3(0, 0, 1));
    // The extra 0.4 m makes the slabs cross at the ridge and pass the eaves; the extra 0.6 m
    // carries them 0.3 m beyond each gable.
    engine::append(m, engine::make_box({slope + 0.4f, 0.25f, d + 0.6f}, color), t);
  }
  // Gable ends.
  for (int end : {-1, 1}) {
    glm::vec3 c = glm::vec3(at * glm::vec4(0, y0 + rise * 0.33f, static_cast<float>(end) * d * 0.5f, 1));
    // The sign makes the quad face outward at either end. The 3x3 part of the matrix leaves out
    // the translation, as a direction needs.
    glm::vec3 r = glm::mat3(at) * glm::vec3(static_cast<float>(end) * 0.25f * w, 0, 0);
    glm::vec3 u = glm::mat3(at) * glm::vec3(0, rise * 0.33f, 0);
    quad(m, c, r, u, shade(color, 0.8f));
  }
}

// Window panes on the four walls of a box `w` x `h` x `d` standing on `base`.
void windows(SceneryParts& parts, const glm::mat4& at, float w, float h, float d, float y0, bool dark, float seed) {
  // `h` is the top of the wall above the base, not its height over `y0`. With y0 = 3.6 and h = 13,
  // 8.4 m remain after the 1 m margin, giving 2 rows. A wall too low for a row still gets one, and
  // none gets more than 8.
  int floors = std::clamp(static_cast<int>((h - y0 - 1.0f) / 3.2f), 1, 8);
  for (int face = 0; face < 4; ++face) {
    bool along_x = face < 2;
    float span = along_x ? w : d;
    // The panes stand 4 cm in front of the wall, because faces in the same plane would flicker.
    float out = (along_x ? d : w) * 0.5f + 0.04f;
    float sign = (face % 2 == 0) ? 1.0f : -1.0f;
    int columns = std::clamp(static_cast<int>(span / 3.0f), 1, 4);
    for (int f = 0; f < floors; ++f)
      for (int c = 0; c < columns; ++c) {
        float u = (static_cast<float>(c) + 0.5f) / static_cast<float>(columns) - 0.5f;
        float y = y0 + 1.8f + 3.2f * static_cast<float>(f);
        glm::vec3 local, right;
        if (along_x) {
          local = glm::vec3(u * span, y, sign * out);
          right = glm::vec3(sign * 0.55f, 0, 0);
        } else {
          local = glm::vec3(sign * out, y, u * span);
          // The minus sign keeps cross(right, up) pointing outward on the x faces too; without it
          // these panes would be wound to face the building.
          right = glm::vec3(0, 0, -sign * 0.55f);
        }
        glm::vec3 centre = glm::vec3(at * glm::vec4(local, 1));
        glm::vec3 r = glm::mat3(at) * right;
        glm::vec3 up = glm::mat3(at) * glm::vec3(0, 0.75f, 0);
        // One number both decides whether a pane is lit and sets its brightness: 0.4 is below 0.72
        // and gives 0.75 + 0.3 * 0.4 = 0.87 of the warm colour. By day all panes go to the shaded
        // mesh.
        float lit = hash01(seed + static_cast<float>(face * 31 + f * 7), static_cast<float>(c) + seed * 0.37f);
        if (dark && lit < 0.72f)
          quad(parts.glow, centre, r, up, glm::vec4(glm::vec3(1.0f, 0.82f, 0.5f) * (0.75f + 0.3f * lit), 1));
        else
          quad(parts.lit, centre, r, up, dark ? glm::vec4(0.06f, 0.07f, 0.1f, 1) : glm::vec4(0.32f, 0.42f, 0.52f, 1));
      }
  }
}

// placed() scales a piece about its own origin and leaves the position alone, so the offsets carry
// `s` as well; without that a scaled tree would come apart. Yaw likewise turns each piece about
// its own middle.
void tree(SceneryParts& parts, glm::vec3 base, float s, float yaw, glm::vec4 leaf) {
  const glm::vec4 trunk(0.38f, 0.26f, 0.16f, 1.0f);
  engine::append(parts.lit, upright_cylinder(0.35f, 3.0f, 6, trunk), placed(base + glm::vec3(0, 1.5f * s, 0), yaw, glm::vec3(s)));
  engine::append(parts.lit, engine::make_sphere(2.4f, 5, 8, leaf), placed(base + glm::vec3(0, 4.2f * s, 0), yaw, glm::vec3(s, s * 0.9f, s)));
  engine::append(parts.lit, engine::make_sphere(1.6f, 4, 7, shade(leaf, 1.1f)),
                 placed(base + glm::vec3(0.9f * s, 5.4f * s, 0.3f * s), yaw, glm::vec3(s)));
}

void pine(SceneryParts& parts, glm::vec3 base, float s, float yaw, glm::vec4 needle, bool snow) {
  const glm::vec4 trunk(0.34f, 0.24f, 0.16f, 1.0f);
  engine::append(parts.lit, upright_cylinder(0.3f, 2.0f, 6, trunk), placed(base + glm::vec3(0, 1.0f * s, 0), yaw, glm::vec3(s)));
  for (int k = 0; k < 3; ++k) {
    float kf = static_cast<float>(k);
    // At scale 1 the tiers start at 1.6, 3.3 and 5.0 m and end at 4.8, 6.5 and 8.2 m, the same
    // measures as the near conifer in PropShapes.cpp, so the two kinds of pine match.
    glm::vec3 at = base + glm::vec3(0, (1.6f + 1.7f * kf) * s, 0);
    engine::append(parts.lit, cone(2.6f - 0.6f * kf, 3.2f, 8, shade(needle, 1.0f + 0.08f * kf)), placed(at, yaw, glm::vec3(s)));
    if (snow)  // snow lying on each tier
      engine::append(parts.lit, cone(1.7f - 0.45f * kf, 2.1f, 8, {0.93f, 0.95f, 0.98f, 1}),
                     placed(at + glm::vec3(0, 1.25f * s, 0), yaw + 20.0f, glm::vec3(s)));
  }
}

glm::vec4 autumn_leaf(float h) {
  static const glm::vec4 colors[] = {{0.88f, 0.46f, 0.12f, 1}, {0.74f, 0.2f, 0.1f, 1}, {0.92f, 0.74f, 0.2f, 1}, {0.6f, 0.34f, 0.14f, 1}};
  // The factor 3.99 rather than 4 keeps the index at 3 when h is exactly 1. h must lie in 0 to 1.
  // The other colour tables here are read the same way.
  return colors[static_cast<int>(h * 3.99f)];
}

glm::vec4 rock_color(const std::string& setting, float tint) {
  if (setting == "canyon") return shade({0.72f, 0.4f, 0.24f, 1}, tint);
  if (setting == "coast") return shade({0.82f, 0.8f, 0.74f, 1}, tint);
  if (setting == "alpine") return shade({0.48f, 0.48f, 0.5f, 1}, tint);
  // A setting without a stone of its own gets plain grey.
  return shade({0.5f, 0.49f, 0.47f, 1}, tint);
}

}  // namespace

// Applied to a point from right to left: scale along the piece's own axes, then yaw about y, then
// the move. Multiplying a translation on the right of the result shifts a piece within that turned
// and scaled frame.
glm::mat4 placed(const glm::vec3& p, float yaw_degrees, const glm::vec3& scale) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
  m = glm::rotate(m, glm::radians(yaw_degrees), glm::vec3(0, 1, 0));
  return glm::scale(m, scale);
}

// make_cylinder runs along x; a quarter turn about z stands it up. The origin stays at the middle,
// so a cylinder that starts on the ground is placed at half its height.
MeshData upright_cylinder(float radius, float height, int segments, glm::vec4 color) {
  MeshData c = engine::make_cylinder(radius, height, segments, color);
  MeshData out;
  engine::append(out, c, glm::rotate(glm::mat4(1.0f), kPi * 0.5f, glm::vec3(0, 0, 1)));
  return out;
}

// Unlike upright_cylinder, the origin is at the centre of the base and the tip at y = height, so a
// cone is placed by its foot.
MeshData cone(float radius, float height, int segments, glm::vec4 color) {
  MeshData m;
  // The upward part of the side's normal for an outward part of 1: radius 2.6 and height 3.2 give
  // 0.81. The height must not be zero.
  float slope = radius / height;
  for (int i = 0; i < segments; ++i) {
    float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    float am = 0.5f * (a0 + a1);
    glm::vec3 p0(radius * std::sin(a0), 0, radius * std::cos(a0));
    glm::vec3 p1(radius * std::sin(a1), 0, radius * std::cos(a1));
    glm::vec3 tip(0, height, 0);
    // One normal for the whole triangle, taken at its middle angle, so the sides look faceted.
    glm::vec3 n = glm::normalize(glm::vec3(std::sin(am), slope, std::cos(am)));
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({p0, n, color});
    m.vertices.push_back({p1, n, color});
    m.vertices.push_back({tip, n, color});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    // The base gets its own vertices because its normal points down. The order p0, centre, p1
    // winds it to be seen from below.
    uint32_t b2 = static_cast<uint32_t>(m.vertices.size());
    glm::vec3 down(0, -1, 0);
    m.vertices.push_back({p0, down, color});
    m.vertices.push_back({glm::vec3(0), down, color});
    m.vertices.push_back({p1, down, color});
    m.indices.insert(m.indices.end(), {b2, b2 + 1, b2 + 2});
  }
  return m;
}

// Alpha stays as it is and nothing is clamped: 0.92 brightened by 1.1 becomes 1.012.
glm::vec4 shade(glm::vec4 c, float f) { return glm::vec4(glm::vec3(c) * f, c.a); }

// Sorts the faces by tile and cuts the sorted list into runs, one mesh for each tile that has
// faces. A face belongs wholly to the tile of its middle, so it may reach over the border. An
// empty mesh gives an empty list; `tile` must be above zero.
std::vector<std::shared_ptr<const MeshData>> split_into_tiles(const MeshData& mesh, float tile) {
  const size_t faces = mesh.indices.size() / 3;
  // Each face's tile by its middle; the tiles come out in the order of their keys, each
  // with its faces in the mesh's order and its corners in the order first used.
  std::vector<std::pair<int, int>> key(faces);
  for (size_t f = 0; f < faces; ++f) {
    const size_t t = f * 3;
    glm::vec3 mid = (mesh.vertices[mesh.indices[t]].position + mesh.vertices[mesh.indices[t + 1]].position +
                     mesh.vertices[mesh.indices[t + 2]].position) / 3.0f;
    // Rounds down instead of cutting towards zero: with 40 m tiles x = -5 belongs to tile -1,
    // whereas a plain cast would put it in tile 0 and make the tiles round the origin twice as
    // wide.
    key[f] = {static_cast<int>(std::floor(mid.x / tile)), static_cast<int>(std::floor(mid.z / tile))};
  }
  std::vector<uint32_t> order(faces);
  for (size_t f = 0; f < faces; ++f) order[f] = static_cast<uint32_t>(f);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key[a] < key[b]; });

  std::vector<std::shared_ptr<const MeshData>> out;
  // The last tile that counted each corner and the last that took it, and where it went.
  constexpr uint32_t kNone = 0xFFFFFFFFu;
  // They hold the number of a tile, not a yes or no, so nothing has to be cleared between tiles: a
  // mark left by an earlier tile simply does not match.
  std::vector<uint32_t> counted(mesh.vertices.size(), kNone), taken(mesh.vertices.size(), kNone);
  std::vector<uint32_t> remap(mesh.vertices.size(), 0);
  for (size_t begin = 0; begin < faces;) {
    size_t end = begin;
    while (end < faces && key[order[end]] == key[order[begin]]) ++end;
    const uint32_t number = static_cast<uint32_t>(out.size());
    // Counted first, so the tile holds exactly what it needs.
    size_t corners = 0;
    for (size_t k = begin; k < end; ++k)
      for (size_t c = 0; c < 3; ++c) {
        const uint32_t i = mesh.indices[size_t(order[k]) * 3 + c];
        // A corner shared by several faces of the tile counts once.
        if (counted[i] != number) counted[i] = number, ++corners;
      }
    MeshData part;
    part.vertices.reserve(corners);
    part.indices.reserve((end - begin) * 3);
    for (size_t k = begin; k < end; ++k)
      for (size_t c = 0; c < 3; ++c) {
        const uint32_t i = mesh.indices[size_t(order[k]) * 3 + c];
        // The first use in this tile copies the corner and notes its new index. `remap` holds good
        // only while `taken` has the current number; a corner on a border is copied into each tile
        // that uses it.
        if (taken[i] != number) {
          taken[i] = number;
          remap[i] = static_cast<uint32_t>(part.vertices.size());
          part.vertices.push_back(mesh.vertices[i]);
        }
        part.indices.push_back(remap[i]);
      }
    // Only the renderer reads a tile once it is made: its CPU copy goes after the upload.
    auto made = std::make_shared<MeshData>(std::move(part));
    made->keep_after_upload = false;
    out.push_back(std::move(made));
    // `end` lies at least one past `begin`, since a face matches its own key, so the loop moves on
    // each time.
    begin = end;
  }
  return out;
}

void add_light_pool(SceneryParts& parts, glm::vec3 centre, float radius, glm::vec3 color, float strength,
                    const SurfaceHeight& height) {
  constexpr int kSegments = 14;
  MeshData& m = parts.pools;
  auto vertex = [&](float x, float z, float alpha) {
    // Each vertex asks for the ground below it, so the pool drapes over slopes. The 7 cm lift
    // keeps it from flickering against the surface.
    float y = height(x, z) + 0.07f;
    m.vertices.push_back({glm::vec3(x, y, z), glm::vec3(0, 1, 0), glm::vec4(color, alpha)});
  };
  uint32_t c = static_cast<uint32_t>(m.vertices.size());
  vertex(centre.x, centre.z, strength);
  for (int ring = 1; ring <= 2; ++ring) {
    // The light fades in two steps. A street lamp with strength 0.42 and radius 10 has alpha 0.42
    // in the middle, 0.294 at 5.5 m and 0 at the rim, so no edge shows.
    float r = radius * (ring == 1 ? 0.55f : 1.0f);
    float a = ring == 1 ? strength * 0.7f : 0.0f;
    for (int i = 0; i < kSegments; ++i) {
      float t = 2.0f * kPi * static_cast<float>(i) / kSegments;
      vertex(centre.x + r * std::sin(t), centre.z + r * std::cos(t), a);
    }
  }
  for (int i = 0; i < kSegments; ++i) {
    // The remainder joins the last segment to the first. The centre is vertex c, the inner ring
    // the 14 after it, and the outer ring lies another 14 further on.
    uint32_t i0 = c + 1 + static_cast<uint32_t>(i), i1 = c + 1 + static_cast<uint32_t>((i + 1) % kSegments);
    m.indices.insert(m.indices.end(), {c, i0, i1});
    uint32_t o0 = i0 + kSegments, o1 = i1 + kSegments;
    m.indices.insert(m.indices.end(), {i0, o0, o1, i0, o1, i1});
  }
  parts.lights.push_back({centre, radius});
}

void add_reflector_post(SceneryParts& parts, glm::vec3 base, glm::vec3 reflector_color, float yaw_degrees) {
  engine::append(parts.lit, engine::make_box({0.14f, 1.05f, 0.14f}, {0.94f, 0.94f, 0.92f, 1.0f}),
                 placed(base + glm::vec3(0, 0.52f, 0), yaw_degrees));
  // The three boxes widen from 0.14 to 0.15 to 0.17 m, so the band and the reflector wrap the post
  // and no two faces share a plane.
  engine::append(parts.lit, engine::make_box({0.15f, 0.14f, 0.15f}, {0.08f, 0.08f, 0.08f, 1.0f}),
                 placed(base + glm::vec3(0, 0.78f, 0), yaw_degrees));
  engine::append(parts.glow, engine::make_box({0.17f, 0.16f, 0.17f}, glm::vec4(reflector_color, 1.0f)),
                 placed(base + glm::vec3(0, 0.96f, 0), yaw_degrees));
}

void add_decoration(SceneryParts& parts, const Decoration& d, const SurfaceHeight& height, const SceneryLook& look) {
  const float y = height(d.at.x, d.at.y);
  const glm::vec3 base(d.at.x, y, d.at.y);
  const float s = d.scale;
  const float yaw = d.yaw_degrees;
  // For a hash between 0 and 1 this is 0.85 to 1.15, a slight lightness of the decoration's own
  // that depends on its position alone.
  const float tint = 0.85f + 0.3f * hash01(d.at.x, d.at.y);
  MeshData& lit = parts.lit;
  // The solid boxes are worked out apart from the meshes below, from the same ground height.
  // Changing a shape's size here does not change its solid.
  for (const SolidBox& b : decoration_solids(d, y, look.setting)) parts.solids.push_back(b);
  switch (d.kind) {
    case DecorationKind::tree: tree(parts, base, s, yaw, shade({0.22f, 0.46f, 0.18f, 1.0f}, tint)); break;
    case DecorationKind::autumn_tree: tree(parts, base, s, yaw, autumn_leaf(hash01(d.at.y, d.at.x))); break;
    case DecorationKind::pine: pine(parts, base, s, yaw, shade({0.12f, 0.32f, 0.2f, 1.0f}, tint), false); break;
    case DecorationKind::snow_pine: pine(parts, base, s, yaw, shade({0.1f, 0.27f, 0.2f, 1.0f}, tint), true); break;
    case DecorationKind::rock: {
      // The sphere is 1.2 * s in half height with its centre at 0.5 * s, so 0.7 * s of the rock is
      // in the ground and 1.7 * s shows.
      engine::append(lit, engine::make_sphere(1.5f, 4, 6, rock_color(look.setting, tint)),
                     placed(base + glm::vec3(0, 0.5f * s, 0), yaw, glm::vec3(1.3f * s, 0.8f * s, s)));
      break;
    }
    case DecorationKind::pole: {
      engine::append(lit, engine::make_box({0.14f, 1.1f, 0.14f}, {0.92f, 0.92f, 0.9f, 1.0f}), placed(base + glm::vec3(0, 0.55f, 0), yaw));
      engine::append(parts.glow, engine::make_box({0.16f, 0.18f, 0.16f}, {0.95f, 0.22f, 0.1f, 1.0f}), placed(base + glm::vec3(0, 1.0f, 0), yaw));
      break;
    }
    case DecorationKind::marker: add_reflector_post(parts, base, {1.0f, 0.62f, 0.12f}, yaw); break;
    case DecorationKind::sign: {
      engine::append(lit, engine::make_box({0.12f, 1.6f, 0.12f}, {0.3f, 0.3f, 0.32f, 1.0f}), placed(base + glm::vec3(0, 0.8f, 0), yaw));
      // Reflective: the board reads in headlights and at dusk.
      engine::append(parts.glow, engine::make_box({2.2f, 0.8f, 0.08f}, {0.95f, 0.76f, 0.1f, 1.0f}), placed(base + glm::vec3(0, 1.9f, 0), yaw));
      // The bars are shifted along the board and forward by 0.03 m in its own frame and tilted
      // about their own middles last. They come out of the front only; their backs end inside the
      // board.
      for (int k = -1; k <= 1; ++k)
        engine::append(parts.glow, engine::make_box({0.22f, 0.55f, 0.1f}, {0.08f, 0.08f, 0.08f, 1.0f}),
                       placed(base + glm::vec3(0, 1.9f, 0), yaw) *
                           glm::translate(glm::mat4(1.0f), glm::vec3(0.6f * static_cast<float>(k), 0, 0.03f)) *
                           glm::rotate(glm::mat4(1.0f), glm::radians(35.0f), glm::vec3(0, 0, 1)));
      break;
    }
    case DecorationKind::cone: {
      engine::append(lit, cone(0.3f, 0.75f, 8, {1.0f, 0.45f, 0.05f, 1.0f}), placed(base, 0, glm::vec3(s)));
      engine::append(parts.glow, engine::make_box({0.36f, 0.1f, 0.36f}, {0.95f, 0.95f, 0.95f, 1.0f}), placed(base + glm::vec3(0, 0.36f * s, 0)));
      break;
    }
    case DecorationKind::lamp: {
      // A street lamp whose arm reaches along its own +x, over the road.
      const glm::vec4 metal(0.36f, 0.37f, 0.4f, 1.0f);
      engine::append(lit, upright_cylinder(0.13f, 7.0f, 6, metal), placed(base + glm::vec3(0, 3.5f, 0), yaw));
      // The shift is multiplied on the right, so the arm follows the lamp's yaw: it runs from the
      // pole at x = 0 to 2.4 m.
      engine::append(lit, engine::make_box({2.4f, 0.14f, 0.14f}, metal), placed(base, yaw) * glm::translate(glm::mat4(1.0f), {1.2f, 7.0f, 0}));
      engine::append(lit, engine::make_box({0.9f, 0.22f, 0.4f}, shade(metal, 0.7f)), placed(base, yaw) * glm::translate(glm::mat4(1.0f), {2.2f, 6.95f, 0}));
      glm::vec4 bulb = look.dark ? glm::vec4(1.0f, 0.9f, 0.62f, 1) : glm::vec4(0.85f, 0.85f, 0.8f, 1);
      // After dark the bulb goes to the glowing mesh, by day to the shaded one. It hangs right
      // under the head, from 6.84 down to 6.76 m.
      engine::append(look.dark ? parts.glow : lit, engine::make_box({0.7f, 0.08f, 0.3f}, bulb),
                     placed(base, yaw) * glm::translate(glm::mat4(1.0f), {2.2f, 6.8f, 0}));
      // Centred below the bulb, at the same 2.2 m along the arm, so moving the lamp head means
      // changing this too.
      if (look.dark) add_light_pool(parts, local_point(base, yaw, {2.2f, 0, 0}), 10.0f, {1.0f, 0.86f, 0.56f}, 0.42f, height);
      break;
    }
    case DecorationKind::building: {
      // The solid box is 12 x h x 11 (DecorationSolids); each building takes a shape of its
      // own within it: a block with a setback upper part, a slab with a pitched roof, a
      // block with a corner turret, or three stepped tiers; a shop front along the
      // street floor, cornices, parapets and roof plant.
      float h = building_height(d);
      float w = 12.0f * s, dp = 11.0f * s;
      static const glm::vec4 walls[] = {{0.55f, 0.55f, 0.58f, 1}, {0.58f, 0.36f, 0.28f, 1}, {0.72f, 0.66f, 0.55f, 1}, {0.4f, 0.44f, 0.5f, 1}};
      glm::vec4 wall = shade(walls[static_cast<int>(hash01(d.at.x, d.at.y * 1.3f) * 3.99f)], tint);
      const glm::vec4 trim = shade(wall, 0.7f);
      glm::mat4 at = placed(base, yaw);
      auto block = [&](glm::vec3 centre, glm::vec3 size, glm::vec4 c) {
        engine::append(lit, engine::make_box(size, c), at * glm::translate(glm::mat4(1.0f), centre));
      };
      const float seed = d.at.x * 0.13f + d.at.y;
      static const int tall_shapes[] = {0, 2, 3};
      // Below 15 m the building is always the slab with the pitched roof. Taller ones draw one of
      // the other three, the factor 2.99 keeping the index at 2 or less.
      const int shape = h < 15.0f ? 1 : tall_shapes[static_cast<int>(hash01(d.at.y * 0.41f, d.at.x * 0.77f) * 2.99f)];
      // The height at which the walls above begin. The base block runs from 4 m below the ground
      // up to here, so the downhill side of a building on a slope still meets the earth.
      const float shop = 3.6f;
      // The street floor: a darker base, a band of shop windows all round, an awning.
      block({0, shop * 0.5f - 2.0f, 0}, {w + 0.1f, shop + 4.0f, dp + 0.1f}, shade(wall, 0.62f));
      for (int face = 0; face < 4; ++face) {
        const bool along_x = face < 2;
        const float sign = face % 2 == 0 ? 1.0f : -1.0f;
        // `span` is half the window's width, 0.4 of the wall: 4.8 m, so 9.6 m of glass on a 12 m
        // front. `out` lies 0.1 m beyond the wall, which is 5 cm in front of the wider base block.
        const float span = (along_x ? w : dp) * 0.4f, out = (along_x ? dp : w) * 0.5f + 0.1f;
        glm::vec3 c = along_x ? glm::vec3(0, 1.6f, sign * out) : glm::vec3(sign * out, 1.6f, 0);
        glm::vec3 r = along_x ? glm::vec3(sign * span, 0, 0) : glm::vec3(0, 0, -sign * span);
        const bool shop_lit = look.dark && hash01(seed, static_cast<float>(face)) < 0.8f;
        quad(shop_lit ? parts.glow : lit, glm::vec3(at * glm::vec4(c, 1)), glm::mat3(at) * r, glm::mat3(at) * glm::vec3(0, 1.0f, 0),
             shop_lit ? glm::vec4(1.0f, 0.88f, 0.62f, 1) : glm::vec4(0.2f, 0.26f, 0.3f, 1));
        // The awning is 1.1 m deep and centred 0.5 m out from the glass, so its back edge meets
        // the base block. At 2.2 spans it passes the window a little on both sides.
        glm::vec3 awning = along_x ? glm::vec3(0, shop - 0.6f, sign * (out + 0.5f)) : glm::vec3(sign * (out + 0.5f), shop - 0.6f, 0);
        glm::vec3 awning_size = along_x ? glm::vec3(span * 2.2f, 0.15f, 1.1f) : glm::vec3(1.1f, 0.15f, span * 2.2f);
        block(awning, awning_size, hash01(seed, 3.0f) < 0.5f ? glm::vec4(0.62f, 0.16f, 0.14f, 1) : glm::vec4(0.16f, 0.36f, 0.3f, 1));
      }
      auto cornice = [&](float y, float bw, float bd) { block({0, y, 0}, {bw + 0.6f, 0.5f, bd + 0.6f}, trim); };
      // `y` is the surface the plant stands on. Callers pass the roof height plus 0.25 because the
      // cornice, 0.5 m thick and centred on the roof line, rises that far above it.
      auto plant = [&](float y, float bw, float bd) {
        block({bw * 0.2f, y + 0.9f, -bd * 0.15f}, {bw * 0.3f, 1.8f, bd * 0.3f}, {0.6f, 0.6f, 0.62f, 1});
        engine::append(lit, upright_cylinder(1.0f, 2.0f, 8, {0.45f, 0.35f, 0.28f, 1}),
                       at * glm::translate(glm::mat4(1.0f), {-bw * 0.25f, y + 2.6f, bd * 0.2f}));
        for (float x : {-0.6f, 0.6f}) block({-bw * 0.25f + x, y + 0.8f, bd * 0.2f}, {0.15f, 1.6f, 0.15f}, trim);
      };
      switch (shape) {
        case 1: {  // a slab under a pitched roof, with a chimney
          // From the shop floor to the roof: the centre is the mean of both heights and the size
          // their difference. With h = 12 that is a block 8.4 m high centred at 7.8 m.
          block({0, 0.5f * (shop + h), 0}, {w, h - shop, dp}, wall);
          windows(parts, at, w, h, dp, shop, look.dark, seed);
          // The rise follows the width up to a limit: 4.2 m on a 12 m front, never more than 4.5 m
          // on a wider one.
          ridge_roof(lit, at, w, dp, h, std::min(0.35f * w, 4.5f), shade({0.35f, 0.22f, 0.18f, 1}, tint));
          block({w * 0.25f, h + 2.4f, dp * 0.25f}, {0.9f, 3.0f, 0.9f}, trim);
          break;
        }
        case 2: {  // a block with a round turret at its corner and a cone on it
          block({0, 0.5f * (shop + h), 0}, {w, h - shop, dp}, wall);
          windows(parts, at, w, h, dp, shop, look.dark, seed);
          cornice(h, w, dp);
          // The turret's axis is 0.6 m inside the corner, so most of it is sunk in the block. It
          // starts above the shop floor and stands 3 m over the roof, where its cone overhangs it
          // by 0.4 * s.
          const glm::vec3 corner(0.5f * w - 0.6f, 0, 0.5f * dp - 0.6f);
          engine::append(lit, upright_cylinder(2.2f * s, h + 3.0f - shop, 10, shade(wall, 1.08f)),
                         at * glm::translate(glm::mat4(1.0f), corner + glm::vec3(0, 0.5f * (shop + h + 3.0f), 0)));
          engine::append(lit, cone(2.6f * s, 3.5f * s, 10, trim), at * glm::translate(glm::mat4(1.0f), corner + glm::vec3(0, h + 3.0f, 0)));
          plant(h + 0.25f, w, dp);
          break;
        }
        case 3: {  // three stepped tiers
          // The tiers divide what is above the shop floor. For h = 20 that is 16.4 m: the first
          // ends at 11.8 m, the second at 16.72 m.
          const float h1 = shop + 0.5f * (h - shop), h2 = shop + 0.8f * (h - shop);
          block({0, 0.5f * (shop + h1), 0}, {w, h1 - shop, dp}, wall);
          block({0, 0.5f * (h1 + h2), 0}, {w * 0.8f, h2 - h1, dp * 0.8f}, shade(wall, 1.04f));
          block({0, 0.5f * (h2 + h), 0}, {w * 0.58f, h - h2, dp * 0.58f}, shade(wall, 1.08f));
          windows(parts, at, w, h1, dp, shop, look.dark, seed);
          // Each tier passes its own top and the top of the one below as its floor. The shifted
          // seed gives it another pattern of lit windows.
          windows(parts, at, w * 0.8f, h2, dp * 0.8f, h1, look.dark, seed + 1.0f);
          windows(parts, at, w * 0.58f, h, dp * 0.58f, h2, look.dark, seed + 2.0f);
          cornice(h1, w, dp);
          cornice(h2, w * 0.8f, dp * 0.8f);
          cornice(h, w * 0.58f, dp * 0.58f);
          block({0, h + 4.0f, 0}, {0.25f, 8.0f, 0.25f}, {0.7f, 0.7f, 0.72f, 1});  // a mast
          break;
        }
        default: {  // a block whose upper floors step in, with roof plant
          // The full plan keeps 62 percent of the height above the shop floor: with h = 20 the
          // step comes at 13.77 m.
          const float h1 = shop + 0.62f * (h - shop);
          block({0, 0.5f * (shop + h1), 0}, {w, h1 - shop, dp}, wall);
          block({0, 0.5f * (h1 + h), 0}, {w * 0.72f, h - h1, dp * 0.72f}, shade(wall, 1.06f));
          windows(parts, at, w, h1, dp, shop, look.dark, seed);
          windows(parts, at, w * 0.72f, h, dp * 0.72f, h1, look.dark, seed + 1.0f);
          cornice(h1, w, dp);
          cornice(h, w * 0.72f, dp * 0.72f);
          plant(h + 0.25f, w * 0.72f, dp * 0.72f);
          break;
        }
      }
      break;
    }
    case DecorationKind::house: {
      float w = 7.0f * s, h = 4.2f * s, dp = 8.0f * s;
      static const glm::vec4 walls[] = {{0.9f, 0.86f, 0.74f, 1}, {0.8f, 0.62f, 0.46f, 1}, {0.7f, 0.78f, 0.8f, 1}};
      glm::vec4 wall = walls[static_cast<int>(hash01(d.at.x * 1.7f, d.at.y) * 2.99f)];
      glm::mat4 at = placed(base, yaw);
      // Reaches 2 m into the ground, so no gap opens under the house on a slope.
      engine::append(lit, engine::make_box({w, h + 2.0f, dp}, wall), at * glm::translate(glm::mat4(1.0f), {0, h * 0.5f - 1.0f, 0}));
      ridge_roof(lit, at, w, dp, h, 2.6f * s, {0.55f, 0.2f, 0.14f, 1});
      // The floor of -0.8 brings the first row to 1.0 m, since windows() adds 1.8. At scale 1 the
      // count is (5.2 + 0.8 - 1) / 3.2, one row; at 1.6 it becomes two.
      windows(parts, at, w, h + 1.0f, dp, -0.8f, look.dark, d.at.y * 0.21f + d.at.x);
      // A chimney through the roof and a front door under a little porch roof.
      engine::append(lit, engine::make_box({0.8f * s, 2.6f * s, 0.8f * s}, {0.5f, 0.3f, 0.24f, 1}),
                     at * glm::translate(glm::mat4(1.0f), {w * 0.22f, h + 1.7f * s, dp * 0.2f}));
      // The centre height equals the half height, 1.05 * s, so the door stands on the ground. It
      // is 5 cm in front of the +z wall.
      quad(lit, glm::vec3(at * glm::vec4(0, 1.05f * s, dp * 0.5f + 0.05f, 1)), glm::mat3(at) * glm::vec3(0.55f * s, 0, 0),
           glm::mat3(at) * glm::vec3(0, 1.05f * s, 0), {0.36f, 0.22f, 0.14f, 1});
      engine::append(lit, engine::make_box({2.0f * s, 0.15f, 1.2f * s}, shade({0.55f, 0.2f, 0.14f, 1}, 0.8f)),
                     at * glm::translate(glm::mat4(1.0f), {0, 2.45f * s, dp * 0.5f + 0.55f * s}));
      break;
    }
    case DecorationKind::barn: {
      float w = 10.0f * s, h = 6.0f * s, dp = 15.0f * s;
      glm::mat4 at = placed(base, yaw);
      engine::append(lit, engine::make_box({w, h + 2.0f, dp}, {0.62f, 0.16f, 0.12f, 1}), at * glm::translate(glm::mat4(1.0f), {0, h * 0.5f - 1.0f, 0}));
      ridge_roof(lit, at, w, dp, h, 3.5f * s, {0.32f, 0.3f, 0.3f, 1});
      for (int end : {-1, 1}) {  // the big white doors
        glm::vec3 c = glm::vec3(at * glm::vec4(0, 2.2f * s, static_cast<float>(end) * (dp * 0.5f + 0.05f), 1));
        // The sign of `end` turns the far door round, so both face away from the barn.
        quad(lit, c, glm::mat3(at) * glm::vec3(static_cast<float>(end) * 2.2f * s, 0, 0), glm::mat3(at) * glm::vec3(0, 2.2f * s, 0), {0.92f, 0.9f, 0.84f, 1});
        // A small lit pane above each door, 2 cm further out than the door. Its up vector is used
        // as it is because placed() turns only about y.
        if (look.dark)
          quad(parts.glow, c + glm::mat3(at) * glm::vec3(0, 3.2f * s, static_cast<float>(end) * 0.02f),
               glm::mat3(at) * glm::vec3(static_cast<float>(end) * 0.5f, 0, 0), glm::vec3(0, 0.3f, 0), {1.0f, 0.85f, 0.5f, 1});
      }
      break;
    }
    case DecorationKind::fence: {
      // 8 m of post-and-rail fence along its own z, each post on the ground where it stands.
      const glm::vec4 wood = shade({0.56f, 0.43f, 0.3f, 1}, tint);
      for (int k = 0; k <= 4; ++k) {
        glm::vec3 p = local_point(base, yaw, {0, 0, -4.0f * s + 2.0f * s * static_cast<float>(k)});
        // local_point keeps the height of the fence's middle, so each post looks up its own
        // ground.
        p.y = height(p.x, p.z);
        engine::append(lit, engine::make_box({0.14f, 1.2f, 0.14f}, wood), placed(p + glm::vec3(0, 0.6f, 0), yaw));
        // Five posts have four gaps between them: no rails after the last post.
        if (k == 4) break;
        glm::vec3 q = local_point(base, yaw, {0, 0, -4.0f * s + 2.0f * s * static_cast<float>(k + 1)});
        q.y = height(q.x, q.z);
        glm::vec3 mid = 0.5f * (p + q);
        // The rails tilt with the ground: a next post 0.3 m higher over 2 m gives 8.5 degrees. The
        // angle is negated below because a positive turn about x would lower the +z end, where the
        // next post is.
        float rise = std::atan2(q.y - p.y, 2.0f * s);
        for (float ry : {0.55f, 0.95f})
          engine::append(lit, engine::make_box({0.06f, 0.12f, 2.0f * s + 0.1f}, shade(wood, 1.1f)),
                         placed(mid + glm::vec3(0, ry, 0), yaw) * glm::rotate(glm::mat4(1.0f), -rise, glm::vec3(1, 0, 0)));
      }
      break;
    }
    case DecorationKind::field: {
      // A crop patch laid over the ground in rows: wheat, young green, ploughed earth, rape.
      static const glm::vec4 crops[] = {{0.86f, 0.72f, 0.32f, 1}, {0.36f, 0.6f, 0.22f, 1}, {0.46f, 0.32f, 0.2f, 1}, {0.9f, 0.82f, 0.18f, 1}};
      glm::vec4 crop = crops[static_cast<int>(hash01(d.at.x * 0.3f, d.at.y * 0.9f) * 3.99f)];
      const int strips = 10, steps = 6;
      float half_w = 9.0f * s, half_l = 14.0f * s;
      glm::mat4 at = placed(base, yaw);
      MeshData& m = lit;
      for (int i = 0; i < strips; ++i) {
        glm::vec4 c = shade(crop, i % 2 ? 0.8f : 1.0f);
        // Each strip has its own vertices, even along the edge it shares with its neighbour;
        // shared ones would blend the two shades instead of leaving a sharp furrow.
        uint32_t b = static_cast<uint32_t>(m.vertices.size());
        for (int j = 0; j <= steps; ++j)
          for (int e = 0; e < 2; ++e) {
            float x = -half_w + 2.0f * half_w * static_cast<float>(i + e) / strips;
            float z = -half_l + 2.0f * half_l * static_cast<float>(j) / steps;
            glm::vec3 p = glm::vec3(at * glm::vec4(x, 0, z, 1));
            // The patch follows the ground at its vertices only, about 4.7 m apart along a row at
            // scale 1, and lies 12 cm above it so that small bumps in between stay covered.
            p.y = height(p.x, p.z) + 0.12f;
            m.vertices.push_back({p, glm::vec3(0, 1, 0), c});
          }
        for (int j = 0; j < steps; ++j) {
          // Each step along z adds two vertices, so a0 and a1 are this step's left and right edge
          // and b0 and b1 the next one's.
          uint32_t a0 = b + static_cast<uint32_t>(j * 2), a1 = a0 + 1, b0 = a0 + 2, b1 = a0 + 3;
          // Counter-clockwise from above: x grows to the right, z away.
          m.indices.insert(m.indices.end(), {a0, b0, b1, a0, b1, a1});
        }
      }
      break;
    }
    case DecorationKind::hay: {
      // make_cylinder lies along x, so the bale rests on its round side; its centre is one radius
      // up and it just touches the ground.
      engine::append(lit, engine::make_cylinder(0.8f, 1.3f, 10, {0.86f, 0.72f, 0.36f, 1}), placed(base + glm::vec3(0, 0.8f * s, 0), yaw, glm::vec3(s)));
      break;
    }
    case DecorationKind::cliff: {
      glm::vec4 stone = rock_color(look.setting, tint);
      if (look.setting == "alpine") {
        // Mountain crags: steep rock cones with snow on their heads.
        const glm::vec3 spots[] = {{0, 0, 0}, {9, 0, 4}, {-7, 0, -3}};
        const float tall[] = {34.0f, 24.0f, 20.0f};
        for (int k = 0; k < 3; ++k) {
          float h = tall[k] * s, r = h * 0.45f;
          // The spot is scaled and turned with the decoration. All three crags start 3 m below the
          // ground height at its middle, which hides their feet on a slope.
          glm::vec3 at = base + glm::mat3(placed(glm::vec3(0), yaw)) * (spots[k] * s) - glm::vec3(0, 3.0f, 0);
          engine::append(lit, cone(r, h, 7, shade(stone, 0.9f + 0.08f * static_cast<float>(k))), placed(at, yaw + 20.0f * static_cast<float>(k)));
          // The snow is the crag's top 36 percent as a cone of the same slope, lifted 5 cm so it
          // lies just outside the rock. For a 34 m crag it starts 21.8 m up and is 12.2 m high.
          engine::append(lit, cone(r * 0.36f, h * 0.36f, 7, {0.95f, 0.96f, 0.99f, 1}),
                         placed(at + glm::vec3(0, h * 0.64f + 0.05f, 0), yaw + 20.0f * static_cast<float>(k)));
        }
        break;
      }
      glm::mat4 at = placed(base, yaw);
      // Centred at 7 * s with a height of 22 * s, it runs from -4 * s to 18 * s. The green slab
      // laid over it on the coast counts on that top.
      engine::append(lit, engine::make_box({16.0f * s, 22.0f * s, 11.0f * s}, stone), at * glm::translate(glm::mat4(1.0f), {0, 7.0f * s, 0}));
      engine::append(lit, engine::make_box({11.0f * s, 28.0f * s, 8.0f * s}, shade(stone, 0.9f)),
                     at * glm::translate(glm::mat4(1.0f), {5.0f * s, 9.0f * s, 3.0f * s}) * glm::rotate(glm::mat4(1.0f), 0.4f, glm::vec3(0, 1, 0)));
      engine::append(lit, engine::make_box({9.0f * s, 16.0f * s, 9.0f * s}, shade(stone, 1.08f)),
                     at * glm::translate(glm::mat4(1.0f), {-6.0f * s, 5.0f * s, -2.0f * s}) * glm::rotate(glm::mat4(1.0f), -0.3f, glm::vec3(0, 1, 0)));
      // Green on top on the coast and in the mountains.
      if (look.setting == "coast" || look.setting == "alpine")
        engine::append(lit, engine::make_box({16.4f * s, 0.8f * s, 11.4f * s}, look.setting == "alpine" ? glm::vec4(0.94f, 0.95f, 0.98f, 1) : glm::vec4(0.34f, 0.52f, 0.24f, 1)),
                       at * glm::translate(glm::mat4(1.0f), {0, 18.2f * s, 0}));
      break;
    }
    case DecorationKind::lighthouse: {
      for (int k = 0; k < 6; ++k) {
        glm::vec4 c = k % 2 ? glm::vec4(0.82f, 0.14f, 0.12f, 1) : glm::vec4(0.95f, 0.95f, 0.93f, 1);
        // Six rings of 3 * s stacked without gaps up to 18 * s, narrowing from 1.9 to 1.3 * s. The
        // gallery, lamp and roof below are placed by that height and have to move with it.
        float r = (1.9f - 0.12f * static_cast<float>(k)) * s;
        engine::append(lit, upright_cylinder(r, 3.0f * s, 10, c), placed(base + glm::vec3(0, (1.5f + 3.0f * static_cast<float>(k)) * s, 0), yaw));
      }
      engine::append(lit, engine::make_box({3.0f * s, 0.3f * s, 3.0f * s}, {0.2f, 0.2f, 0.22f, 1}), placed(base + glm::vec3(0, 18.1f * s, 0), yaw));
      engine::append(parts.glow, upright_cylinder(0.9f * s, 1.8f * s, 8, {1.0f, 0.93f, 0.7f, 1}), placed(base + glm::vec3(0, 19.2f * s, 0), yaw));
      engine::append(lit, cone(1.3f * s, 1.6f * s, 8, {0.8f, 0.14f, 0.12f, 1}), placed(base + glm::vec3(0, 20.1f * s, 0), yaw));
      break;
    }
    case DecorationKind::arch: {
      // A sandstone arch across the road: two legs on either side, a span over the top.
      glm::vec4 stone = rock_color("canyon", tint);
      glm::mat4 at = placed(base, yaw);
      // `half` is from the middle to the inner face of a leg, so the opening is 24 m wide at scale
      // 1.
      float half = 12.0f * s, tall = 15.0f * s;
      for (int side : {-1, 1}) {
        // The legs go 8 m into the ground and end at `tall`. The span over them is as long as
        // their outer faces are apart, 34 * s, and the darker underside leaves 13.3 * s of
        // headroom.
        engine::append(lit, engine::make_box({5.0f * s, tall + 8.0f, 6.0f * s}, shade(stone, side > 0 ? 0.92f : 1.0f)),
                       at * glm::translate(glm::mat4(1.0f), {static_cast<float>(side) * (half + 2.5f * s), tall * 0.5f - 4.0f, 0}));
      }
      engine::append(lit, engine::make_box({2.0f * half + 10.0f * s, 4.0f * s, 6.5f * s}, shade(stone, 1.06f)),
                     at * glm::translate(glm::mat4(1.0f), {0, tall + 1.5f * s, 0}));
      engine::append(lit, engine::make_box({2.0f * half + 2.0f * s, 1.6f * s, 5.5f * s}, shade(stone, 0.82f)),
                     at * glm::translate(glm::mat4(1.0f), {0, tall - 0.9f * s, 0}));
      break;
    }
    case DecorationKind::mesa: {
      glm::vec4 stone = rock_color("canyon", tint);
      glm::mat4 at = placed(base, yaw);
      engine::append(lit, engine::make_box({30.0f * s, 16.0f * s, 26.0f * s}, stone), at * glm::translate(glm::mat4(1.0f), {0, 5.0f * s, 0}));
      engine::append(lit, engine::make_box({25.0f * s, 10.0f * s, 21.0f * s}, shade(stone, 0.86f)), at * glm::translate(glm::mat4(1.0f), {1.0f * s, 18.0f * s, -1.0f * s}));
      // A pale ledge over the seam at 13 * s, where the lower block ends and the upper begins; 0.3
      // * s wider than the upper block on each side, so it shows all round.
      engine::append(lit, engine::make_box({25.6f * s, 1.2f * s, 21.6f * s}, shade(stone, 1.15f)), at * glm::translate(glm::mat4(1.0f), {1.0f * s, 13.4f * s, -1.0f * s}));
      break;
    }
    case DecorationKind::cactus: {
      const glm::vec4 green = shade({0.26f, 0.5f, 0.26f, 1}, tint);
      engine::append(lit, upright_cylinder(0.35f, 4.2f, 7, green), placed(base + glm::vec3(0, 2.1f * s, 0), yaw, glm::vec3(s)));
      for (int side : {-1, 1}) {
        float fs = static_cast<float>(side);
        // The scale is in the matrix here, so the arms' offsets are written unscaled, unlike the
        // trunk's position above.
        glm::mat4 at = placed(base, yaw, glm::vec3(s));
        engine::append(lit, engine::make_box({1.0f, 0.45f, 0.45f}, green), at * glm::translate(glm::mat4(1.0f), {fs * 0.7f, 1.8f + 0.4f * fs, 0}));
        engine::append(lit, upright_cylinder(0.25f, 1.6f, 6, green), at * glm::translate(glm::mat4(1.0f), {fs * 1.1f, 2.5f + 0.4f * fs, 0}));
      }
      break;
    }
  }
}

}  // namespace levels
