// contact_sheet: lays pictures side by side on one PNG, each scaled to the same width and
// numbered in its corner: for a look at all thirty courses at once (screenshots taken
// with --scene LevelN --screenshot FILE --at SECONDS, or the maps of level_map).
//   contact_sheet <out.png> <columns> <cell width> <picture.png>...
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace {

// Digits 0-9 in a 3x5 grid, one row per three bits.
constexpr unsigned short kDigits[10] = {0x7B6F, 0x2492, 0x73E7, 0x73CF, 0x5BC9, 0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

void label(std::vector<unsigned char>& px, int width, int x0, int y0, int number, int dot) {
  char text[12];
  int len = std::snprintf(text, sizeof text, "%d", number);
  // A dark plate, then white digits.
  for (int y = y0; y < y0 + 7 * dot; ++y)
    for (int x = x0; x < x0 + (len * 4 + 1) * dot; ++x)
      for (int k = 0; k < 3; ++k) px[(static_cast<size_t>(y) * width + x) * 3 + k] = 0;
  for (int i = 0; i < len; ++i) {
    unsigned short bits = kDigits[text[i] - '0'];
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col) {
        if (!((bits >> (14 - row * 3 - col)) & 1)) continue;
        for (int dy = 0; dy < dot; ++dy)
          for (int dx = 0; dx < dot; ++dx) {
            int x = x0 + (1 + i * 4 + col) * dot + dx, y = y0 + (1 + row) * dot + dy;
            for (int k = 0; k < 3; ++k) px[(static_cast<size_t>(y) * width + x) * 3 + k] = 255;
          }
      }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: contact_sheet <out.png> <columns> <cell width> <picture.png>...\n");
    return 2;
  }
  const int columns = std::max(1, std::atoi(argv[2]));
  const int cell_w = std::max(16, std::atoi(argv[3]));
  struct Picture {
    int w = 0, h = 0;
    unsigned char* px = nullptr;
  };
  std::vector<Picture> pictures;
  int cell_h = 0;
  for (int i = 4; i < argc; ++i) {
    Picture p;
    int channels = 0;
    p.px = stbi_load(argv[i], &p.w, &p.h, &channels, 3);
    if (!p.px) {
      std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
      return 1;
    }
    cell_h = std::max(cell_h, p.h * cell_w / p.w);
    pictures.push_back(p);
  }
  const int gap = 4;
  const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
  const int width = columns * (cell_w + gap) + gap, height = rows * (cell_h + gap) + gap;
  std::vector<unsigned char> sheet(static_cast<size_t>(width) * height * 3, 24);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Picture& p = pictures[i];
    int ox = gap + static_cast<int>(i % columns) * (cell_w + gap), oy = gap + static_cast<int>(i / columns) * (cell_h + gap);
    int h = p.h * cell_w / p.w;
    // Box filter: each sheet pixel averages the picture's pixels it covers.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < cell_w; ++x) {
        int sx0 = x * p.w / cell_w, sx1 = std::max(sx0 + 1, (x + 1) * p.w / cell_w);
        int sy0 = y * p.h / h, sy1 = std::max(sy0 + 1, (y + 1) * p.h / h);
        for (int k = 0; k < 3; ++k) {
          int sum = 0, count = 0;
          for (int sy = sy0; sy < sy1; ++sy)
            for (int sx = sx0; sx < sx1; ++sx, ++count) sum += p.px[(static_cast<size_t>(sy) * p.w + sx) * 3 + k];
          sheet[(static_cast<size_t>(oy + y) * width + ox + x) * 3 + k] = static_cast<unsigned char>(sum / count);
        }
      }
    label(sheet, width, ox + 2, oy + 2, static_cast<int>(i) + 1, 3);
    stbi_image_free(p.px);
  }
  stbi_write_png(argv[1], width, height, 3, sheet.data(), width * 3);
  std::printf("%zu pictures on %s (%d x %d)\n", pictures.size(), argv[1], width, height);
  return 0;
}
