/*
 * Builds meshes whose pictures are made of coloured triangles instead of textures. A Pattern is a
 * function that gets a point measured in cells, with the face's cell counts, and returns a colour.
 * The board, plane and box builders choose the cell counts and pass the pattern to
 * add_pattern_face, which cuts each cell into four triangles and asks for one colour per triangle.
 * Widths in the patterns are therefore in cells, and a stripe grows with the cell size.
 */
#include "race/level/PatternMeshes.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace levels {
namespace {

// Whether the step of `x` (steps `width` long, counted from 0, negative ones too) is even.
bool even_step(float x, int width) {
  // Rounds down, not towards zero, or the steps on both sides of 0 would merge. For x -0.5 and
  // width 2 the step is -1, whose remainder -1 becomes 1: odd.
  const long step = static_cast<long>(std::floor(x / static_cast<float>(std::max(width, 1))));
  return ((step % 2) + 2) % 2 == 0;
}

// A whole number of cells has to fill the length, so cells stretch a little: 2.5 long with cells
// of 0.4 gives 6 cells of about 0.417. Even a zero length gets one cell.
int cells_along(float length, float cell, int most) {
  return std::clamp(static_cast<int>(std::lround(length / std::max(cell, 1e-3f))), 1, std::max(most, 1));
}

}  // namespace

// Appends to `out`, so several faces can share one mesh. `across` and `up` are the full sides;
// they must not be zero or parallel, as their cross product gives the normal.
void add_pattern_face(engine::MeshData& out, glm::vec3 centre, glm::vec3 across, glm::vec3 up, glm::ivec2 cells,
                      const Pattern& pattern) {
  cells = glm::max(cells, glm::ivec2(1));
  const glm::vec3 normal = glm::normalize(glm::cross(across, up));
  const glm::vec3 corner = centre - 0.5f * across - 0.5f * up;
  const glm::vec3 du = across / static_cast<float>(cells.x), dv = up / static_cast<float>(cells.y);
  // Triangles of one colour that meet share their corners: per grid point (the cells'
  // corners, then their middles) the vertices made there, one per colour.
  const size_t corners = static_cast<size_t>(cells.x + 1) * static_cast<size_t>(cells.y + 1);
  // For 2 by 1 cells, points 0 to 5 are the corners and 6 and 7 the middles.
  std::vector<std::vector<std::pair<glm::vec4, uint32_t>>> made(corners + static_cast<size_t>(cells.x) * static_cast<size_t>(cells.y));
  // A point where two colours meet gets a vertex for each, which keeps the edge sharp instead of
  // blending. The table lives for one call, so faces never share vertices and each keeps its own
  // normal.
  auto vertex = [&](size_t point, glm::vec2 at, const glm::vec4& color) {
    for (const auto& [c, index] : made[point])
      if (c == color) return index;
    const auto index = static_cast<uint32_t>(out.vertices.size());
    out.vertices.push_back({corner + du * at.x + dv * at.y, normal, color});
    made[point].push_back({color, index});
    return index;
  };
  auto corner_point = [&](int i, int j) { return static_cast<size_t>(j) * static_cast<size_t>(cells.x + 1) + static_cast<size_t>(i); };
  out.indices.reserve(out.indices.size() + static_cast<size_t>(cells.x) * static_cast<size_t>(cells.y) * 12);
  for (int j = 0; j < cells.y; ++j)
    for (int i = 0; i < cells.x; ++i) {
      const glm::vec2 c(static_cast<float>(i) + 0.5f, static_cast<float>(j) + 0.5f);
      const size_t middle = corners + static_cast<size_t>(j) * static_cast<size_t>(cells.x) + static_cast<size_t>(i);
      // The cell's corners counter-clockwise; each side with the middle is a triangle.
      const glm::ivec2 ring[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int k = 0; k < 4; ++k) {
        const glm::ivec2 a = glm::ivec2(i, j) + ring[k], b = glm::ivec2(i, j) + ring[(k + 1) % 4];
        // Sampled at the triangle's centroid, (0.5, 0.17) for the first one, which lies off the
        // cell edges and diagonals where patterns change colour.
        const glm::vec4 color = pattern((glm::vec2(a) + glm::vec2(b) + c) / 3.0f, cells);
        out.indices.insert(out.indices.end(), {vertex(corner_point(a.x, a.y), glm::vec2(a), color),
                                               vertex(corner_point(b.x, b.y), glm::vec2(b), color),
                                               vertex(middle, c, color)});
      }
    }
}

engine::MeshData pattern_board(glm::vec2 size, float cell, const Pattern& pattern) {
  engine::MeshData m;
  glm::ivec2 cells(cells_along(size.x, cell, 64), cells_along(size.y, cell, 64));
  // An even count puts the middle on a grid line, so the arms of a chevron follow the triangles'
  // sides: 5 cells become 6. The limit of 64 is even, so it still holds.
  cells.x += cells.x % 2;
  add_pattern_face(m, glm::vec3(0.0f), {size.x, 0, 0}, {0, size.y, 0}, cells, pattern);
  // The back: the same picture seen from behind (mirrored, as a sign painted through).
  add_pattern_face(m, glm::vec3(0.0f), {-size.x, 0, 0}, {0, size.y, 0}, cells,
                   [&](glm::vec2 uv, glm::ivec2 n) { return pattern({static_cast<float>(n.x) - uv.x, uv.y}, n); });
  return m;
}

// Lies flat facing +y; the pattern's second coordinate grows towards -z.
engine::MeshData pattern_plane(glm::vec2 size, float cell, const Pattern& pattern, int most_cells) {
  engine::MeshData m;
  const glm::ivec2 cells(cells_along(size.x, cell, most_cells), cells_along(size.y, cell, most_cells));
  add_pattern_face(m, glm::vec3(0.0f), {size.x, 0, 0}, {0, 0, -size.y}, cells, pattern);
  return m;
}

engine::MeshData pattern_box(glm::vec3 size, float cell, const Pattern& pattern, int most_cells) {
  engine::MeshData m;
  const glm::vec3 h = 0.5f * size;
  // Faces that meet use the same count along their common edge, so their cells line up there.
  const int nx = cells_along(size.x, cell, most_cells), ny = cells_along(size.y, cell, most_cells),
            nz = cells_along(size.z, cell, most_cells);
  // Each face with `across` x `up` pointing outwards.
  add_pattern_face(m, {0, 0, h.z}, {size.x, 0, 0}, {0, size.y, 0}, {nx, ny}, pattern);
  add_pattern_face(m, {0, 0, -h.z}, {-size.x, 0, 0}, {0, size.y, 0}, {nx, ny}, pattern);
  add_pattern_face(m, {h.x, 0, 0}, {0, 0, -size.z}, {0, size.y, 0}, {nz, ny}, pattern);
  add_pattern_face(m, {-h.x, 0, 0}, {0, 0, size.z}, {0, size.y, 0}, {nz, ny}, pattern);
  add_pattern_face(m, {0, h.y, 0}, {size.x, 0, 0}, {0, 0, -size.z}, {nx, nz}, pattern);
  add_pattern_face(m, {0, -h.y, 0}, {size.x, 0, 0}, {0, 0, size.z}, {nx, nz}, pattern);
  return m;
}

Pattern diagonal_stripes(glm::vec4 a, glm::vec4 b, int width) {
  return [=](glm::vec2 uv, glm::ivec2) { return even_step(uv.x + uv.y, width) ? a : b; };
}

Pattern chevrons(glm::vec4 a, glm::vec4 b, int width) {
  return [=](glm::vec2 uv, glm::ivec2 cells) {
    const float middle = 0.5f * static_cast<float>(cells.x);
    // The V has its tip on the middle line, pointing to small y. Values go below zero towards the
    // sides: with 6 cells, (0.5, 0.17) gives -2.33, which for width 2 is step -2, so `a`.
    return even_step(uv.y - std::abs(uv.x - middle), width) ? a : b;
  };
}

Pattern checks(glm::vec4 a, glm::vec4 b, int width) {
  return [=](glm::vec2 uv, glm::ivec2) { return even_step(uv.x, width) == even_step(uv.y, width) ? a : b; };
}

Pattern dashes(glm::vec4 a, glm::vec4 b, int width) {
  return [=](glm::vec2 uv, glm::ivec2) { return even_step(uv.x, width) ? a : b; };
}

Pattern bands(glm::vec4 a, glm::vec4 b, int width) {
  return [=](glm::vec2 uv, glm::ivec2) { return even_step(uv.y, width) ? a : b; };
}

Pattern diamond_dots(glm::vec4 field, glm::vec4 dot, int width) {
  // The squares of a grid turned 45 degrees, one in four of them lit.
  return [=](glm::vec2 uv, glm::ivec2) {
    // With width 2, (0.5, 0.17) has sum 0.67 and difference 0.33, both step 0, so it is lit;
    // (0.17, 0.5) has difference -0.33, step -1, and stays field.
    return even_step(uv.x + uv.y, width) && even_step(uv.x - uv.y, width) ? dot : field;
  };
}

Pattern framed(glm::vec4 edge, glm::vec4 middle, int rim) {
  return [=](glm::vec2 uv, glm::ivec2 cells) {
    const float r = static_cast<float>(rim);
    // Distance in cells to the nearest side. With a rim of 1 on 6 by 4 cells, (2.5, 1.17) is 1.17
    // away and gets `middle`; a face only 2 cells wide is all edge.
    const float d = std::min({uv.x, uv.y, static_cast<float>(cells.x) - uv.x, static_cast<float>(cells.y) - uv.y});
    return d < r ? edge : middle;
  };
}

}  // namespace levels
