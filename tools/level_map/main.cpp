// level_map: draws a level from above into a PNG (ground shaded by height, the road,
// bridges, water, mud and drops, obstacles, checkpoints, start and finish), for a quick
// look at a course's shape.
//   level_map <LevelN.json> <out.png> [pixels]
//   level_map --sheet <out.png> [pixels per course]   all 30 shipped courses on one sheet
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "engine/core/paths.h"
#include "race/level/LevelParser.h"
#include "race/level/RoadPath.h"
#include "race/level/TerrainField.h"

namespace {

// An RGB picture with three bytes per pixel and rows stored top to bottom without padding, so
// pixel (x, y) starts at (y * w + x) * 3 and a row is w * 3 bytes long.
struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
};

// Paints in layers, each over the ones before: ground, road, zones, obstacles, reset points, start
// and finish, sea, decorations. Moving a step changes what stays visible. The longer side of the
// terrain gets `size` pixels and the other keeps its proportion.
Image draw_map(const levels::Level& level, int size) {
  levels::RoadPath path(level.road, level.bridges);
  levels::TerrainGrid grid = levels::build_terrain(level, path);
  // A row of n grid points spans n - 1 cells: 101 columns 4 m apart cover 400 m, which at size 900
  // gives 2.25 pixels per metre.
  float wx = (grid.columns - 1) * grid.cell, wz = (grid.rows - 1) * grid.cell;
  float scale = static_cast<float>(size) / std::max(wx, wz);
  int w = static_cast<int>(wx * scale), h = static_cast<int>(wz * scale);
  std::vector<unsigned char> px(static_cast<size_t>(w) * h * 3);
  float lo = 1e9f, hi = -1e9f;
  for (float v : grid.heights) lo = std::min(lo, v), hi = std::max(hi, v);
  // Drops pixels outside the picture, so callers may draw past the edge. Rows are flipped so that
  // larger world z is higher up: with h = 100, y = 0 lands in the bottom row, 99.
  auto put = [&](int x, int y, glm::vec3 c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    size_t i = (static_cast<size_t>(h - 1 - y) * w + x) * 3;
    for (int k = 0; k < 3; ++k) px[i + k] = static_cast<unsigned char>(std::clamp(c[k], 0.0f, 1.0f) * 255);
  };
  // The grid origin is a 2D point whose y holds world z.
  auto to_px = [&](float x, float z) {
    return glm::ivec2(static_cast<int>((x - grid.origin.x) * scale), static_cast<int>((z - grid.origin.y) * scale));
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float X = grid.origin.x + x / scale, Z = grid.origin.y + y / scale;
      // The divisor is at least 1 m, so flat ground doesn't divide by zero and slight relief isn't
      // stretched over the full colour range.
      float t = (grid.height_at(X, Z) - lo) / std::max(hi - lo, 1.0f);
      glm::vec3 n = grid.normal_at(X, Z);
      // Slopes turned away from the light keep 0.6 of their colour, so none go black.
      float shade = 0.6f + 0.4f * std::max(0.0f, glm::dot(n, glm::normalize(glm::vec3(-0.5f, 1, -0.3f))));
      glm::vec3 c = glm::mix(glm::vec3(level.terrain.low_color), glm::vec3(level.terrain.high_color), t) * shade;
      put(x, y, c);
    }
  // Fills a turned rectangle seen from above; s holds full side lengths and s.y is ignored. Steps
  // are half a pixel, which keeps a rotated box free of holes: 8 m at 2.25 pixels per metre is 18
  // pixels, so u advances by 0.5 / 18. A side under one pixel still gets three samples.
  auto box = [&](const levels::Placement& p, glm::vec3 s, glm::vec3 c) {
    float yaw = glm::radians(p.yaw_degrees);
    glm::vec2 ax(std::cos(yaw), -std::sin(yaw)), az(std::sin(yaw), std::cos(yaw));
    for (float u = -0.5f; u <= 0.5f; u += 0.5f / std::max(1.0f, s.x * scale))
      for (float v = -0.5f; v <= 0.5f; v += 0.5f / std::max(1.0f, s.z * scale)) {
        glm::vec2 q = glm::vec2(p.position.x, p.position.z) + ax * (u * s.x) + az * (v * s.z);
        glm::ivec2 pp = to_px(q.x, q.y);
        put(pp.x, pp.y, c);
      }
  };
  for (const auto& s : path.samples()) {
    glm::vec3 c = s.bridge ? glm::vec3(0.8f, 0.6f, 0.3f) : glm::vec3(0.2f, 0.2f, 0.22f);
    for (float l = -s.width * 0.5f; l <= s.width * 0.5f; l += 0.5f / scale) {
      glm::vec3 p = s.position + s.right * l;
      glm::ivec2 pp = to_px(p.x, p.z);
      put(pp.x, pp.y, c);
    }
  }
  for (const auto& z : level.reset_zones)
    box(z.placement, z.size, z.look == levels::ZoneLook::mud ? glm::vec3(0.45f, 0.3f, 0.15f) : glm::vec3(0.2f, 0.4f, 0.9f));
  for (const auto& z : level.deadly_zones) box(z.placement, z.size * glm::vec3(1, 1, 1), glm::vec3(0.6f, 0.1f, 0.1f));
  // Box wants full sides, so an obstacle size of 1 is drawn 2 m across.
  for (const auto& o : level.obstacles) box(o.placement, o.size * 2.0f, glm::vec3(1.0f, 0.5f, 0.0f));
  for (const auto& z : level.reset_zones) box(z.reset, glm::vec3(4), glm::vec3(1, 1, 0));
  for (const auto& o : level.obstacles)
    if (o.reset) box(*o.reset, glm::vec3(4), glm::vec3(1, 1, 0));
  box(level.start, glm::vec3(8), glm::vec3(0, 1, 0));
  box(level.finish.placement, glm::vec3(level.finish.size.x, 1, 6), glm::vec3(1, 1, 1));
  if (level.sea.enabled)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float X = grid.origin.x + x / scale, Z = grid.origin.y + y / scale;
        if (grid.height_at(X, Z) < level.sea.level) put(x, y, glm::vec3(level.sea.color));
      }
  for (const auto& d : level.decorations) {
    glm::ivec2 pp = to_px(d.at.x, d.at.y);
    put(pp.x, pp.y, glm::vec3(0.05f, 0.25f, 0.05f));
  }
  return {w, h, std::move(px)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--sheet") {
    // Every course at the same size, six to a row, in level order.
    int cell = argc > 3 ? std::atoi(argv[3]) : 300;
    // Rounds up so a part-filled last row still gets space: 30 courses need 5 rows, 31 would need
    // 6.
    const int across = 6, rows = (levels::kLevelCount + across - 1) / across;
    Image sheet{across * (cell + 6), rows * (cell + 6), {}};
    // The dark grey shows in the margins and wherever a course that isn't square leaves its cell
    // unfilled.
    sheet.px.assign(static_cast<size_t>(sheet.w) * sheet.h * 3, 30);
    for (int n = 1; n <= levels::kLevelCount; ++n) {
      levels::LevelResult r = levels::load_level_file(levels::level_file_path(n));
      // One unreadable course ends the run before the sheet is written.
      if (!r.ok()) {
        std::fprintf(stderr, "%s\n", r.summary().c_str());
        return 1;
      }
      Image m = draw_map(*r.level, cell);
      // Each cell has a 3 pixel margin on every side. With 300 pixel cells, level 8 is column 1,
      // row 1, so its corner is at (309, 309).
      int ox = ((n - 1) % across) * (cell + 6) + 3, oy = ((n - 1) / across) * (cell + 6) + 3;
      for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
          for (int k = 0; k < 3; ++k)
            sheet.px[(static_cast<size_t>(oy + y) * sheet.w + ox + x) * 3 + k] = m.px[(static_cast<size_t>(y) * m.w + x) * 3 + k];
      std::printf("Level%d \"%s\" (%s) drawn\n", n, r.level->title.c_str(), r.level->setting.c_str());
    }
    stbi_write_png(argv[2], sheet.w, sheet.h, 3, sheet.px.data(), sheet.w * 3);
    std::printf("%d courses on %s\n", levels::kLevelCount, argv[2]);
    return 0;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: level_map <LevelN.json> <out.png> [pixels] | level_map --sheet <out.png> [pixels]\n");
    return 2;
  }
  levels::LevelResult r = levels::load_level_file(argv[1]);
  if (!r.ok()) {
    std::fprintf(stderr, "%s\n", r.summary().c_str());
    return 1;
  }
  int size = argc > 3 ? std::atoi(argv[3]) : 900;
  Image m = draw_map(*r.level, size);
  stbi_write_png(argv[2], m.w, m.h, 3, m.px.data(), m.w * 3);
  // Built again just for the length, since draw_map keeps its own path to itself.
  levels::RoadPath path(r.level->road, r.level->bridges);
  std::printf("%s: \"%s\", %.0f m of road\n", argv[1], r.level->title.c_str(), path.length());
  return 0;
}
