#pragma once
// Builders for the shapes the game is made of: boxes, wheels, ground planes, spheres,
// road ribbons along a spline and height-field terrain. All are centred on the origin
// unless said otherwise, with outward normals and counter-clockwise outward winding.
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"

namespace engine {

// A box of `size` (full extents), centred on the origin. 24 vertices, 12 triangles,
// flat normals per face.
MeshData make_box(glm::vec3 size, glm::vec4 color);

// A closed cylinder whose axis is the local x axis (a wheel), centred on the origin.
// `segments` is clamped to at least 3.
MeshData make_cylinder(float radius, float length, int segments, glm::vec4 color);

// A flat rectangle in the x-z plane facing +y, size.x along x and size.y along z.
MeshData make_plane(glm::vec2 size, glm::vec4 color);

// A UV sphere; `rings` and `segments` are clamped to at least 2 and 3.
MeshData make_sphere(float radius, int rings, int segments, glm::vec4 color);

// One point of a road's centre line.
struct RibbonPoint {
  glm::vec3 position{0.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};  // the road's up at this point (banking)
  float width = 8.0f;              // full width of the driving surface
  bool apron = true;               // with a style's apron: slope down to the ground here
};

// How a road ribbon looks. Kerbs are raised strips outside the surface in alternating
// colours (a flat top on upright sides, or a ridge that rises from the surface and falls
// back to it, which a wheel rolls over); edges are skirts hanging down from the outer
// border so the road never floats over a dip of the terrain; an apron, when it has a
// width, is a strip beyond the kerb, tilted as the road is, that slopes from the road's
// height down into the ground it meets, so ground and road join without a step (a point without an apron, a
// bridge deck, keeps the plain skirt); the centre line is dashed.
struct RibbonStyle {
  glm::vec4 surface_color{0.28f, 0.29f, 0.31f, 1.0f};
  int surface_strips = 1;  // lanes the surface is cut into along its length (see the builder)
  // Wheel tracks worn into the surface, as places across it (-1 the left edge, 1 the
  // right): the surface is cut along each, and `track_band` metres either side, and its
  // vertices carry the wear in their colour's alpha, past 1 (2 at the band's edges, 3 on
  // the track), for the lit shader to darken and smooth. Empty: none, and the alpha is
  // the surface colour's own.
  std::vector<float> wheel_tracks;
  float track_band = 0.4f;
  bool kerbs = true;
  float kerb_width = 0.6f;
  float kerb_height = 0.08f;
  glm::vec4 kerb_color_a{0.80f, 0.16f, 0.12f, 1.0f};
  glm::vec4 kerb_color_b{0.92f, 0.92f, 0.90f, 1.0f};
  float kerb_stripe_length = 2.0f;
  bool kerb_ridge = false;
  bool edges = true;
  float edge_depth = 1.5f;
  glm::vec4 edge_color{0.36f, 0.32f, 0.27f, 1.0f};
  float apron_width = 0.0f;  // metres across the ground plane; 0: no apron
  float apron_drop = 0.3f;   // how far its far border lies under the road's plane
  bool center_line = true;
  float line_width = 0.18f;
  float line_dash = 3.0f;  // dash and gap length
  glm::vec4 line_color{0.95f, 0.90f, 0.70f, 1.0f};
  float lift = 0.02f;      // how far lines sit above the surface
};

// Extrudes a road along `points` (at least two; fewer give an empty mesh). The surface's
// right side is cross(up, direction of travel), so a road driven along +z with up +y
// has its right edge towards +x.
// `parts`, when given, receives what each triangle is, in the mesh's order.
enum class RibbonPart : uint8_t { surface, kerb, edge, line, apron };
MeshData make_road_ribbon(const std::vector<RibbonPoint>& points, const RibbonStyle& style = {},
                          std::vector<RibbonPart>* parts = nullptr);

// A smooth centre line through control points (Catmull-Rom, passing through each one),
// with `subdivisions` points per span (at least 1). Returns the control points themselves
// when there are fewer than three.
std::vector<glm::vec3> catmull_rom(const std::vector<glm::vec3>& control, int subdivisions);

// Terrain: a grid of `columns` x `rows` height samples `cell_size` apart, starting at
// `origin` and growing along +x (columns) and +z (rows). Heights and colours are stored
// row by row; missing colours default to white.
struct HeightField {
  int columns = 0;
  int rows = 0;
  float cell_size = 1.0f;
  glm::vec3 origin{0.0f};
  std::vector<float> heights;
  std::vector<glm::vec4> colors;

  float height(int column, int row) const { return heights[static_cast<size_t>(row) * columns + column]; }
  // Height of the triangulated surface at world (x, z), clamped to the grid.
  float height_at(float x, float z) const;
};
MeshData make_heightfield(const HeightField& field);

// Appends `part` to `into`, transformed by `transform` (normals by its inverse transpose).
// A mirroring transform has its triangles' winding reversed so they stay outward.
void append(MeshData& into, const MeshData& part, const glm::mat4& transform);
inline void append(MeshData& into, const MeshData& part) { append(into, part, glm::mat4(1.0f)); }

// Replaces every vertex colour (handy for recolouring a merged part).
void set_color(MeshData& mesh, glm::vec4 color);

}  // namespace engine
