#pragma once
// A picture made by code: RGBA8 pixels with straight (not premultiplied) alpha, rows from
// the top. Screen-space images draw it; in a window it goes to a GL texture the first
// time it is drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

class Picture {
 public:
  Picture() = default;
  Picture(int width, int height, glm::u8vec4 fill = {0, 0, 0, 0});
  // A picture of that size with no pixels: what a run without a window keeps of the
  // pictures it lays out but never shows. Its pixels read as transparent.
  static Picture unpainted(int width, int height);


  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  bool painted() const { return pixels_.size() == static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4; }
  glm::u8vec4 pixel(int x, int y) const;
  void set_pixel(int x, int y, glm::u8vec4 colour);
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  std::vector<uint8_t>& pixels() { return pixels_; }

  // Gives fully transparent pixels the colour of their nearest visible neighbours, so
  // filtering at the edges of a shape does not darken it.
  void bleed_edges(int passes = 4);

  // The next smaller mipmap level: half the size (rounded down, at least 1), each pixel the
  // average of the 2x2 block it covers (an odd last row or column counts once more).
  Picture half_size() const;

  std::string name;  // for logs

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

using PictureRef = std::shared_ptr<const Picture>;

}  // namespace engine
