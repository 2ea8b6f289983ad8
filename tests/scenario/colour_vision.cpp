/*
 * Simulates how colour-blind viewers see sRGB pixels, and measures how well one labelled thing in
 * a picture stands out from chosen surroundings. Simulation decodes sRGB to linear light,
 * multiplies by a 3x3 matrix and encodes again, for one colour or a whole RGBA buffer. Measurement
 * works in CIE L*a*b*, using a label mask of the same size as the picture to tell thing from
 * surroundings. The two halves are independent: to measure what such a viewer sees, pass the
 * simulated buffer to the measurement. Nothing is kept between calls.
 */
#include "colour_vision.h"

#include <algorithm>
#include <cmath>

namespace colour_vision {
namespace {

// Machado, Oliveira & Fernandes (2009), severity 1.0, rows applied to linear RGB.
constexpr float kProtanopia[3][3] = {{0.152286f, 1.052583f, -0.204868f},
                                     {0.114503f, 0.786281f, 0.099216f},
                                     {-0.003882f, -0.048116f, 1.051998f}};
constexpr float kDeuteranopia[3][3] = {{0.367322f, 0.860646f, -0.227968f},
                                       {0.280085f, 0.672501f, 0.047413f},
                                       {-0.011820f, 0.042940f, 0.968881f}};
constexpr float kTritanopia[3][3] = {{1.255528f, -0.076749f, -0.178779f},
                                     {-0.078411f, 0.930809f, 0.147602f},
                                     {0.004733f, 0.691367f, 0.303900f}};

float to_linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float to_srgb(float c) {
  // The matrices have negative entries, so saturated colours can leave 0..1: pure blue under
  // protanopia gives a red of -0.204868, which becomes 0 here. The clamp also keeps the result
  // within a byte once scaled by 255.
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Null means "leave colours as they are"; both simulate overloads test for it before calling
// apply, which dereferences the matrix unchecked.
const float (*matrix_of(Vision v))[3] {
  switch (v) {
    case Vision::protanopia: return kProtanopia;
    case Vision::deuteranopia: return kDeuteranopia;
    case Vision::tritanopia: return kTritanopia;
    case Vision::normal: break;
  }
  return nullptr;
}

// Each matrix row sums to 1 within rounding, so greys stay as they were and only hues shift.
glm::u8vec3 apply(const float (*m)[3], glm::u8vec3 c) {
  const float lin[3] = {to_linear(c.r / 255.0f), to_linear(c.g / 255.0f), to_linear(c.b / 255.0f)};
  glm::u8vec3 out;
  for (int row = 0; row < 3; ++row) {
    const float v = m[row][0] * lin[0] + m[row][1] * lin[1] + m[row][2] * lin[2];
    out[row] = static_cast<uint8_t>(std::lround(to_srgb(v) * 255.0f));
  }
  return out;
}

// The straight piece near zero meets the cube root at about 0.207 and gives 16/116 for black, so
// that L* comes out as 0.
float lab_f(float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; }

// Nearest rank, without interpolation: four values at p = 0.5 give index 2, the upper middle one.
// It reorders the caller's vector.
float percentile(std::vector<float>& v, float p) {
  if (v.empty()) return 0.0f;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<float>(v.size() - 1) + 0.5f));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

}  // namespace

const char* name(Vision v) {
  switch (v) {
    case Vision::normal: return "normal";
    case Vision::protanopia: return "protanopia";
    case Vision::deuteranopia: return "deuteranopia";
    case Vision::tritanopia: return "tritanopia";
  }
  return "?";
}

glm::u8vec3 simulate(Vision v, glm::u8vec3 srgb) {
  const auto* m = matrix_of(v);
  return m ? apply(m, srgb) : srgb;
}

// Alpha is copied unchanged, and a trailing group of fewer than four bytes is left alone.
std::vector<uint8_t> simulate(Vision v, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out(rgba);
  const auto* m = matrix_of(v);
  if (!m) return out;
  for (size_t i = 0; i + 3 < out.size(); i += 4) {
    const glm::u8vec3 c = apply(m, {rgba[i], rgba[i + 1], rgba[i + 2]});
    out[i] = c.r, out[i + 1] = c.g, out[i + 2] = c.b;
  }
  return out;
}

glm::vec3 to_lab(glm::u8vec3 srgb) {
  const float r = to_linear(srgb.r / 255.0f), g = to_linear(srgb.g / 255.0f), b = to_linear(srgb.b / 255.0f);
  // sRGB to XYZ (D65), relative to the white point.
  const float x = (0.4124564f * r + 0.3575761f * g + 0.1804375f * b) / 0.95047f;
  const float y = 0.2126729f * r + 0.7151522f * g + 0.0721750f * b;
  const float z = (0.0193339f * r + 0.1191920f * g + 0.9503041f * b) / 1.08883f;
  const float fx = lab_f(x), fy = lab_f(y), fz = lab_f(z);
  return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

// Plain Euclidean distance in L*a*b*, the CIE76 difference.
float delta_e(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }

// Both buffers need width * height * 4 bytes, which is not checked; the label is the first byte of
// each mask pixel.
Standing measure(const std::vector<uint8_t>& rgba, const std::vector<uint8_t>& mask, int width, int height,
                 uint8_t thing, const std::vector<uint8_t>& around) {
  Standing out;
  auto label = [&](int x, int y) { return mask[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]; };
  // True when the four direct neighbours carry the same label, which keeps outline pixels out of
  // the figures. It reads them unchecked, so callers must stay one pixel inside the picture.
  auto inner = [&](int x, int y) {
    const uint8_t m = label(x, y);
    return label(x - 1, y) == m && label(x + 1, y) == m && label(x, y - 1) == m && label(x, y + 1) == m;
  };
  auto lab_at = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return to_lab({rgba[i], rgba[i + 1], rgba[i + 2]});
  };
  // The thing's box.
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  for (int y = 1; y + 1 < height; ++y)
    for (int x = 1; x + 1 < width; ++x)
      if (label(x, y) == thing && inner(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  if (x1 < 0) return out;
  // Surroundings are taken from half the thing's extent on each side, at least 16 pixels: columns
  // 100 to 180 grow to 60 to 220, cut to the picture less its one-pixel border.
  const int grow_x = std::max(16, (x1 - x0) / 2), grow_y = std::max(16, (y1 - y0) / 2);
  const int bx0 = std::max(1, x0 - grow_x), bx1 = std::min(width - 2, x1 + grow_x);
  const int by0 = std::max(1, y0 - grow_y), by1 = std::min(height - 2, y1 + grow_y);
  // Lightness of every pixel of the box once, then its neighbours two pixels on.
  const int bw = bx1 - bx0 + 1, bh = by1 - by0 + 1;
  std::vector<glm::vec3> lab(static_cast<size_t>(bw) * static_cast<size_t>(bh));
  std::vector<int8_t> kind(lab.size());  // 1 the thing, 2 round it, 0 neither, per inner pixel
  for (int y = by0; y <= by1; ++y)
    for (int x = bx0; x <= bx1; ++x) {
      const size_t k = static_cast<size_t>(y - by0) * static_cast<size_t>(bw) + static_cast<size_t>(x - bx0);
      lab[k] = lab_at(x, y);
      if (!inner(x, y)) continue;
      const uint8_t m = label(x, y);
      kind[k] = m == thing ? 1 : std::find(around.begin(), around.end(), m) != around.end() ? 2 : 0;
    }
  std::vector<glm::vec3> theirs;
  size_t mine = 0;
  // Steps two, four and eight pixels long: a pattern seen near has large features.
  constexpr int kScales[3] = {2, 4, 8};
  // Indexed by scale, then by kind; column 0 stays unused.
  double steps[3][3] = {};
  size_t step_count[3][3] = {};
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x) {
      const size_t k = static_cast<size_t>(y) * static_cast<size_t>(bw) + static_cast<size_t>(x);
      const int8_t c = kind[k];
      if (c == 0) continue;
      if (c == 1) ++mine;
      if (c == 2) theirs.push_back(lab[k]);
      for (int scale = 0; scale < 3; ++scale)
        for (glm::ivec2 d : {glm::ivec2(kScales[scale], 0), glm::ivec2(0, kScales[scale])}) {
          if (x + d.x >= bw || y + d.y >= bh) continue;
          const size_t j = static_cast<size_t>(y + d.y) * static_cast<size_t>(bw) + static_cast<size_t>(x + d.x);
          // Comparing labels as well as kinds keeps the boundary between two different surrounding
          // surfaces from counting as pattern.
          if (kind[j] != c || label(bx0 + x + d.x, by0 + y + d.y) != label(bx0 + x, by0 + y)) continue;
          steps[scale][c] += std::abs(lab[k].x - lab[j].x);
          ++step_count[scale][c];
        }
    }
  out.pixels = mine;
  out.around = theirs.size();
  // Without surroundings there is nothing to compare with: the counts are set, but separation and
  // pattern keep their initial values.
  if (mine == 0 || theirs.empty()) return out;
  // The typical colour round it: the median of each of L*, a* and b*.
  glm::vec3 typical;
  std::vector<float> channel(theirs.size());
  for (int k = 0; k < 3; ++k) {
    for (size_t i = 0; i < theirs.size(); ++i) channel[i] = theirs[i][k];
    typical[k] = percentile(channel, 0.5f);
  }
  size_t apart = 0;
  for (size_t k = 0; k < lab.size(); ++k) apart += kind[k] == 1 && delta_e(lab[k], typical) >= kSeparationDelta;
  out.separation = static_cast<float>(apart) / static_cast<float>(mine);
  auto energy = [&](int scale, int c) {
    return step_count[scale][c] ? static_cast<float>(steps[scale][c] / static_cast<double>(step_count[scale][c])) : 0.0f;
  };
  // Starts far below any real difference because the result may be negative, when the surroundings
  // are busier than the thing. Mean L* steps of 6 on the thing and 2 around it score 4 at that
  // scale; the best scale wins.
  out.pattern = -1e9f;
  for (int scale = 0; scale < 3; ++scale) out.pattern = std::max(out.pattern, energy(scale, 1) - energy(scale, 2));
  return out;
}

}  // namespace colour_vision
