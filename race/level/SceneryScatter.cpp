/*
 * Places props over a course's land and along its road, as a list of kinds with position, turn,
 * scale, shade and rank. Each setting has a weighted mix, and a seeded grid walk offers one
 * jittered candidate per square. A candidate must pass tests for the rim, slope, distance from the
 * road, the course's own objects, water and sea level. City towers, roadside poles and farm fences
 * follow with their own spacing but share the road, object and water tests. Lit windows come last
 * because they are copied from the towers already in the list.
 */
#include "race/level/SceneryScatter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "race/level/LevelGeometry.h"

namespace levels {
namespace {

constexpr float kTwoPi = 6.28318531f;

// A stream of numbers in [0, 1) from a key: the same key, the same numbers, everywhere.
class Draw {
 public:
  // The added constant gives key 0 a non-zero starting state.
  explicit Draw(uint64_t key) : state_(key * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  float next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 24 bits, which a float holds exactly, so the largest result is just under 1
    // and never rounds up to it.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
  }
  float between(float a, float b) { return a + (b - a) * next(); }

 private:
  uint64_t state_;
};

// Negative a or b wrap modulo 2^64, which is well defined, so (-1, -1) is a valid key that no grid
// square uses.
uint64_t key_of(uint64_t seed, int64_t a, int64_t b) {
  return seed ^ (static_cast<uint64_t>(a) * 0x100000001B3ull) ^ (static_cast<uint64_t>(b) * 0xC2B2AE3D27D4EB4Full);
}

struct Mix {
  Prop prop;
  // Relative to the other weights in the same mix; they need not add up to 1.
  float weight;
  float size_low, size_high;
};

// What stands about in each setting, and how thick (metres between candidates).
struct SettingMix {
  float spacing;
  std::vector<Mix> mix;
};

// A setting not named here falls through to the last mix, the one meadow gets.
SettingMix mix_of(const std::string& setting) {
  if (setting == "forest")
    return {9.0f, {{Prop::autumn_orange, 2, 0.8f, 1.35f}, {Prop::autumn_red, 1.5f, 0.8f, 1.3f}, {Prop::autumn_gold, 1.5f, 0.8f, 1.3f},
                   {Prop::pine, 3, 0.8f, 1.5f}, {Prop::bush, 1.2f, 0.7f, 1.3f}, {Prop::rock, 0.6f, 0.5f, 1.3f}}};
  if (setting == "alpine")
    return {10.0f, {{Prop::snow_pine, 6, 0.7f, 1.6f}, {Prop::snow_rock, 2, 0.6f, 1.8f}, {Prop::rock, 0.6f, 0.5f, 1.4f}}};
  if (setting == "canyon")
    return {15.0f, {{Prop::rock, 3, 0.6f, 2.2f}, {Prop::cactus, 2, 0.7f, 1.3f}, {Prop::dry_shrub, 3, 0.6f, 1.4f},
                    {Prop::hoodoo, 0.8f, 0.7f, 1.6f}}};
  if (setting == "farmland")
    return {15.0f, {{Prop::broadleaf, 2.5f, 0.8f, 1.4f}, {Prop::bush, 3, 0.8f, 1.5f}, {Prop::bale, 2.5f, 0.9f, 1.1f},
                    {Prop::rock, 0.4f, 0.4f, 0.9f}}};
  if (setting == "coast")
    return {13.0f, {{Prop::pine, 3, 0.7f, 1.3f}, {Prop::bush, 2.5f, 0.7f, 1.4f}, {Prop::rock, 2.5f, 0.6f, 1.8f},
                    {Prop::dune_grass, 2.5f, 0.8f, 1.3f}}};
  if (setting == "city") return {22.0f, {{Prop::broadleaf, 2, 0.8f, 1.2f}, {Prop::bush, 2, 0.8f, 1.2f}}};
  return {12.0f, {{Prop::broadleaf, 4, 0.8f, 1.4f}, {Prop::bush, 3, 0.7f, 1.4f}, {Prop::rock, 1, 0.5f, 1.2f},
                  {Prop::pine, 1, 0.8f, 1.3f}}};
}

// Walks the weights until u's share is used up. For forest the total is 9.8, so u = 0.5 gives 4.9;
// less 2 and 1.5 leaves 1.4, which is under the third weight of 1.5, so autumn_gold is chosen. The
// mix must not be empty, and chosen points into it, so it must outlive that pointer.
Prop pick(const std::vector<Mix>& mix, float u, const Mix** chosen) {
  float total = 0.0f;
  for (const Mix& m : mix) total += m.weight;
  float at = u * total;
  for (const Mix& m : mix) {
    if (at < m.weight) {
      *chosen = &m;
      return m.prop;
    }
    at -= m.weight;
  }
  *chosen = &mix.back();
  // Reached only if rounding leaves a remainder after the last weight.
  return mix.back().prop;
}

// Where the course's own things are: nothing is put within a ring of them.
class KeepOut {
 public:
  explicit KeepOut(const LevelGeometry& g) {
    // Half the footprint's diagonal covers the box at any turn: 6 by 8 m gives 5 m, plus 2 m of
    // room.
    for (const SolidBox& b : g.solids) add({b.center.x, b.center.z}, 0.5f * std::hypot(b.size.x, b.size.z) + 2.0f);
    for (const ResetZone& z : g.level.reset_zones) add({z.placement.position.x, z.placement.position.z}, 0.5f * std::hypot(z.size.x, z.size.z) + 4.0f);
    for (const DeadlyZone& z : g.level.deadly_zones) add({z.placement.position.x, z.placement.position.z}, 0.5f * std::hypot(z.size.x, z.size.z) + 4.0f);
    const Finish& f = g.level.finish;
    add({f.placement.position.x, f.placement.position.z}, 0.5f * f.size.x + 12.0f);
    // Keeps pointers into the level's own list, so the level must outlive this object and its
    // grounds must not change meanwhile.
    for (const Ground& patch : g.level.grounds)
      if (patch.surface == vehicle::Surface::water || patch.surface == vehicle::Surface::mud) waters_.push_back(&patch);
  }
  // Each ring is stored only in the cell of its centre, so the 5 by 5 cells around p are searched.
  // The room asked for in own widens the rings but not the water and mud patches, which are tested
  // at the point alone.
  bool blocks(glm::vec2 p, float own) const {
    const int cx = cell(p.x), cz = cell(p.y);
    for (int dz = -kSpan; dz <= kSpan; ++dz)
      for (int dx = -kSpan; dx <= kSpan; ++dx) {
        auto it = rings_.find(key(cx + dx, cz + dz));
        if (it == rings_.end()) continue;
        for (const Ring& r : it->second)
          if (glm::length(r.centre - p) < r.radius + own) return true;
      }
    for (const Ground* w : waters_)
      if (w->contains(p)) return true;
    return false;
  }

 private:
  struct Ring {
    glm::vec2 centre;
    float radius;
  };
  static constexpr float kCell = 48.0f;
  static constexpr int kSpan = 2;  // rings up to two cells wide are found
  // Floor rather than a plain cast, which would put both -10 and 10 in cell 0; here -10 falls in
  // cell -1.
  static int cell(float v) { return static_cast<int>(std::floor(v / kCell)); }
  // Going through uint32_t stops a negative z from spreading its sign bits over the half that
  // holds x.
  static int64_t key(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }
  // Radii are cut to 96 m, the distance the cell search is sure to cover on every side.
  void add(glm::vec2 c, float r) { rings_[key(cell(c.x), cell(c.y))].push_back({c, std::min(r, kCell * kSpan)}); }
  std::unordered_map<int64_t, std::vector<Ring>> rings_;
  std::vector<const Ground*> waters_;
};

bool is_tower(Prop p) { return p == Prop::tower_low || p == Prop::tower_mid || p == Prop::tower_tall; }

}  // namespace

// Distance in plan from the point to the road's edge, negative on the road itself. The answer is
// capped at one road cell, so a caller's threshold must not exceed that size, or every point would
// count as too close.
float road_edge_gap(const LevelGeometry& g, glm::vec2 xz) {
  const LevelGeometry::RoadCells& c = g.road_cells;
  const float reach = c.size;  // the neighbouring cells hold every sample nearer than this
  if (g.path.empty() || c.columns == 0) return reach;
  const int cx = static_cast<int>(std::floor((xz.x - c.origin.x) / c.size));
  const int cz = static_cast<int>(std::floor((xz.y - c.origin.y) / c.size));
  int nearest = -1;
  float best = 1e30f;
  for (int dz = -1; dz <= 1; ++dz)
    for (int dx = -1; dx <= 1; ++dx) {
      const int ix = cx + dx, iz = cz + dz;
      if (ix < 0 || iz < 0 || ix >= c.columns || iz >= c.rows) continue;
      for (int i : c.samples[static_cast<size_t>(iz) * static_cast<size_t>(c.columns) + static_cast<size_t>(ix)]) {
        const glm::vec3& p = g.path.samples()[static_cast<size_t>(i)].position;
        const float d = (p.x - xz.x) * (p.x - xz.x) + (p.z - xz.y) * (p.z - xz.y);
        if (d < best) best = d, nearest = i;
      }
    }
  if (nearest < 0) return reach;
  // The nearest sample's own half width, or the projection's where it lands beside the road.
  const RoadSample& s = g.path.samples()[static_cast<size_t>(nearest)];
  float gap = std::sqrt(best) - 0.5f * s.width;
  // Uses the sample's own height, so a point on a hill or in a dip is not projected by its height
  // difference.
  RoadProjection q = g.path.project(glm::vec3(xz.x, s.position.y, xz.y), nearest, 6);
  const RoadSample r = g.path.at(q.distance);
  const glm::vec2 foot(r.position.x, r.position.z);
  // The projection may only narrow the gap, so the more cautious of the two answers wins.
  gap = std::min(gap, glm::length(foot - xz) - 0.5f * r.width);
  return std::min(gap, reach);
}

std::vector<PropPlacement> scatter_scenery(const LevelGeometry& g) {
  std::vector<PropPlacement> out;
  const TerrainGrid& grid = g.grid;
  if (grid.empty() || g.path.empty()) return out;
  const Level& level = g.level;
  // The cast to 32 bits keeps a negative seed from filling the upper bits, and the shift leaves
  // the low 20 bits to the level number's part.
  const uint64_t seed = (static_cast<uint64_t>(static_cast<uint32_t>(level.terrain.seed)) << 20) ^
                        static_cast<uint64_t>(level.number) * 7919u;
  const KeepOut keep_out(g);
  const bool city = level.setting == "city";
  // True if a prop of radius own may stand at p. The extra clear counts only towards the road, and
  // the ground must be at least 0.4 m above an enabled sea.
  auto ground_ok = [&](glm::vec2 p, float own, float clear) {
    if (road_edge_gap(g, p) < kSceneryCorridor + clear + own) return false;
    if (keep_out.blocks(p, own)) return false;
    const float h = grid.height_at(p.x, p.y);
    if (level.sea.enabled && h < level.sea.level + 0.4f) return false;
    return true;
  };
  // Height comes from the terrain grid, so roadside props stand on the land and not at the road's
  // height.
  auto place = [&](Prop prop, glm::vec2 p, float yaw, glm::vec3 scale, float shade, float rank) {
    out.push_back({prop, glm::vec3(p.x, grid.height_at(p.x, p.y), p.y), yaw, scale, shade, rank});
  };

  const glm::vec2 lo = grid.origin;
  const glm::vec2 hi = grid.origin + glm::vec2(static_cast<float>(grid.columns - 1), static_cast<float>(grid.rows - 1)) * grid.cell;

  // The land at large: one candidate in every square of the setting's spacing, thinning
  // out far from the road where the eye sees less of it.
  const SettingMix mix = mix_of(level.setting);
  // How far from the road in plan, roughly (every eighth sample): for the thinning only.
  std::vector<glm::vec2> coarse;
  // Sample 0 is always taken, so the list is never empty for a course that has a road.
  for (size_t i = 0; i < g.path.samples().size(); i += 8)
    coarse.emplace_back(g.path.samples()[i].position.x, g.path.samples()[i].position.z);
  // The rim (TerrainField): the band along the ground's edge where it rises.
  const float rim = std::max(level.terrain.margin * 0.6f, level.terrain.cell_size * 2.0f);
  auto on_rim = [&](glm::vec2 p) {
    // Explicit terrain is treated as having no rim. Otherwise a margin of 40 m with 5 m cells
    // gives a rim of 24 m, and points within 19.2 m of an edge are refused.
    return !level.terrain.is_explicit() && std::min({p.x - lo.x, hi.x - p.x, p.y - lo.y, hi.y - p.y}) < rim * 0.8f;
  };
  auto far_from_road = [&](glm::vec2 p) {
    float best = 1e30f;
    for (const glm::vec2& c : coarse) best = std::min(best, glm::dot(c - p, c - p));
    return std::sqrt(best);
  };
  // Rounds down, so a strip narrower than one spacing at the far edges gets no candidates.
  const int across = static_cast<int>((hi.x - lo.x) / mix.spacing), down = static_cast<int>((hi.y - lo.y) / mix.spacing);
  for (int j = 0; j < down; ++j)
    for (int i = 0; i < across; ++i) {
      // Every square has its own stream, so a refused candidate does not alter its neighbours.
      // Within a square the draws depend on their order: a new one in the middle changes all that
      // follow.
      Draw d(key_of(seed, i, j));
      const glm::vec2 p = lo + (glm::vec2(static_cast<float>(i), static_cast<float>(j)) + glm::vec2(d.next(), d.next())) * mix.spacing;
      const float keep = d.next();
      const Mix* m = nullptr;
      const Prop prop = pick(mix.mix, d.next(), &m);
      const float size = d.between(m->size_low, m->size_high);
      const float yaw = d.next() * kTwoPi, shade = d.between(0.84f, 1.14f), rank = d.next();
      // Thinner far from the road, and none up on the rim where the ground rises to wall
      // the course in (a tree there stands against the sky).
      const float far = far_from_road(p);
      // All candidates pass up to 78 m from the road, half at 208 m, and three in ten from 260 m
      // on.
      if (on_rim(p) || keep > std::clamp(1.3f - far / 260.0f, 0.3f, 1.0f)) continue;
      // Rocks may lie on slopes up to about 53 degrees; everything else stops at about 35.
      if (grid.normal_at(p.x, p.y).y < (prop == Prop::rock || prop == Prop::snow_rock ? 0.6f : 0.82f)) continue;
      if (!ground_ok(p, 2.5f * size, 0.0f)) continue;
      place(prop, p, yaw, glm::vec3(size), shade, rank);
    }

  // The city's back rows: towers beyond the course's own buildings, taller farther off.
  if (city) {
    const float step = 30.0f;
    const int ta = static_cast<int>((hi.x - lo.x) / step), td = static_cast<int>((hi.y - lo.y) / step);
    for (int j = 0; j < td; ++j)
      for (int i = 0; i < ta; ++i) {
        // The changed seed keeps towers from repeating the numbers of the land square with the
        // same indices.
        Draw d(key_of(seed ^ 0x70E5, i, j));
        const glm::vec2 p = lo + (glm::vec2(static_cast<float>(i), static_cast<float>(j)) + 0.5f + 0.2f * glm::vec2(d.next() - 0.5f, d.next() - 0.5f)) * step;
        // Distance adds up to 0.8. Beside the road u stays under 1, so there are no tall towers;
        // from 200 m on it is at least 0.8, so there are no low ones.
        const float u = d.next() + std::min(far_from_road(p), 200.0f) / 250.0f;
        const Prop prop = u < 0.6f ? Prop::tower_low : u < 1.05f ? Prop::tower_mid : Prop::tower_tall;
        const glm::vec3 scale(d.between(0.8f, 1.15f), 1.0f, d.between(0.8f, 1.15f));
        // Rounds to whole quarter turns, so towers stand square to the grid; 4 is a full turn, the
        // same facing as 0.
        const float yaw = std::round(d.next() * 4.0f) * 0.25f * kTwoPi, shade = d.between(0.8f, 1.15f), rank = d.next();
        if (d.next() < 0.2f) continue;  // a gap in the rows here and there
        if (on_rim(p) || !ground_ok(p, 10.0f, 10.0f)) continue;
        place(prop, p, yaw, scale, shade, rank);
      }
  }

  // By the road: telegraph poles on one side of the country roads, and on farms the odd
  // stretch of fence along the fields.
  const bool poles = level.setting == "farmland" || level.setting == "meadow" || level.setting == "coast" || level.setting == "forest";
  if (poles) {
    Draw d(key_of(seed, -1, -1));
    // Drawn once, so the whole line of poles stays on one side.
    const float side = d.next() < 0.5f ? -1.0f : 1.0f;
    for (float s = 20.0f; s < g.path.length(); s += 42.0f) {
      const RoadSample r = g.path.at(s);
      // Flattened so that a banked road does not shorten the sideways offset; a nearly vertical
      // vector is skipped, as it cannot be normalized.
      glm::vec3 flat = glm::vec3(r.right.x, 0.0f, r.right.z);
      if (glm::length(flat) < 1e-3f) continue;
      flat = glm::normalize(flat);
      const glm::vec3 at = r.position + flat * (side * (0.5f * r.width + kSceneryCorridor + 1.5f));
      const glm::vec2 p(at.x, at.z);
      if (!ground_ok(p, 0.5f, 0.0f)) continue;
      place(Prop::pole, p, std::atan2(r.tangent.x, r.tangent.z) + 1.5708f, glm::vec3(1.0f), 1.0f, 0.05f);
    }
  }
  if (level.setting == "farmland") {
    for (float s = 30.0f; s < g.path.length(); s += 4.0f) {
      // The stream restarts at each 4 m step with a key that changes every 80 m. All panels of a
      // stretch thus share the same choice, side, offset and shade, and form one straight run
      // along the road.
      Draw d(key_of(seed ^ 0xFE, static_cast<int64_t>(s / 80.0f), 0));
      if (d.next() < 0.45f) continue;  // this 80 m of road has none
      const float side = d.next() < 0.5f ? -1.0f : 1.0f, off = d.between(3.0f, 9.0f);
      const RoadSample r = g.path.at(s);
      glm::vec3 flat = glm::vec3(r.right.x, 0.0f, r.right.z);
      if (glm::length(flat) < 1e-3f) continue;
      flat = glm::normalize(flat);
      const glm::vec3 at = r.position + flat * (side * (0.5f * r.width + kSceneryCorridor + off));
      const glm::vec2 p(at.x, at.z);
      if (!ground_ok(p, 2.2f, 0.0f)) continue;
      place(Prop::fence, p, std::atan2(r.tangent.x, r.tangent.z), glm::vec3(1.0f), d.between(0.9f, 1.1f), 0.2f);
    }
  }
  // Lit windows ride with their towers after dark.
  if (city && is_dark(level)) {
    // Counted before the loop, since the windows are appended to the same list.
    const size_t towers = out.size();
    for (size_t i = 0; i < towers; ++i) {
      if (!is_tower(out[i].prop)) continue;
      // A copy, not a reference, because push_back may move the list. It keeps the tower's
      // position, turn, scale and rank, so the windows fit its walls.
      PropPlacement w = out[i];
      w.prop = w.prop == Prop::tower_low ? Prop::tower_windows_low : w.prop == Prop::tower_mid ? Prop::tower_windows_mid : Prop::tower_windows_tall;
      w.shade = 1.0f;
      out.push_back(w);
    }
  }
  return out;
}

}  // namespace levels
