// Mesh builders: counts, outward normals and winding, roads that follow their centre
// line, terrain heights, and merging with a transform.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_builder.h"

namespace {

using engine::MeshData;

constexpr float kPi = 3.14159265f;
const glm::vec4 kRed{1, 0, 0, 1};

glm::vec3 face_normal(const MeshData& m, size_t t) {
  const glm::vec3& a = m.vertices[m.indices[t * 3]].position;
  const glm::vec3& b = m.vertices[m.indices[t * 3 + 1]].position;
  const glm::vec3& c = m.vertices[m.indices[t * 3 + 2]].position;
  return glm::cross(b - a, c - a);
}

// Volume enclosed by a closed mesh: positive only when every face winds outward.
float signed_volume(const MeshData& m) {
  double v = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    glm::dvec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
               c = m.vertices[m.indices[i + 2]].position;
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

void expect_indices_valid(const MeshData& m) {
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
}

void expect_unit_normals(const MeshData& m) {
  for (const auto& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
}

// Every face of a convex solid around `centre` points away from it, and agrees with
// the normals of its own vertices.
void expect_outward(const MeshData& m, glm::vec3 centre = glm::vec3(0)) {
  for (size_t t = 0; t < m.triangle_count(); ++t) {
    glm::vec3 n = face_normal(m, t);
    if (glm::length(n) < 1e-9f) continue;
    glm::vec3 mid = (m.vertices[m.indices[t * 3]].position + m.vertices[m.indices[t * 3 + 1]].position +
                     m.vertices[m.indices[t * 3 + 2]].position) / 3.0f;
    ASSERT_GT(glm::dot(n, mid - centre), 0.0f) << "triangle " << t << " faces inward";
    for (int k = 0; k < 3; ++k)
      ASSERT_GT(glm::dot(n, m.vertices[m.indices[t * 3 + k]].normal), 0.0f) << "triangle " << t << " vertex " << k;
  }
}

struct SolidCase {
  std::string name;
  std::function<MeshData()> make;
  size_t vertices;
  size_t triangles;
  float volume;            // of the ideal solid
  float volume_tolerance;  // relative: the polygon approximates round shapes
};

class Solids : public ::testing::TestWithParam<SolidCase> {};

TEST_P(Solids, CountsNormalsWindingAndVolume) {
  const SolidCase& c = GetParam();
  MeshData m = c.make();
  EXPECT_EQ(m.vertices.size(), c.vertices);
  EXPECT_EQ(m.triangle_count(), c.triangles);
  expect_indices_valid(m);
  expect_unit_normals(m);
  expect_outward(m);
  EXPECT_NEAR(signed_volume(m), c.volume, c.volume * c.volume_tolerance);
  for (const auto& v : m.vertices) EXPECT_EQ(v.color, kRed);
}

INSTANTIATE_TEST_SUITE_P(
    Builders, Solids,
    ::testing::Values(
        SolidCase{"box", [] { return engine::make_box({2, 3, 4}, kRed); }, 24, 12, 24.0f, 1e-5f},
        SolidCase{"flat_box", [] { return engine::make_box({10, 0.1f, 1}, kRed); }, 24, 12, 1.0f, 1e-4f},
        // 16 segments: sides 2 x 17 vertices, caps 2 x (1 + 17); 32 side and 32 cap triangles.
        SolidCase{"cylinder", [] { return engine::make_cylinder(0.5f, 2.0f, 16, kRed); }, 70, 64,
                  kPi * 0.25f * 2.0f, 0.03f},
        SolidCase{"cylinder_min_segments", [] { return engine::make_cylinder(1.0f, 1.0f, 1, kRed); }, 18, 12,
                  // a triangular prism: the segment count is raised to 3
                  1.299038f, 1e-4f},
        // 8 rings x 12 segments: 9 x 13 vertices; the rows at the poles have one triangle per segment.
        SolidCase{"sphere", [] { return engine::make_sphere(2.0f, 8, 12, kRed); }, 117, 168,
                  4.0f / 3.0f * kPi * 8.0f, 0.15f}),
    [](const auto& info) { return info.param.name; });

TEST(Cylinder, AxisIsLocalX) {
  MeshData m = engine::make_cylinder(0.4f, 0.3f, 24, kRed);
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const auto& v : m.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
    EXPECT_LE(v.position.y * v.position.y + v.position.z * v.position.z, 0.4f * 0.4f + 1e-5f);
  }
  EXPECT_NEAR(hi.x - lo.x, 0.3f, 1e-5f);
  EXPECT_NEAR(hi.y - lo.y, 0.8f, 1e-5f);
  EXPECT_NEAR(hi.z - lo.z, 0.8f, 0.01f);
}

TEST(Plane, FacesUpWithGivenExtents) {
  MeshData m = engine::make_plane({6, 2}, kRed);
  ASSERT_EQ(m.triangle_count(), 2u);
  for (size_t t = 0; t < 2; ++t) EXPECT_GT(face_normal(m, t).y, 0.0f);
  auto b = engine::compute_bounds(m);
  EXPECT_EQ(b.min, glm::vec3(-3, 0, -1));
  EXPECT_EQ(b.max, glm::vec3(3, 0, 1));
  EXPECT_NEAR(b.radius, std::sqrt(10.0f), 1e-5f);
  for (const auto& v : m.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
}

TEST(Append, TransformsPositionsNormalsAndOffsetsIndices) {
  MeshData into = engine::make_box({1, 1, 1}, kRed);
  size_t before = into.vertices.size();
  MeshData part = engine::make_box({1, 2, 1}, {0, 1, 0, 1});
  glm::mat4 t = glm::translate(glm::mat4(1), {10, 0, 0}) * glm::rotate(glm::mat4(1), kPi / 2, {0, 0, 1}) *
                glm::scale(glm::mat4(1), {1, 1, 3});
  engine::append(into, part, t);
  ASSERT_EQ(into.vertices.size(), before * 2);
  ASSERT_EQ(into.indices.size(), 72u);
  expect_indices_valid(into);
  expect_unit_normals(into);
  for (size_t i = 36; i < 72; ++i) EXPECT_GE(into.indices[i], before);
  // The tall part lies along -x after the quarter turn, stretched along z, centred at x = 10.
  MeshData moved;
  engine::append(moved, part, t);
  auto b = engine::compute_bounds(moved);
  EXPECT_NEAR(b.min.x, 9.0f, 1e-4f);
  EXPECT_NEAR(b.max.x, 11.0f, 1e-4f);
  EXPECT_NEAR(b.max.z - b.min.z, 3.0f, 1e-4f);
  expect_outward(moved, {10, 0, 0});
  EXPECT_NEAR(signed_volume(into), 1.0f + 6.0f, 1e-3f);
}

TEST(Append, MirroringKeepsFacesOutward) {
  MeshData m;
  engine::append(m, engine::make_cylinder(1, 2, 12, kRed), glm::scale(glm::mat4(1), {-1, 1, 1}));
  expect_outward(m);
  EXPECT_GT(signed_volume(m), 0.0f);
}

TEST(Append, ManyPartsGrowTheMeshInFewSteps) {
  // A course's scenery is thousands of small parts merged into one mesh: each append
  // must not copy everything gathered so far, or merging takes time in the square of
  // the count.
  MeshData part = engine::make_box(glm::vec3(1.0f), kRed);
  MeshData all;
  int vertex_moves = 0, index_moves = 0;
  for (int i = 0; i < 20000; ++i) {
    const void* vertices = all.vertices.data();
    const void* indices = all.indices.data();
    engine::append(all, part, glm::translate(glm::mat4(1.0f), glm::vec3(static_cast<float>(i), 0, 0)));
    vertex_moves += all.vertices.data() != vertices;
    index_moves += all.indices.data() != indices;
  }
  EXPECT_EQ(all.vertices.size(), 20000 * part.vertices.size());
  EXPECT_LT(vertex_moves, 64) << "the vertices were moved on most appends";
  EXPECT_LT(index_moves, 64) << "the indices were moved on most appends";
}

TEST(Bounds, EmptyMeshHasZeroBounds) {
  auto b = engine::compute_bounds(MeshData{});
  EXPECT_EQ(b.radius, 0.0f);
}

// --- roads ---

engine::RibbonStyle bare() {
  engine::RibbonStyle s;
  s.kerbs = s.edges = s.center_line = false;
  return s;
}

std::vector<engine::RibbonPoint> along(const std::vector<glm::vec3>& centre, float width) {
  std::vector<engine::RibbonPoint> p;
  for (auto c : centre) p.push_back({c, {0, 1, 0}, width});
  return p;
}

TEST(RoadRibbon, StraightRoadHasItsRightEdgeTowardsPlusX) {
  MeshData m = engine::make_road_ribbon(along({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, 8), bare());
  ASSERT_EQ(m.vertices.size(), 6u);
  EXPECT_EQ(m.triangle_count(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(m.vertices[2 * i].position.x, -4.0f, 1e-5f);
    EXPECT_NEAR(m.vertices[2 * i + 1].position.x, 4.0f, 1e-5f);
  }
  for (size_t t = 0; t < m.triangle_count(); ++t) EXPECT_GT(face_normal(m, t).y, 0.0f);
}

TEST(RoadRibbon, FollowsACurvedClimbingCentreLine) {
  // A quarter circle of radius 50 that climbs 10 m.
  std::vector<glm::vec3> centre;
  for (int i = 0; i <= 40; ++i) {
    float a = kPi / 2 * static_cast<float>(i) / 40.0f;
    centre.push_back({50 - 50 * std::cos(a), 10.0f * static_cast<float>(i) / 40.0f, 50 * std::sin(a)});
  }
  MeshData m = engine::make_road_ribbon(along(centre, 7), bare());
  ASSERT_EQ(m.vertices.size(), centre.size() * 2);
  expect_unit_normals(m);
  for (size_t i = 0; i < centre.size(); ++i) {
    const auto& l = m.vertices[2 * i];
    const auto& r = m.vertices[2 * i + 1];
    EXPECT_NEAR(glm::distance((l.position + r.position) * 0.5f, centre[i]), 0.0f, 1e-4f) << i;
    EXPECT_NEAR(glm::distance(l.position, r.position), 7.0f, 1e-3f) << i;
    EXPECT_GT(l.normal.y, 0.9f);
    // The inside of this right-hand bend is towards the circle's centre (50, *, 0).
    glm::vec2 to_centre = glm::vec2(50, 0) - glm::vec2(centre[i].x, centre[i].z);
    EXPECT_LT(glm::length(glm::vec2(50, 0) - glm::vec2(r.position.x, r.position.z)), glm::length(to_centre)) << i;
  }
  for (size_t t = 0; t < m.triangle_count(); ++t) EXPECT_GT(face_normal(m, t).y, 0.0f) << t;
}

TEST(RoadRibbon, BankedPointTiltsTheSurface) {
  std::vector<engine::RibbonPoint> p = {{{0, 0, 0}, glm::normalize(glm::vec3(-1, 4, 0)), 6},
                                        {{0, 0, 10}, glm::normalize(glm::vec3(-1, 4, 0)), 6}};
  MeshData m = engine::make_road_ribbon(p, bare());
  // Banked towards -x: the right edge stands higher than the left.
  EXPECT_GT(m.vertices[1].position.y, m.vertices[0].position.y + 1.0f);
  EXPECT_NEAR(glm::dot(m.vertices[0].normal, p[0].up), 1.0f, 1e-4f);
}

TEST(RoadRibbon, TooFewPointsGiveNothing) {
  EXPECT_TRUE(engine::make_road_ribbon({}).vertices.empty());
  EXPECT_TRUE(engine::make_road_ribbon(along({{0, 0, 0}}, 5)).indices.empty());
}

// Dashes are cut at their own length whatever the spacing of the centre points.
class RoadDashes : public ::testing::TestWithParam<float> {};

TEST_P(RoadDashes, HalfOfTheCentreLineIsPainted) {
  float step = GetParam();
  std::vector<glm::vec3> centre;
  for (float z = 0; z <= 30.0f + 1e-3f; z += step) centre.push_back({0, 0, z});
  engine::RibbonStyle s = bare();
  s.center_line = true;
  s.line_dash = 3.0f;
  s.line_width = 0.2f;
  s.line_color = {1, 1, 0, 1};
  MeshData m = engine::make_road_ribbon(along(centre, 8), s);
  float painted = 0;
  for (size_t t = 0; t < m.triangle_count(); ++t)
    if (m.vertices[m.indices[t * 3]].color == s.line_color) {
      painted += 0.5f * glm::length(face_normal(m, t));
      EXPECT_GT(m.vertices[m.indices[t * 3]].position.y, 0.0f);  // above the surface
    }
  EXPECT_NEAR(painted / 0.2f, 15.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Spacing, RoadDashes, ::testing::Values(0.5f, 1.0f, 7.5f, 10.0f, 30.0f));

TEST(RoadRibbon, KerbsAlternateAndSkirtsHangBelow) {
  std::vector<glm::vec3> centre = {{0, 5, 0}, {0, 5, 20}};
  engine::RibbonStyle s;
  s.center_line = false;
  s.kerb_stripe_length = 2.0f;
  MeshData m = engine::make_road_ribbon(along(centre, 8), s);
  int a = 0, b = 0;
  float lowest = 1e9f, widest = 0;
  for (const auto& v : m.vertices) {
    if (v.color == s.kerb_color_a) ++a;
    if (v.color == s.kerb_color_b) ++b;
    lowest = std::min(lowest, v.position.y);
    widest = std::max(widest, std::abs(v.position.x));
  }
  EXPECT_GT(a, 0);
  EXPECT_EQ(a, b);  // ten stripes: five of each
  EXPECT_NEAR(lowest, 5.0f - s.edge_depth, 1e-4f);
  EXPECT_NEAR(widest, 4.0f + s.kerb_width, 1e-4f);
  expect_unit_normals(m);
}

// Each triangle is named for what it is, where it lies: the surface within the road's
// half width, the painted line just above its middle, kerbs beyond the surface up to the
// kerb's reach, the skirts below.
TEST(RoadRibbon, NamesEveryTriangleForThePartItBelongsTo) {
  std::vector<glm::vec3> centre;
  for (float z = 0; z <= 24.0f; z += 1.5f) centre.push_back({0, 5, z});
  engine::RibbonStyle s;
  s.kerb_stripe_length = 2.0f;
  std::vector<engine::RibbonPart> parts = {engine::RibbonPart::edge};  // replaced, not added to
  MeshData m = engine::make_road_ribbon(along(centre, 8), s, &parts);
  ASSERT_EQ(parts.size(), m.triangle_count());
  int seen[4] = {};
  for (size_t t = 0; t < m.triangle_count(); ++t) {
    glm::vec3 mid(0.0f);
    for (int k = 0; k < 3; ++k) mid += m.vertices[m.indices[t * 3 + size_t(k)]].position / 3.0f;
    const float across = std::abs(mid.x);
    ++seen[int(parts[t])];
    switch (parts[t]) {
      case engine::RibbonPart::surface:
        EXPECT_LT(across, 4.0f) << t;
        EXPECT_NEAR(mid.y, 5.0f, 1e-4f) << t;
        break;
      case engine::RibbonPart::line:
        EXPECT_LT(across, s.line_width) << t;
        EXPECT_NEAR(mid.y, 5.0f + s.lift, 1e-4f) << t;
        break;
      case engine::RibbonPart::kerb:
        EXPECT_GE(across, 4.0f - 1e-4f) << t;
        EXPECT_LE(across, 4.0f + s.kerb_width + 1e-4f) << t;
        EXPECT_GE(mid.y, 5.0f - 1e-4f) << t;
        break;
      case engine::RibbonPart::edge:
        EXPECT_NEAR(across, 4.0f + s.kerb_width, 1e-4f) << t;
        EXPECT_LT(mid.y, 5.0f) << t;
        break;
    }
  }
  for (int k = 0; k < 4; ++k) EXPECT_GT(seen[k], 0) << "part " << k;
  // Without kerbs, edges and line there is only surface.
  make_road_ribbon(along(centre, 8), bare(), &parts);
  EXPECT_EQ(std::count(parts.begin(), parts.end(), engine::RibbonPart::surface), long(parts.size()));
  EXPECT_EQ(parts.size(), (centre.size() - 1) * 2);
}

TEST(CatmullRom, PassesThroughEveryControlPoint) {
  std::vector<glm::vec3> c = {{0, 0, 0}, {10, 2, 5}, {20, 0, 0}, {30, 5, 10}};
  auto p = engine::catmull_rom(c, 6);
  ASSERT_EQ(p.size(), 3u * 6 + 1);
  for (size_t i = 0; i < c.size(); ++i) EXPECT_NEAR(glm::distance(p[i * 6], c[i]), 0.0f, 1e-4f);
  EXPECT_EQ(engine::catmull_rom({{1, 2, 3}, {4, 5, 6}}, 4).size(), 2u);
}

// --- terrain ---

engine::HeightField ramp(int columns, int rows, float cell, float slope_x) {
  engine::HeightField f;
  f.columns = columns;
  f.rows = rows;
  f.cell_size = cell;
  f.origin = {-10, 1, 5};
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) f.heights.push_back(slope_x * c * cell + 0.25f * r);
  return f;
}

TEST(HeightField, GridHeightsNormalsAndCounts) {
  engine::HeightField f = ramp(5, 4, 2.0f, 0.5f);
  MeshData m = engine::make_heightfield(f);
  ASSERT_EQ(m.vertices.size(), 20u);
  EXPECT_EQ(m.triangle_count(), 2u * 4 * 3);
  expect_indices_valid(m);
  expect_unit_normals(m);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) {
      const auto& v = m.vertices[static_cast<size_t>(r) * 5 + c];
      EXPECT_EQ(v.position, glm::vec3(-10 + 2.0f * c, 1 + f.height(c, r), 5 + 2.0f * r));
      // A plane h = 0.5 x + 0.125 z has the normal (-0.5, 1, -0.125), normalised.
      EXPECT_NEAR(glm::distance(v.normal, glm::normalize(glm::vec3(-0.5f, 1, -0.125f))), 0.0f, 1e-4f);
      EXPECT_EQ(v.color, glm::vec4(1));  // no colours given
    }
  for (size_t t = 0; t < m.triangle_count(); ++t) EXPECT_GT(face_normal(m, t).y, 0.0f);
}

TEST(HeightField, HeightAtFollowsTheTriangles) {
  engine::HeightField f;
  f.columns = f.rows = 2;
  f.cell_size = 10;
  f.heights = {10, 0, 0, 0};  // only the corner at the origin is raised
  // The cell is split along the diagonal from (0, 10) to (10, 0): the raised corner's
  // triangle slopes, the other stays flat (a bilinear blend would give 1.6 at (6, 6)).
  struct Case {
    float x, z, h;
  } cases[] = {{0, 0, 10}, {10, 0, 0}, {5, 0, 5}, {4, 4, 2}, {2, 2, 6}, {6, 6, 0}, {10, 10, 0}, {-50, -50, 10}, {50, 0, 0}};
  for (auto c : cases) EXPECT_NEAR(f.height_at(c.x, c.z), c.h, 1e-4f) << c.x << "," << c.z;
  MeshData m = engine::make_heightfield(f);
  EXPECT_EQ(m.triangle_count(), 2u);
}

TEST(HeightField, MissingSamplesGiveAnEmptyMesh) {
  engine::HeightField f = ramp(3, 3, 1, 0);
  f.heights.pop_back();
  EXPECT_TRUE(engine::make_heightfield(f).vertices.empty());
  engine::HeightField line = ramp(1, 5, 1, 0);
  EXPECT_TRUE(engine::make_heightfield(line).vertices.empty());
}

}  // namespace
