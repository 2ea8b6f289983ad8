#include "race/level/TerrainField.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <functional>
#include <map>

#include "engine/core/parallel.h"

namespace levels {
namespace {

uint32_t hash3(int seed, int x, int z) {
  uint32_t h = static_cast<uint32_t>(seed) * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(z) * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

float lattice(int seed, int x, int z) {
  return static_cast<float>(hash3(seed, x, z) & 0xFFFFFFu) / static_cast<float>(0xFFFFFF) * 2.0f - 1.0f;
}

float value_noise(int seed, float x, float z) {
  float fx = std::floor(x), fz = std::floor(z);
  int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
  float tx = x - fx, tz = z - fz;
  tx = tx * tx * (3.0f - 2.0f * tx);
  tz = tz * tz * (3.0f - 2.0f * tz);
  float a = lattice(seed, ix, iz), b = lattice(seed, ix + 1, iz);
  float c = lattice(seed, ix, iz + 1), d = lattice(seed, ix + 1, iz + 1);
  return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), tz);
}

float smoothstep01(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Road samples bucketed on the ground plane in a dense grid of cells, so each ground
// corner looks only nearby; cells are walked row by row and samples in road order.
class SampleBuckets {
 public:
  SampleBuckets(const RoadPath& road, float size) : size_(size) {
    const auto& s = road.samples();
    if (s.empty()) return;
    x0_ = cell(road.min_xz().x);
    z0_ = cell(road.min_xz().y);
    columns_ = cell(road.max_xz().x) - x0_ + 1;
    rows_ = cell(road.max_xz().y) - z0_ + 1;
    // Counted, then filled: one flat list with each cell's start.
    start_.assign(size_t(columns_) * size_t(rows_) + 1, 0);
    for (const RoadSample& r : s) ++start_[slot(cell(r.position.x), cell(r.position.z)) + 1];
    for (size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
    samples_.resize(s.size());
    std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < s.size(); ++i) samples_[fill[slot(cell(s[i].position.x), cell(s[i].position.z))]++] = uint32_t(i);
  }
  template <class F>
  void near(float x, float z, float radius, F each) const {
    int r = static_cast<int>(std::ceil(radius / size_));
    int cx = cell(x), cz = cell(z);
    for (int iz = std::max(cz - r, z0_); iz <= std::min(cz + r, z0_ + rows_ - 1); ++iz)
      for (int ix = std::max(cx - r, x0_); ix <= std::min(cx + r, x0_ + columns_ - 1); ++ix) {
        const size_t k = slot(ix, iz);
        for (uint32_t j = start_[k]; j < start_[k + 1]; ++j) each(size_t(samples_[j]));
      }
  }

 private:
  int cell(float v) const { return static_cast<int>(std::floor(v / size_)); }
  size_t slot(int x, int z) const { return size_t(z - z0_) * size_t(columns_) + size_t(x - x0_); }
  float size_;
  int x0_ = 0, z0_ = 0, columns_ = 0, rows_ = 0;
  std::vector<uint32_t> start_;
  std::vector<uint32_t> samples_;
};

// A zone box's footprint on the ground, its turn worked out once for every corner of the
// grid it is measured from.
struct Footprint {
  explicit Footprint(const Placement& p, const glm::vec3& box)
      : at(p.position), size(box), cos_yaw(std::cos(glm::radians(p.yaw_degrees))),
        sin_yaw(std::sin(glm::radians(p.yaw_degrees))) {}
  glm::vec3 at, size;
  float cos_yaw, sin_yaw;
};

// Distance from (x, z) to the rotated footprint of a zone box; negative inside.
float footprint_distance(const Footprint& f, float x, float z) {
  float dx = x - f.at.x, dz = z - f.at.z;
  // Into the box's frame: forward (+z local) is (sin yaw, cos yaw) in x, z.
  float lx = dx * f.cos_yaw - dz * f.sin_yaw;
  float lz = dx * f.sin_yaw + dz * f.cos_yaw;
  float qx = std::abs(lx) - f.size.x * 0.5f, qz = std::abs(lz) - f.size.z * 0.5f;
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qz, 0.0f));
  return outside + std::min(std::max(qx, qz), 0.0f);
}

// The face of the grid that holds (x, z), as height_at splits the cells: its three
// corners and each one's weight in the height there.
struct Face {
  size_t corner[3];
  float weight[3];
  float norm;  // the sum of the weights' squares
};

Face face_at(const TerrainGrid& grid, float x, float z) {
  const float gx = std::clamp((x - grid.origin.x) / grid.cell, 0.0f, static_cast<float>(grid.columns - 1) - 1e-4f);
  const float gz = std::clamp((z - grid.origin.y) / grid.cell, 0.0f, static_cast<float>(grid.rows - 1) - 1e-4f);
  const size_t c = static_cast<size_t>(gx), r = static_cast<size_t>(gz);
  const float fx = gx - static_cast<float>(c), fz = gz - static_cast<float>(r);
  const size_t cols = static_cast<size_t>(grid.columns);
  const size_t a = r * cols + c, b = a + 1, cc = a + cols, d = cc + 1;
  const bool first = fx + fz <= 1.0f;
  Face f{{first ? a : d, b, cc}, {first ? 1.0f - fx - fz : fx + fz - 1.0f, first ? fx : 1.0f - fz, first ? fz : 1.0f - fx}, 0.0f};
  f.norm = f.weight[0] * f.weight[0] + f.weight[1] * f.weight[1] + f.weight[2] * f.weight[2];
  return f;
}

// The grid's faces are straight between corners several metres apart: on a crest, a sag,
// a bend or where the bank changes they can cut up through the road's surface. Every face
// that comes nearer than kGroundUnderRoadMin under a point of the road has its corners
// lowered, each by its share in the point's height (the least change that clears it),
// until none does (a few passes settle it; each lowers only what still cuts).
void settle_under_road(TerrainGrid& grid, const RoadPath& road, float beyond) {
  for (int pass = 0; pass < 8; ++pass) {
    const std::vector<GroundOverRoad> over = ground_over_road(grid, road, beyond, kGroundUnderRoadMin, 0.5f);
    if (over.empty()) return;
    // Each corner sinks once a pass, by the most any point on a face of it asks.
    std::map<size_t, float> sink;
    for (const GroundOverRoad& o : over) {
      const RoadSample s = road.at(o.distance);
      const glm::vec3 p = s.position + s.right * o.lateral;
      const Face f = face_at(grid, p.x, p.z);
      const float need = o.excess + 0.005f;
      for (int k = 0; k < 3; ++k) {
        float& most = sink[f.corner[k]];
        most = std::max(most, need * f.weight[k] / f.norm);
      }
    }
    for (const auto& [k, by] : sink) grid.heights[k] -= by;
  }
}

// Where the apron's far border would stand over the ground, a step a wheel driving back
// meets: beside a bend whose bank changes within a few metres each corner of the grid
// lies on its own nearest sample's plane, and a corner lowered to clear the road lowers
// the ground beyond the apron too. There the corners of the face under the border are
// raised, each by its share, until the ground meets the border within kApronStep (the
// least change that does); a face then cutting the road is settled under it again, and
// a few rounds of both agree. Where the course means the ground to lie low (a gorge by
// a bridge, the basin of a zone) it is left as it is.
void meet_the_aprons(TerrainGrid& grid, const RoadPath& road, const std::function<bool(const glm::vec3&)>& meant_low) {
  std::vector<glm::vec3> borders;
  for (const RoadSample& s : road.samples())
    for (float side : {-1.0f, 1.0f}) {
      if (s.bridge) continue;
      const glm::vec3 p = s.position + s.right * (side * (s.width * 0.5f + kKerbWidth + kApronWidth)) - s.up * kApronDrop;
      if (!meant_low(p)) borders.push_back(p);
    }
  for (int round = 0; round < 8; ++round) {
    std::map<size_t, float> lift;
    for (const glm::vec3& p : borders) {
      const float need = (p.y - grid.height_at(p.x, p.z)) - kApronStep;
      if (need <= 0.0f) continue;
      const Face f = face_at(grid, p.x, p.z);
      for (int k = 0; k < 3; ++k) {
        float& most = lift[f.corner[k]];
        most = std::max(most, (need + 0.005f) * f.weight[k] / f.norm);
      }
    }
    if (lift.empty()) return;
    for (const auto& [k, by] : lift) grid.heights[k] += by;
    settle_under_road(grid, road, kKerbWidth);
  }
}

}  // namespace

float road_cross_height(const RoadSample& s, float lateral) {
  const float run = std::hypot(s.right.x, s.right.z);
  const float rise = run > 1e-4f ? s.right.y / run : 0.0f;  // per metre to the right
  return s.position.y + rise * lateral;
}

std::vector<GroundOverRoad> ground_over_road(const TerrainGrid& grid, const RoadPath& road, float reach_beyond,
                                             float clearance, float step) {
  std::vector<GroundOverRoad> found;
  if (grid.empty() || road.empty()) return found;
  for (float d = 0.0f; d <= road.length(); d += step) {
    const RoadSample s = road.at(d);
    if (s.bridge) continue;
    const float half = s.width * 0.5f + reach_beyond;
    for (float l = -half; l <= half + 1e-3f; l += std::min(step, half)) {
      const glm::vec3 p = s.position + s.right * l;
      const float excess = grid.height_at(p.x, p.z) - (p.y - clearance);
      if (excess > 0.0f) found.push_back({d, l, excess});
    }
  }
  return found;
}

float terrain_noise(int seed, float x, float z, int octaves) {
  float sum = 0.0f, amp = 1.0f, norm = 0.0f, freq = 1.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * value_noise(seed + o * 1013, x * freq, z * freq);
    norm += amp;
    amp *= 0.5f;
    freq *= 2.03f;
  }
  return norm > 0.0f ? sum / norm : 0.0f;
}

float TerrainGrid::height_at(float x, float z) const {
  if (empty()) return 0.0f;
  float gx = std::clamp((x - origin.x) / cell, 0.0f, static_cast<float>(columns - 1) - 1e-4f);
  float gz = std::clamp((z - origin.y) / cell, 0.0f, static_cast<float>(rows - 1) - 1e-4f);
  int c = static_cast<int>(gx), r = static_cast<int>(gz);
  float fx = gx - static_cast<float>(c), fz = gz - static_cast<float>(r);
  float a = height(c, r), b = height(c + 1, r), cc = height(c, r + 1), d = height(c + 1, r + 1);
  // Same split as the mesh: the diagonal runs from (c+1, r) to (c, r+1).
  if (fx + fz <= 1.0f) return a + fx * (b - a) + fz * (cc - a);
  return d + (1.0f - fx) * (cc - d) + (1.0f - fz) * (b - d);
}

glm::vec3 TerrainGrid::normal_at(float x, float z) const {
  float e = cell * 0.5f;
  float hx = height_at(x + e, z) - height_at(x - e, z);
  float hz = height_at(x, z + e) - height_at(x, z - e);
  return glm::normalize(glm::vec3(-hx, 2.0f * e, -hz));
}

TerrainGrid build_terrain(const Level& level, const RoadPath& road) {
  const Terrain& t = level.terrain;
  TerrainGrid grid;
  grid.cell = t.cell_size;
  if (t.is_explicit()) {
    grid.origin = t.origin;
    grid.columns = t.columns;
    grid.rows = t.rows;
    grid.heights = t.heights;
    grid.verge.assign(grid.heights.size(), 0.0f);
    return grid;
  }
  if (road.empty()) return grid;

  glm::vec2 lo = road.min_xz() - glm::vec2(t.margin);
  glm::vec2 hi = road.max_xz() + glm::vec2(t.margin);
  lo = glm::floor(lo / t.cell_size) * t.cell_size;
  hi = glm::ceil(hi / t.cell_size) * t.cell_size;
  grid.origin = lo;
  grid.columns = static_cast<int>(std::round((hi.x - lo.x) / t.cell_size)) + 1;
  grid.rows = static_cast<int>(std::round((hi.y - lo.y) / t.cell_size)) + 1;
  grid.heights.assign(static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows), 0.0f);
  grid.verge.assign(grid.heights.size(), 0.0f);

  float widest = 0.0f;
  for (const RoadSample& s : road.samples()) widest = std::max(widest, s.width);
  const float gorge_extra = 14.0f;  // the gorge under a bridge reaches this far past the verge
  const float reach = widest * 0.5f + t.shoulder + std::max(t.blend, gorge_extra + 10.0f);
  SampleBuckets buckets(road, 16.0f);
  const auto& samples = road.samples();
  const float rim = std::max(t.margin * 0.6f, t.cell_size * 2.0f);

  // Basins under water, mud and drops, so the zone's surface lies in a hollow.
  struct Basin {
    Footprint footprint;
    float bottom;
  };
  std::vector<Basin> basins;
  auto basin = [&](const Placement& p, const glm::vec3& size, ZoneLook look) {
    if (look == ZoneLook::plain) return;
    float bottom = p.position.y - size.y * 0.5f;
    if (look == ZoneLook::mud) bottom = p.position.y - size.y * 0.5f - 0.05f;
    basins.push_back({Footprint(p, size), bottom});
  };
  for (const ResetZone& zn : level.reset_zones) basin(zn.placement, zn.size, zn.look);
  for (const DeadlyZone& zn : level.deadly_zones)
    if (zn.size.x < 600.0f && zn.size.z < 600.0f) basin(zn.placement, zn.size, zn.look);

  // Every corner depends only on the level and the road: the rows are shaped at once.
  engine::parallel_ranges(size_t(grid.rows), [&](size_t first_row, size_t end_row) {
    for (int r = int(first_row); r < int(end_row); ++r) {
      for (int c = 0; c < grid.columns; ++c) {
        float x = lo.x + static_cast<float>(c) * t.cell_size;
        float z = lo.y + static_cast<float>(r) * t.cell_size;
        float h = t.base_height + t.amplitude * terrain_noise(t.seed, x / t.wavelength, z / t.wavelength, t.octaves);
        // The rim: ground rises toward the edge so nobody drives off the world.
        float edge = std::min({x - lo.x, hi.x - x, z - lo.y, hi.y - z});
        float rise = std::clamp(1.0f - edge / rim, 0.0f, 1.0f);
        h += t.border_rise * rise * rise;

        // The nearest road sample on the ground plane.
        float best = std::numeric_limits<float>::max();
        size_t nearest = 0;
        buckets.near(x, z, reach, [&](size_t i) {
          const float dx = samples[i].position.x - x, dz = samples[i].position.z - z;
          // Plainly farther than the best so far: no need for the exact distance.
          if (dx * dx + dz * dz > best * best * 1.0001f) return;
          float d = std::hypot(dx, dz);
          if (d < best) {
            best = d;
            nearest = i;
          }
        });
        float verge = 0.0f;
        if (best < reach) {
          const RoadSample& s = samples[nearest];
          glm::vec2 side(s.right.x, s.right.z);
          side = glm::length(side) > 1e-4f ? glm::normalize(side) : glm::vec2(1.0f, 0.0f);
          const float lateral = glm::dot(glm::vec2(x - s.position.x, z - s.position.z), side);
          float road_y = road_cross_height(s, lateral) - kGroundBelowRoad;
          // The ground lies on the road's plane across the shoulder, and at least a cell
          // past the road's apron, so the grid's faces that hold the apron lie on the plane too.
          float inner = s.width * 0.5f + std::max(t.shoulder, kKerbWidth + kApronWidth + t.cell_size);
          if (s.bridge) {
            float depth = 30.0f;
            for (const Bridge& b : level.bridges)
              if (s.distance >= b.start && s.distance <= b.end) depth = b.depth;
            float wall = smoothstep01((best - inner - gorge_extra) / 10.0f);
            h = glm::mix(std::min(h, road_y - depth), h, wall);
          } else {
            float k = smoothstep01((best - inner) / t.blend);
            h = glm::mix(road_y, h, k);
            verge = 1.0f - smoothstep01((best - s.width * 0.5f) / (t.shoulder + 2.0f));
          }
        }
        for (const Basin& b : basins) {
          float d = footprint_distance(b.footprint, x, z);
          float k = smoothstep01(d / kBasinSlope);
          h = glm::mix(std::min(h, b.bottom), h, k);
        }
        size_t at = static_cast<size_t>(r) * static_cast<size_t>(grid.columns) + static_cast<size_t>(c);
        grid.heights[at] = h;
        grid.verge[at] = verge;
      }
    }
  });
  settle_under_road(grid, road, kKerbWidth);
  meet_the_aprons(grid, road, [&](const glm::vec3& p) {
    for (const Basin& b : basins)
      if (footprint_distance(b.footprint, p.x, p.z) < kBasinSlope + kApronWidth) return true;
    const float along = road.project(p).distance;
    for (const Bridge& b : level.bridges)
      if (along > b.start - kGorgeReach && along < b.end + kGorgeReach) return true;
    return false;
  });
  return grid;
}

}  // namespace levels
