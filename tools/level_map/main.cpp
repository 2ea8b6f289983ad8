// level_map: draws a level from above into a PNG (ground shaded by height, the road,
// bridges, water, mud and drops, obstacles, checkpoints, start and finish), for a quick
// look at a course's shape.
//   level_map <LevelN.json> <out.png> [pixels]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <stb/stb_image_write.h>

#include "race/level/LevelParser.h"
#include "race/level/RoadPath.h"
#include "race/level/TerrainField.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: level_map <LevelN.json> <out.png> [pixels]\n");
    return 2;
  }
  levels::LevelResult r = levels::load_level_file(argv[1]);
  if (!r.ok()) {
    std::fprintf(stderr, "%s\n", r.summary().c_str());
    return 1;
  }
  const levels::Level& level = *r.level;
  levels::RoadPath path(level.road, level.bridges);
  levels::TerrainGrid grid = levels::build_terrain(level, path);
  int size = argc > 3 ? std::atoi(argv[3]) : 900;
  float wx = (grid.columns - 1) * grid.cell, wz = (grid.rows - 1) * grid.cell;
  float scale = static_cast<float>(size) / std::max(wx, wz);
  int w = static_cast<int>(wx * scale), h = static_cast<int>(wz * scale);
  std::vector<unsigned char> px(static_cast<size_t>(w) * h * 3);
  float lo = 1e9f, hi = -1e9f;
  for (float v : grid.heights) lo = std::min(lo, v), hi = std::max(hi, v);
  auto put = [&](int x, int y, glm::vec3 c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    size_t i = (static_cast<size_t>(h - 1 - y) * w + x) * 3;
    for (int k = 0; k < 3; ++k) px[i + k] = static_cast<unsigned char>(std::clamp(c[k], 0.0f, 1.0f) * 255);
  };
  auto to_px = [&](float x, float z) {
    return glm::ivec2(static_cast<int>((x - grid.origin.x) * scale), static_cast<int>((z - grid.origin.y) * scale));
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float X = grid.origin.x + x / scale, Z = grid.origin.y + y / scale;
      float t = (grid.height_at(X, Z) - lo) / std::max(hi - lo, 1.0f);
      glm::vec3 n = grid.normal_at(X, Z);
      float shade = 0.6f + 0.4f * std::max(0.0f, glm::dot(n, glm::normalize(glm::vec3(-0.5f, 1, -0.3f))));
      glm::vec3 c = glm::mix(glm::vec3(level.terrain.low_color), glm::vec3(level.terrain.high_color), t) * shade;
      put(x, y, c);
    }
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
  for (const auto& o : level.obstacles) box(o.placement, o.size * 2.0f, glm::vec3(1.0f, 0.5f, 0.0f));
  for (const auto& z : level.reset_zones) box(z.reset, glm::vec3(4), glm::vec3(1, 1, 0));
  box(level.start, glm::vec3(8), glm::vec3(0, 1, 0));
  box(level.finish.placement, glm::vec3(level.finish.size.x, 1, 6), glm::vec3(1, 1, 1));
  for (const auto& d : level.decorations) {
    glm::ivec2 pp = to_px(d.at.x, d.at.y);
    put(pp.x, pp.y, glm::vec3(0.05f, 0.25f, 0.05f));
  }
  stbi_write_png(argv[2], w, h, 3, px.data(), w * 3);
  std::printf("%s: %.0f m of road, ground %d x %d corners of %.0f m, heights %.1f..%.1f\n", argv[1],
              path.length(), grid.columns, grid.rows, grid.cell, lo, hi);
  return 0;
}
