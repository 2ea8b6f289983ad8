#pragma once
// Flat faces and boxes that carry a pattern in their vertex colours: stripes, chevrons,
// checks, dashes and dots made of the mesh itself, so they look the same at every
// quality level and on every GL the game draws with (no texture, no extra program).
//
// A face is a grid of cells, each cut along both diagonals into four triangles; a pattern
// colours each triangle by its middle, in cell units. Lines a pattern draws along the
// cells' edges or their diagonals are therefore exact: stripes at 45 degrees, chevrons
// and checks come out with straight borders.
#include <functional>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"

namespace levels {

// The colour at `uv` (in cells from the face's corner: u across, v up) of a face `cells`
// wide and high.
using Pattern = std::function<glm::vec4(glm::vec2 uv, glm::ivec2 cells)>;

// One face: centred on `centre`, spanning `across` and `up` (full extents; the face looks
// along cross(across, up)), cut into `cells`.
void add_pattern_face(engine::MeshData& out, glm::vec3 centre, glm::vec3 across, glm::vec3 up, glm::ivec2 cells,
                      const Pattern& pattern);

// A flat board in the x-y plane, centred, seen from both sides (its front faces +z), in
// cells of about `cell` metres (an even number across, so a pattern can turn at the middle).
engine::MeshData pattern_board(glm::vec2 size, float cell, const Pattern& pattern);
// A rectangle in the x-z plane facing +y, size.x along x and size.y along z, in cells of
// about `cell` metres and at most `most_cells` either way (a large zone gets larger cells).
engine::MeshData pattern_plane(glm::vec2 size, float cell, const Pattern& pattern, int most_cells = 64);
// A box, centred, whose six faces each carry the pattern, in cells of about `cell` metres.
engine::MeshData pattern_box(glm::vec3 size, float cell, const Pattern& pattern, int most_cells = 48);

// Patterns. `width` is in cells.
// Diagonal stripes at 45 degrees, a and b in turn.
Pattern diagonal_stripes(glm::vec4 a, glm::vec4 b, int width);
// Chevrons pointing up (a row of stacked carets), a and b in turn.
Pattern chevrons(glm::vec4 a, glm::vec4 b, int width);
// Squares of a and b.
Pattern checks(glm::vec4 a, glm::vec4 b, int width);
// Dashes across: upright bands of a and b (a dashed line along a strip).
Pattern dashes(glm::vec4 a, glm::vec4 b, int width);
// Level bands of a and b.
Pattern bands(glm::vec4 a, glm::vec4 b, int width);
// A field of `field` dotted with small diamonds of `dot` (every other step both ways).
Pattern diamond_dots(glm::vec4 field, glm::vec4 dot, int width);
// A rim `rim` cells wide of `edge` round a middle of `middle`.
Pattern framed(glm::vec4 edge, glm::vec4 middle, int rim);

}  // namespace levels
