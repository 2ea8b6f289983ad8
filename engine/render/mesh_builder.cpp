#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// The index the next pushed vertex will get, so it has to be read before a part's vertices are
// pushed.
uint32_t next_index(const MeshData& m) { return static_cast<uint32_t>(m.vertices.size()); }

void add_triangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat quad whose four corners go round `normal` counter-clockwise.
void add_quad(MeshData& m, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3,
              glm::vec3 normal, glm::vec4 color) {
  uint32_t base = next_index(m);
  for (glm::vec3 p : {p0, p1, p2, p3}) m.vertices.push_back({p, normal, color});
  add_triangle(m, base, base + 1, base + 2);
  add_triangle(m, base, base + 2, base + 3);
}

// A quad given in either winding: it is turned to face `facing`, and its normal is the
// true geometric one (so sloped strips light correctly). Degenerate quads are skipped.
void add_quad_facing(MeshData& m, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3,
                     glm::vec3 facing, glm::vec4 color) {
  // The sum of the two triangles' cross products: its length is twice the area of a flat quad, and
  // its direction averages the two halves when the quad is slightly twisted.
  glm::vec3 n = glm::cross(p1 - p0, p2 - p0) + glm::cross(p2 - p0, p3 - p0);
  float len = glm::length(n);
  if (len < 1e-12f) return;
  n /= len;
  if (glm::dot(n, facing) < 0.0f) {
    // Swapping two opposite corners reverses the winding while keeping the same outline, so
    // callers can mirror a quad without reordering its corners.
    std::swap(p1, p3);
    n = -n;
  }
  add_quad(m, p0, p1, p2, p3, n, color);
}

}  // namespace

// The centre is the middle of the box, but the radius reaches only to the farthest vertex, not to
// the box's corner: six points at distance 1 along the axes give radius 1, where the corner would
// give about 1.73. An empty mesh gives all zeros.
Bounds compute_bounds(const MeshData& mesh) {
  Bounds b;
  if (mesh.vertices.empty()) return b;
  b.min = b.max = mesh.vertices.front().position;
  for (const Vertex& v : mesh.vertices) {
    b.min = glm::min(b.min, v.position);
    b.max = glm::max(b.max, v.position);
  }
  b.center = (b.min + b.max) * 0.5f;
  float r2 = 0.0f;
  for (const Vertex& v : mesh.vertices) {
    glm::vec3 d = v.position - b.center;
    r2 = std::max(r2, glm::dot(d, d));
  }
  b.radius = std::sqrt(r2);
  return b;
}

MeshData make_box(glm::vec3 size, glm::vec4 color) {
  MeshData m;
  // Six faces of four corners and two triangles each. Corners are not shared between faces,
  // because each face needs its own flat normal.
  m.vertices.reserve(24);
  m.indices.reserve(36);
  glm::vec3 h = size * 0.5f;
  // Each face: its normal n and two axes u, v with cross(u, v) = n.
  struct Face {
    glm::vec3 n, u, v;
  };
  const Face faces[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const Face& f : faces) {
    // Multiplying by h picks the half size along each axis, so for size (2, 4, 6) the +x face has
    // its centre at x = 1 and reaches 2 in y and 3 in z from there.
    glm::vec3 c = f.n * h, u = f.u * h, v = f.v * h;
    add_quad(m, c - u - v, c + u - v, c + u + v, c - u + v, f.n, color);
  }
  return m;
}

// The axis lies along x, centred on the origin. Fewer than 3 segments would enclose no volume, so
// 3 is the least.
MeshData make_cylinder(float radius, float length, int segments, glm::vec4 color) {
  segments = std::max(segments, 3);
  MeshData m;
  float hx = length * 0.5f;
  // Side: two rings with radial normals, the seam vertex repeated so normals stay smooth.
  for (int i = 0; i <= segments; ++i) {
    float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    glm::vec3 radial(0.0f, std::cos(a), std::sin(a));
    m.vertices.push_back({glm::vec3(-hx, 0, 0) + radial * radius, radial, color});
    m.vertices.push_back({glm::vec3(hx, 0, 0) + radial * radius, radial, color});
  }
  for (int i = 0; i < segments; ++i) {
    // Even indices lie on the -x ring and odd ones on the +x ring: i = 1 gives 2, 3, 4 and 5. This
    // counts from 0, so the side has to be built before the caps.
    uint32_t a0 = 2 * i, a1 = a0 + 1, b0 = a0 + 2, b1 = a0 + 3;  // a: angle i, b: angle i+1
    add_triangle(m, a0, b0, b1);
    add_triangle(m, a0, b1, a1);
  }
  // Caps: fans with flat normals along the axis. Growing angle goes round +x.
  for (int side : {1, -1}) {
    glm::vec3 n(static_cast<float>(side), 0, 0);
    // The caps repeat the rim positions, since their normals point along the axis and not
    // outwards.
    uint32_t centre = next_index(m);
    m.vertices.push_back({n * hx, n, color});
    for (int i = 0; i <= segments; ++i) {
      float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
      m.vertices.push_back({glm::vec3(side * hx, radius * std::cos(a), radius * std::sin(a)), n, color});
    }
    for (int i = 0; i < segments; ++i) {
      uint32_t p = centre + 1 + i, q = p + 1;
      // The rim runs counter-clockwise seen from +x, so the fan at -x takes its points in reverse
      // to face outwards.
      if (side > 0)
        add_triangle(m, centre, p, q);
      else
        add_triangle(m, centre, q, p);
    }
  }
  return m;
}

MeshData make_plane(glm::vec2 size, glm::vec4 color) {
  MeshData m;
  float hx = size.x * 0.5f, hz = size.y * 0.5f;
  // The corners go along +z first and then +x, which makes the front face +y.
  add_quad(m, {-hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}, {0, 1, 0}, color);
  return m;
}

// The rows run from the +y pole down to the -y pole, each with its first vertex repeated at the
// seam. At least 2 rings are needed: with 1, both pole tests below would skip their triangle and
// nothing would be drawn.
MeshData make_sphere(float radius, int rings, int segments, glm::vec4 color) {
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  MeshData m;
  for (int r = 0; r <= rings; ++r) {
    float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      m.vertices.push_back({n * radius, n, color});
    }
  }
  // A row holds segments + 1 vertices, so with 8 segments row 1, column 2 is index 11.
  auto at = [&](int r, int s) { return static_cast<uint32_t>(r * (segments + 1) + s); };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // Going down (r+1) and round (s+1) from the top: (r,s) -> (r,s+1) -> (r+1,s) is
      // counter-clockwise seen from outside. The rows at the poles collapse to one triangle.
      if (r != 0) add_triangle(m, at(r, s), at(r, s + 1), at(r + 1, s));
      // In the last ring both lower corners sit on the pole, so this triangle would have no area;
      // the test before it does the same for the top.
      if (r != rings - 1) add_triangle(m, at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
    }
  }
  return m;
}

// A smooth curve through every control point. Each span gives `subdivisions` points starting at
// its first control point, and the final point is added once at the end: 4 points with 5
// subdivisions give 3 * 5 + 1 = 16. Fewer than 3 points are returned unchanged.
std::vector<glm::vec3> catmull_rom(const std::vector<glm::vec3>& control, int subdivisions) {
  if (control.size() < 3) return control;
  subdivisions = std::max(subdivisions, 1);
  std::vector<glm::vec3> out;
  size_t n = control.size();
  out.reserve((n - 1) * subdivisions + 1);
  for (size_t i = 0; i + 1 < n; ++i) {
    glm::vec3 p1 = control[i], p2 = control[i + 1];
    // The ends lack a neighbour, so one is made by mirroring: with p1 = 3 and p2 = 5, p0 becomes
    // 1.
    glm::vec3 p0 = i > 0 ? control[i - 1] : p1 * 2.0f - p2;
    glm::vec3 p3 = i + 2 < n ? control[i + 2] : p2 * 2.0f - p1;
    for (int k = 0; k < subdivisions; ++k) {
      // t stays below 1, because the next span begins exactly there and would repeat the point.
      float t = static_cast<float>(k) / static_cast<float>(subdivisions);
      float t2 = t * t, t3 = t2 * t;
      out.push_back(0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                            (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3));
    }
  }
  out.push_back(control.back());
  return out;
}

MeshData make_road_ribbon(const std::vector<RibbonPoint>& points, const RibbonStyle& style,
                          std::vector<RibbonPart>* parts) {
  MeshData m;
  if (parts) parts->clear();
  size_t n = points.size();
  if (n < 2) return m;
  // Names the triangles added since the last call (degenerate quads add none).
  auto tag = [&](RibbonPart part) {
    if (parts) parts->resize(m.triangle_count(), part);
  };

  // A frame at every point: direction of travel t, right side s, surface normal u.
  struct Frame {
    glm::vec3 p, t, s, u;
    float half_width, distance;
  };
  std::vector<Frame> frames(n);
  glm::vec3 last_side(1, 0, 0);
  float distance = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    glm::vec3 ahead = points[std::min(i + 1, n - 1)].position;
    glm::vec3 behind = points[i == 0 ? 0 : i - 1].position;
    glm::vec3 t = ahead - behind;
    t = glm::length(t) > 1e-6f ? glm::normalize(t) : glm::vec3(0, 0, 1);
    glm::vec3 up = glm::length(points[i].up) > 1e-6f ? glm::normalize(points[i].up) : glm::vec3(0, 1, 0);
    glm::vec3 s = glm::cross(up, t);
    s = glm::length(s) > 1e-6f ? glm::normalize(s) : last_side;
    last_side = s;
    if (i > 0) distance += glm::length(points[i].position - points[i - 1].position);
    frames[i] = {points[i].position, t, s, glm::normalize(glm::cross(t, s)),
                 std::max(points[i].width, 0.0f) * 0.5f, distance};
  }
  auto at = [&](const Frame& f, float side_offset, float lift) { return f.p + f.s * side_offset + f.u * lift; };

  // The driving surface: one shared strip so its shading is smooth, cut along its length
  // into `surface_strips` lanes. Where the bank changes, each quad between two points is
  // twisted and its two triangles fold along the diagonal; narrower lanes keep the fold
  // (a ridge under the wheels) small.
  uint32_t base = next_index(m);
  const uint32_t strips = static_cast<uint32_t>(std::max(style.surface_strips, 1));
  // The cuts across, as places from -1 to 1 with the wear there: the lanes' own, and
  // each wheel track's middle and its band's edges (by the mean half width).
  std::vector<std::pair<float, float>> cuts;
  for (uint32_t k = 0; k <= strips; ++k) cuts.push_back({-1.0f + 2.0f * static_cast<float>(k) / static_cast<float>(strips), 0.0f});
  if (!style.wheel_tracks.empty()) {
    float mean_half = 0.0f;
    for (const Frame& f : frames) mean_half += f.half_width;
    mean_half = std::max(mean_half / static_cast<float>(n), 0.1f);
    const float band = style.track_band / mean_half;
    for (float t : style.wheel_tracks)
      for (float d : {-band, 0.0f, band})
        if (t + d > -1.0f && t + d < 1.0f) cuts.push_back({t + d, d == 0.0f ? 1.0f : 0.0f});
    std::sort(cuts.begin(), cuts.end());
    // Cuts closer than a few centimetres are one, keeping the more worn.
    std::vector<std::pair<float, float>> kept;
    for (const auto& c : cuts) {
      if (!kept.empty() && c.first - kept.back().first < 0.01f) kept.back().second = std::max(kept.back().second, c.second);
      else kept.push_back(c);
    }
    cuts.swap(kept);
  }
  const uint32_t lanes = static_cast<uint32_t>(cuts.size() - 1);
  const uint32_t across = lanes + 1;
  for (const Frame& f : frames)
    for (uint32_t k = 0; k < across; ++k) {
      glm::vec4 color = style.surface_color;
      // Without tracks, the lanes' places worked out as they always were (the road a car
      // touches is built this way, to the bit).
      float side = -f.half_width + 2.0f * f.half_width * static_cast<float>(k) / static_cast<float>(lanes);
      if (!style.wheel_tracks.empty()) {
        side = f.half_width * cuts[k].first;
        color.a = 2.0f + cuts[k].second;
      }
      m.vertices.push_back({at(f, side, 0), f.u, color});
    }
  for (uint32_t i = 0; i + 1 < n; ++i)
    for (uint32_t k = 0; k < lanes; ++k) {
      uint32_t l0 = base + across * i + k, r0 = l0 + 1, l1 = l0 + across, r1 = l1 + 1;
      add_triangle(m, l0, l1, r0);
      add_triangle(m, r0, l1, r1);
    }
  tag(RibbonPart::surface);

  // Per segment: kerbs, skirts and centre-line dashes. Stripes and dashes are cut at
  // their own lengths, however long the segments are.
  auto lerp_frame = [](const Frame& a, const Frame& b, float t) {
    Frame f;
    f.p = a.p + (b.p - a.p) * t;
    f.s = glm::normalize(a.s + (b.s - a.s) * t);
    f.u = glm::normalize(a.u + (b.u - a.u) * t);
    f.t = a.t;
    f.half_width = a.half_width + (b.half_width - a.half_width) * t;
    f.distance = a.distance + (b.distance - a.distance) * t;
    return f;
  };
  // Calls piece(from, to, index) for the parts of [a, b] cut at multiples of `length`.
  auto pieces = [&](const Frame& a, const Frame& b, float length, auto&& piece) {
    float span = b.distance - a.distance;
    if (span <= 1e-6f) return;
    length = std::max(length, 0.01f);
    float d = a.distance;
    while (d < b.distance - 1e-4f) {
      int index = static_cast<int>(std::floor(d / length + 1e-4f));
      float next = std::min(static_cast<float>(index + 1) * length, b.distance);
      piece(lerp_frame(a, b, (d - a.distance) / span), lerp_frame(a, b, (next - a.distance) / span), index);
      d = next;
    }
  };
  for (size_t i = 0; i + 1 < n; ++i) {
    const Frame& a = frames[i];
    const Frame& b = frames[i + 1];
    float extra = 0.0f;  // how far the kerbs reach beyond the surface
    if (style.kerbs && style.kerb_width > 0.0f) {
      const float h = style.kerb_height, kw = style.kerb_width;
      pieces(a, b, style.kerb_stripe_length, [&](const Frame& fa, const Frame& fb, int index) {
        glm::vec4 c = (index % 2 == 0) ? style.kerb_color_a : style.kerb_color_b;
        glm::vec3 up = glm::normalize(fa.u + fb.u), side = glm::normalize(fa.s + fb.s);
        for (float dir : {1.0f, -1.0f}) {
          float ia = dir * fa.half_width, ib = dir * fb.half_width;
          float oa = dir * (fa.half_width + kw), ob = dir * (fb.half_width + kw);
          if (style.kerb_ridge) {
            // Up from the surface to the crest in the middle, down to the outer border.
            const float ma = dir * (fa.half_width + 0.5f * kw), mb = dir * (fb.half_width + 0.5f * kw);
            add_quad_facing(m, at(fa, ia, 0), at(fb, ib, 0), at(fb, mb, h), at(fa, ma, h), up, c);
            add_quad_facing(m, at(fa, ma, h), at(fb, mb, h), at(fb, ob, 0), at(fa, oa, 0), up, c);
            continue;
          }
          add_quad_facing(m, at(fa, ia, h), at(fb, ib, h), at(fb, ob, h), at(fa, oa, h), up, c);
          if (h > 0.0f) {
            add_quad_facing(m, at(fa, ia, 0), at(fb, ib, 0), at(fb, ib, h), at(fa, ia, h), -side * dir, c);
            add_quad_facing(m, at(fa, oa, 0), at(fb, ob, 0), at(fb, ob, h), at(fa, oa, h), side * dir, c);
          }
        }
      });
      tag(RibbonPart::kerb);
      extra = kw;
    }
    // The apron: from the outer border on across, tilted as the road is, and down from
    // it. Its skirt hangs from its far border.
    const bool apron = style.apron_width > 0.0f && points[i].apron && points[i + 1].apron;
    glm::vec3 skirt_a[2], skirt_b[2];  // where each side's skirt hangs from: right, left
    for (int k = 0; k < 2; ++k) {
      const float dir = k == 0 ? 1.0f : -1.0f;
      skirt_a[k] = at(a, dir * (a.half_width + extra), 0);
      skirt_b[k] = at(b, dir * (b.half_width + extra), 0);
    }
    if (apron) {
      auto outer = [&](const Frame& f, const glm::vec3& border, float dir) {
        return border + f.s * (dir * style.apron_width) - f.u * style.apron_drop;
      };
      for (int k = 0; k < 2; ++k) {
        const float dir = k == 0 ? 1.0f : -1.0f;
        const glm::vec3 oa = outer(a, skirt_a[k], dir), ob = outer(b, skirt_b[k], dir);
        add_quad_facing(m, skirt_a[k], skirt_b[k], ob, oa, glm::normalize(a.u + b.u), style.edge_color);
        skirt_a[k] = oa;
        skirt_b[k] = ob;
      }
      tag(RibbonPart::apron);
    }
    if (style.edges && style.edge_depth > 0.0f) {
      glm::vec3 side = glm::normalize(a.s + b.s);
      for (int k = 0; k < 2; ++k) {
        const float dir = k == 0 ? 1.0f : -1.0f;
        add_quad_facing(m, skirt_a[k] - a.u * style.edge_depth, skirt_b[k] - b.u * style.edge_depth, skirt_b[k],
                        skirt_a[k], side * dir, style.edge_color);
      }
      tag(RibbonPart::edge);
    }
    if (style.center_line && style.line_width > 0.0f) {
      const float w = style.line_width * 0.5f, l = style.lift;
      pieces(a, b, style.line_dash, [&](const Frame& fa, const Frame& fb, int index) {
        if (index % 2 != 0) return;
        add_quad_facing(m, at(fa, -w, l), at(fb, -w, l), at(fb, w, l), at(fa, w, l), glm::normalize(fa.u + fb.u),
                        style.line_color);
      });
      tag(RibbonPart::line);
    }
  }
  return m;
}

// Points outside the grid take the height at its nearest border. A grid without enough heights for
// its size answers origin.y.
float HeightField::height_at(float x, float z) const {
  if (columns <= 0 || rows <= 0 || heights.size() < static_cast<size_t>(columns) * rows) return origin.y;
  float gx = std::clamp((x - origin.x) / cell_size, 0.0f, static_cast<float>(columns - 1));
  float gz = std::clamp((z - origin.z) / cell_size, 0.0f, static_cast<float>(rows - 1));
  // The last column has no cell to its right, so it is read as the far edge of the cell before:
  // with 5 columns, gx = 4 gives c = 3 and fx = 1.
  int c = std::min(static_cast<int>(gx), std::max(columns - 2, 0));
  int r = std::min(static_cast<int>(gz), std::max(rows - 2, 0));
  if (columns == 1 || rows == 1) return origin.y + height(c, r);
  float fx = gx - static_cast<float>(c), fz = gz - static_cast<float>(r);
  // b is one row on (+z), c one column on (+x) and d both. With a = 0, b = 2, c = 1, d = 5, the
  // point fx = 0.25, fz = 0.5 gives 0.25 + 1 = 1.25, and fx = 0.75, fz = 0.5 gives 5 - 0.75 - 2 =
  // 2.25.
  float ha = height(c, r), hb = height(c, r + 1), hc = height(c + 1, r), hd = height(c + 1, r + 1);
  // The same split as the mesh: triangle (a, b, c) below the diagonal, (c, b, d) above.
  float h = (fx + fz <= 1.0f) ? ha + (hc - ha) * fx + (hb - ha) * fz
                              : hd + (hb - hd) * (1.0f - fx) + (hc - hd) * (1.0f - fz);
  return origin.y + h;
}

MeshData make_heightfield(const HeightField& f) {
  MeshData m;
  if (f.columns < 2 || f.rows < 2 || f.heights.size() < static_cast<size_t>(f.columns) * f.rows) return m;
  m.vertices.reserve(static_cast<size_t>(f.columns) * f.rows);
  // Clamping lets the border ask for a neighbour it lacks; the slope's divisor then counts one
  // cell instead of two. Heights 0, 1, 3 with cell size 2 give slopes 0.5 at the first column and
  // 3 / 4 = 0.75 at the middle one.
  auto h = [&](int c, int r) {
    return f.height(std::clamp(c, 0, f.columns - 1), std::clamp(r, 0, f.rows - 1));
  };
  for (int r = 0; r < f.rows; ++r) {
    for (int c = 0; c < f.columns; ++c) {
      // Central differences (one-sided at the border) for a smooth normal.
      float dx = (h(c + 1, r) - h(c - 1, r)) / (f.cell_size * static_cast<float>(std::min(c + 1, f.columns - 1) - std::max(c - 1, 0)));
      float dz = (h(c, r + 1) - h(c, r - 1)) / (f.cell_size * static_cast<float>(std::min(r + 1, f.rows - 1) - std::max(r - 1, 0)));
      glm::vec3 n = glm::normalize(glm::vec3(-dx, 1.0f, -dz));
      size_t k = static_cast<size_t>(r) * f.columns + c;
      // Vertices without a colour of their own are white.
      glm::vec4 color = k < f.colors.size() ? f.colors[k] : glm::vec4(1.0f);
      glm::vec3 p = f.origin + glm::vec3(static_cast<float>(c) * f.cell_size, h(c, r), static_cast<float>(r) * f.cell_size);
      m.vertices.push_back({p, n, color});
    }
  }
  m.indices.reserve(static_cast<size_t>(f.columns - 1) * (f.rows - 1) * 6);
  for (int r = 0; r + 1 < f.rows; ++r) {
    for (int c = 0; c + 1 < f.columns; ++c) {
      // The diagonal runs from b to cc, and height_at() relies on the same split: change one
      // without the other and objects placed by height would sink or float. With 4 columns, column
      // 1 of row 2 gives a = 9, b = 13, cc = 10, d = 14.
      uint32_t a = r * f.columns + c, b = a + f.columns, cc = a + 1, d = b + 1;
      add_triangle(m, a, b, cc);
      add_triangle(m, cc, b, d);
    }
  }
  return m;
}

// Both meshes have to be different objects, since one grows while the other is read, and the
// transform has to be invertible.
void append(MeshData& into, const MeshData& part, const glm::mat4& transform) {
  uint32_t base = next_index(into);
  // Plain multiplication would tilt normals under uneven scaling. Stretching x by 2 turns the
  // direction (1, 1, 0) into (0.5, 1, 0) here, still square to the stretched surface (2, -1, 0).
  glm::mat3 normal_matrix = glm::inverseTranspose(glm::mat3(transform));
  // No exact reserve here: the vectors' own doubling keeps a long run of appends linear.
  for (const Vertex& v : part.vertices) {
    glm::vec3 n = normal_matrix * v.normal;
    float len = glm::length(n);
    into.vertices.push_back({glm::vec3(transform * glm::vec4(v.position, 1.0f)), len > 0 ? n / len : n, v.color});
  }
  // A negative determinant means the transform mirrors, which turns every triangle inside out;
  // swapping two corners turns it back.
  bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
  for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    // Indices are shifted past the vertices already there: after a 24-vertex box, the part's index
    // 0 becomes 24.
    uint32_t a = base + part.indices[i], b = base + part.indices[i + 1], c = base + part.indices[i + 2];
    if (mirrored) std::swap(b, c);
    add_triangle(into, a, b, c);
  }
}

// Alpha is replaced as well, and so are differences within the mesh, such as kerb stripes.
void set_color(MeshData& mesh, glm::vec4 color) {
  for (Vertex& v : mesh.vertices) v.color = color;
}

}  // namespace engine
