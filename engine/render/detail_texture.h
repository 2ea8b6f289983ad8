#pragma once
// The ground's and the road's fine detail, made at load: one small tiling picture whose
// four channels are four patterns around mid grey (0.5 = no change), each a few metres
// across in the world:
//   red    grain: asphalt's aggregate, sand, the sparkle of snow;
//   green  grass: tufts stretched along one axis, darker roots between them;
//   blue   pebbles: round stones of many sizes (gravel, mud's clods);
//   alpha  strata: rock's layers, bands along the second axis that wander along the first.
// The lit shaders mix the channels by what a vertex is (its colour says which ground it
// is, its slope whether it is a rock face) and brighten or darken its colour by the mix.
// Mipmapped, repeating; about 350 KB on the GPU at 256 x 256.
#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

namespace engine {

// RGBA, `size` x `size` (a power of two), rows from the bottom; the same on every run.
std::vector<uint8_t> detail_pixels(int size);
// The sky's clouds: one channel of soft billows (0 clear, 255 thick), tiling the same way.
std::vector<uint8_t> cloud_pixels(int size);

class DetailTexture {
 public:
  enum class Kind { detail, clouds };
  explicit DetailTexture(Kind kind = Kind::detail) : kind_(kind) {}
  ~DetailTexture() { release(); }
  // Made on first use (a level that draws no detail makes none).
  GLuint ensure();
  void release();
  GLuint texture() const { return texture_; }

 private:
  Kind kind_;
  GLuint texture_ = 0;
};

}  // namespace engine
