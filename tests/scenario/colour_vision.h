#pragma once
// What a player with one of the three common colour-vision deficiencies sees of a
// picture, and how far a thing stands out from what is round it.
//
// The simulation is Machado, Oliveira and Fernandes's (2009) model at full severity
// (dichromacy): one 3x3 matrix per deficiency on linear RGB. Colours are compared in
// CIE L*a*b* (D65).
//
// Standing out is measured two ways over a thing's pixels (known from the renderer's
// mask picture, never guessed from colours) against the road's, the ground's and the
// scenery's pixels round it:
//   separation  the share of the thing's pixels at least kSeparationDelta (CIE76 delta E)
//               from the typical (median) colour round it;
//   pattern     the pattern's energy: the mean step of lightness (L*) between pixels two
//               (or four, or eight: the largest difference counts, as a pattern seen near
//               has large features) apart inside the thing, less the same inside the
//               road, the ground and the scenery round it (steps across the border of two
//               things left out):
//               stripes, checks and dots of light and dark, which no loss of hue takes
//               away, against the smooth surfaces of the world.
// A thing is distinguishable when it carries a pattern of light and dark that what is
// round it lacks (pattern at least kLeastPattern), or when most of its pixels differ in
// colour from what is round it (separation at least kLeastSeparation). It is patterned
// when the first holds: then it tells itself apart without its colour.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace colour_vision {

enum class Vision { normal, protanopia, deuteranopia, tritanopia };
inline constexpr std::array<Vision, 4> kVisions = {Vision::normal, Vision::protanopia, Vision::deuteranopia,
                                                   Vision::tritanopia};
const char* name(Vision v);

// An 8-bit sRGB colour as seen with `v` (8-bit sRGB again).
glm::u8vec3 simulate(Vision v, glm::u8vec3 srgb);
// A whole RGBA picture as seen with `v` (alpha kept).
std::vector<uint8_t> simulate(Vision v, const std::vector<uint8_t>& rgba);

glm::vec3 to_lab(glm::u8vec3 srgb);
float delta_e(const glm::vec3& lab_a, const glm::vec3& lab_b);

inline constexpr float kSeparationDelta = 12.0f;
inline constexpr float kLeastSeparation = 0.5f;  // of the thing's pixels
inline constexpr float kLeastPattern = 3.0f;     // L* units a step

struct Standing {
  size_t pixels = 0;        // the thing's pixels measured
  size_t around = 0;        // the pixels round it measured
  float separation = 0.0f;  // 0..1
  float pattern = 0.0f;     // L* units
  bool patterned() const { return pattern >= kLeastPattern; }
  bool distinguishable() const { return patterned() || separation >= kLeastSeparation; }
};

// How the pixels whose mask is `thing` stand out from those round them whose mask is one
// of `around`, in an RGBA picture and its mask picture (the mask number in the red
// channel) of `width` x `height`. Only pixels whose four neighbours carry the same mask
// number count (a pixel on an edge may blend two things). "Round it" is the thing's
// bounding box grown by half its size (at least 16 pixels) each way.
Standing measure(const std::vector<uint8_t>& rgba, const std::vector<uint8_t>& mask, int width, int height,
                 uint8_t thing, const std::vector<uint8_t>& around);

}  // namespace colour_vision
