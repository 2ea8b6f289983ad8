#include "race/level/CourseSafety.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

namespace levels {
namespace {

std::string item(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

std::string metres(float m) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f m", static_cast<double>(m));
  return buffer;
}

// A box turned about the vertical axis only (every placement of the format is).
struct Box {
  glm::vec3 centre{0.0f};
  glm::vec3 half{0.0f};
  glm::vec3 x_axis{1.0f, 0.0f, 0.0f};  // the box's own x and z in the ground plane
  glm::vec3 z_axis{0.0f, 0.0f, 1.0f};
};

Box box_at(const Placement& p, const glm::vec3& size) {
  Box b;
  b.centre = p.position;
  b.half = size * 0.5f;
  b.x_axis = p.rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
  b.z_axis = p.rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
  return b;
}

// Separating axes of two upright boxes: the vertical, and each box's own x and z.
bool overlap(const Box& a, const Box& b) {
  const glm::vec3 d = b.centre - a.centre;
  if (std::abs(d.y) >= a.half.y + b.half.y) return false;
  for (const glm::vec3& axis : {a.x_axis, a.z_axis, b.x_axis, b.z_axis}) {
    auto reach = [&](const Box& k) {
      return k.half.x * std::abs(glm::dot(k.x_axis, axis)) + k.half.z * std::abs(glm::dot(k.z_axis, axis));
    };
    if (std::abs(glm::dot(d, axis)) >= reach(a) + reach(b)) return false;
  }
  return true;
}

// The places a block takes along its whole stroke, every half metre or closer. A moving
// block strokes along its own axis (its carrier turns with it), a gliding one along the
// world's.
std::vector<Box> sweep(const Obstacle& o) {
  Box start = box_at(o.placement, o.size);
  glm::vec3 axis(0.0f);
  if (o.direction >= 1 && o.direction <= 3) {
    glm::vec3 unit(0.0f);
    unit[o.direction - 1] = 1.0f;
    axis = o.kind == ObstacleKind::moving ? o.placement.rotation() * unit : unit;
  }
  const float length = glm::length(axis) > 0.0f ? std::max(o.distance, 0.0f) : 0.0f;
  const int steps = std::max(1, static_cast<int>(std::ceil(length / 0.5f)));
  std::vector<Box> out;
  for (int k = 0; k <= steps; ++k) {
    Box b = start;
    b.centre += axis * (length * static_cast<float>(k) / static_cast<float>(steps));
    out.push_back(b);
  }
  return out;
}

bool sweep_meets(const std::vector<Box>& path, const Box& box) {
  return std::any_of(path.begin(), path.end(), [&](const Box& b) { return overlap(b, box); });
}

// The room a car takes when it is put down at a checkpoint.
Box car_at(const Placement& p) {
  Box b = box_at(p, {2.4f, 2.0f, 5.0f});
  b.centre.y += 0.5f;
  return b;
}

struct NamedBox {
  std::string field;
  Box box;
};

std::vector<NamedBox> zones(const Level& level) {
  std::vector<NamedBox> out;
  for (size_t i = 0; i < level.reset_zones.size(); ++i)
    out.push_back({item("reset_zones", i), box_at(level.reset_zones[i].placement, level.reset_zones[i].size)});
  for (size_t i = 0; i < level.deadly_zones.size(); ++i)
    out.push_back({item("deadly_zones", i), box_at(level.deadly_zones[i].placement, level.deadly_zones[i].size)});
  return out;
}

}  // namespace

std::vector<CourseFault> obstacle_sweep_faults(const Level& level) {
  std::vector<CourseFault> faults;
  std::vector<NamedBox> targets = zones(level);
  targets.push_back({"finish", box_at(level.finish.placement, level.finish.size)});
  for (size_t i = 0; i < level.obstacles.size(); ++i) {
    const std::vector<Box> path = sweep(level.obstacles[i]);
    for (const NamedBox& t : targets)
      if (sweep_meets(path, t.box)) faults.push_back({item("obstacles", i), "sweeps through " + t.field});
  }
  return faults;
}

std::vector<CourseFault> checkpoint_faults(const Level& level) {
  std::vector<CourseFault> faults;
  const std::vector<NamedBox> all_zones = zones(level);
  std::vector<std::vector<Box>> paths;
  for (const Obstacle& o : level.obstacles) paths.push_back(sweep(o));
  auto check = [&](const Placement& p, const std::string& field) {
    const Box car = car_at(p);
    for (const NamedBox& z : all_zones)
      if (overlap(car, z.box)) faults.push_back({field, "inside " + z.field});
    for (size_t k = 0; k < paths.size(); ++k)
      if (sweep_meets(paths[k], car)) faults.push_back({field, "in the path of " + item("obstacles", k)});
  };
  for (size_t i = 0; i < level.reset_zones.size(); ++i)
    check(level.reset_zones[i].reset, item("reset_zones", i) + ".reset");
  for (size_t i = 0; i < level.obstacles.size(); ++i)
    if (level.obstacles[i].reset) check(*level.obstacles[i].reset, item("obstacles", i) + ".reset");
  return faults;
}

std::vector<CourseFault> finish_run_out_faults(const Level& level, const RoadPath& path) {
  if (path.empty()) return {};
  const float after = path.length() - path.project(level.finish.placement.position).distance;
  if (after >= kRoadAfterFinish) return {};
  return {{"finish.placement.position",
           "only " + metres(after) + " of road after the finish (" + metres(kRoadAfterFinish) + " needed)"}};
}

RoadClearance::RoadClearance(const RoadPath& path) : path_(path) {
  const std::vector<RoadSample>& samples = path.samples();
  for (size_t i = 0; i < samples.size(); ++i) {
    const glm::vec3& p = samples[i].position;
    cells_[key(static_cast<int>(std::floor(p.x / kCell)), static_cast<int>(std::floor(p.z / kCell)))].push_back(i);
    widest_ = std::max(widest_, samples[i].width * 0.5f);
  }
}

float RoadClearance::gap(const SolidBox& box, size_t* nearest) const {
  // The box's ground plan: its centre, its own x and z turned into the ground plane.
  const glm::vec2 centre(box.center.x, box.center.z);
  const glm::vec3 x3 = box.rotation * glm::vec3(1, 0, 0), z3 = box.rotation * glm::vec3(0, 0, 1);
  const glm::vec2 x_axis = glm::normalize(glm::vec2(x3.x, x3.z)), z_axis = glm::normalize(glm::vec2(z3.x, z3.z));
  const glm::vec2 half(box.size.x * 0.5f, box.size.z * 0.5f);
  const float search = kReach + widest_ + glm::length(half);
  const std::vector<RoadSample>& samples = path_.samples();
  float best = kReach;
  const int x0 = static_cast<int>(std::floor((centre.x - search) / kCell)), x1 = static_cast<int>(std::floor((centre.x + search) / kCell));
  const int z0 = static_cast<int>(std::floor((centre.y - search) / kCell)), z1 = static_cast<int>(std::floor((centre.y + search) / kCell));
  for (int cx = x0; cx <= x1; ++cx)
    for (int cz = z0; cz <= z1; ++cz) {
      auto cell = cells_.find(key(cx, cz));
      if (cell == cells_.end()) continue;
      for (size_t i : cell->second) {
        const RoadSample& r = samples[i];
        const glm::vec2 d = glm::vec2(r.position.x, r.position.z) - centre;
        const glm::vec2 local(std::abs(glm::dot(d, x_axis)), std::abs(glm::dot(d, z_axis)));
        const float g = glm::length(glm::max(local - half, glm::vec2(0.0f))) - r.width * 0.5f;
        if (g < best) {
          best = g;
          if (nearest) *nearest = i;
        }
      }
    }
  return best;
}

float RoadClearance::gap(const Decoration& d, const std::string& setting, size_t* nearest) const {
  float best = kReach;
  // Heights do not matter here: every solid box stands on the ground.
  for (const SolidBox& b : decoration_solids(d, 0.0f, setting)) {
    size_t at = 0;
    const float g = gap(b, &at);
    if (g < best) {
      best = g;
      if (nearest) *nearest = at;
    }
  }
  return best;
}

std::vector<CourseFault> run_off_faults(const Level& level, const RoadPath& path) {
  std::vector<CourseFault> faults;
  if (path.empty()) return faults;
  const RoadClearance clearance(path);
  for (size_t i = 0; i < level.decorations.size(); ++i) {
    const Decoration& d = level.decorations[i];
    // A car that slides wide off a bend ends up in the run-off; a tree, a rock, a sign's
    // post or an arch's leg there would stop it dead. What it drives through may stand
    // anywhere.
    const float gap = clearance.gap(d, level.setting);
    if (gap >= kRunOff) continue;
    std::string what = d.kind == DecorationKind::sign ? "warning sign" : to_string(d.kind);
    std::replace(what.begin(), what.end(), '_', ' ');
    faults.push_back({item("decorations", i) + ".at", what + " in the run-off, " + metres(std::max(gap, 0.0f)) +
                                                          " from the road edge (" + metres(kRunOff) + " kept clear)"});
  }
  return faults;
}

namespace {

// The control point nearest to `distance` along the line. The road passes through its
// points in order: each is looked for along the samples from where the one before was met,
// so a road that comes back near an earlier point is not confused.
size_t point_near(const Level& level, const RoadPath& path, float distance) {
  const std::vector<RoadSample>& s = path.samples();
  size_t k = 0, j = 0;
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0; i < level.road.points.size() && j < s.size(); ++i) {
    const glm::vec3& p = level.road.points[i].position;
    while (j < s.size() && glm::distance(s[j].position, p) > 3.0f) ++j;
    while (j + 1 < s.size() && glm::distance(s[j + 1].position, p) < glm::distance(s[j].position, p)) ++j;
    if (j < s.size() && std::abs(s[j].distance - distance) < best) {
      best = std::abs(s[j].distance - distance);
      k = i;
    }
  }
  return k;
}

glm::vec2 plan(const glm::vec3& v) { return {v.x, v.z}; }

}  // namespace

std::vector<CourseFault> road_shape_faults(const Level& level, const RoadPath& path) {
  std::vector<CourseFault> faults;
  if (path.empty()) return faults;
  const std::vector<RoadSample>& s = path.samples();
  // Turning back: the heading swings by more than 120 degrees within one road width (a
  // bend of less than half the width's radius, whose inner edge folds over itself).
  const float back = std::cos(glm::radians(120.0f));
  for (size_t i = 0, j = 0; i < s.size(); ++i) {
    j = std::max(j, i);
    while (j + 1 < s.size() && s[j + 1].distance - s[i].distance <= s[i].width) ++j;
    const glm::vec2 a = plan(s[i].tangent), b = plan(s[j].tangent);
    if (glm::length(a) < 1e-3f || glm::length(b) < 1e-3f) continue;
    if (glm::dot(glm::normalize(a), glm::normalize(b)) < back) {
      const float at = 0.5f * (s[i].distance + s[j].distance);
      faults.push_back({item("road.points", point_near(level, path, at)), "the road turns back on itself at " + metres(at)});
      break;
    }
  }
  // Running over itself: two stretches farther apart along the line than two road widths
  // whose centre lines come closer in plan than half their widths together (over, under
  // or on each other: the ground under a course is one surface).
  constexpr float kCell = 32.0f;
  std::unordered_map<long long, std::vector<size_t>> cells;
  auto key = [](int cx, int cz) { return (static_cast<long long>(cx) << 32) ^ static_cast<unsigned>(cz); };
  float widest = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    cells[key(static_cast<int>(std::floor(s[i].position.x / kCell)), static_cast<int>(std::floor(s[i].position.z / kCell)))]
        .push_back(i);
    widest = std::max(widest, s[i].width);
  }
  const int reach = static_cast<int>(std::ceil(widest / kCell));
  for (size_t i = 0; i < s.size(); ++i) {
    const int cx = static_cast<int>(std::floor(s[i].position.x / kCell)), cz = static_cast<int>(std::floor(s[i].position.z / kCell));
    for (int x = cx - reach; x <= cx + reach; ++x)
      for (int z = cz - reach; z <= cz + reach; ++z) {
        auto cell = cells.find(key(x, z));
        if (cell == cells.end()) continue;
        for (size_t j : cell->second) {
          if (j <= i || s[j].distance - s[i].distance <= 2.0f * std::max(s[i].width, s[j].width)) continue;
          if (glm::distance(plan(s[i].position), plan(s[j].position)) >= 0.5f * (s[i].width + s[j].width)) continue;
          faults.push_back({item("road.points", point_near(level, path, s[j].distance)),
                            "the road runs over itself (at " + metres(s[j].distance) + " over " +
                                item("road.points", point_near(level, path, s[i].distance)) + " at " +
                                metres(s[i].distance) + ")"});
          return faults;
        }
      }
  }
  return faults;
}

std::vector<CourseFault> ground_over_road_faults(const RoadPath& path, const TerrainGrid& grid) {
  std::vector<CourseFault> faults;
  const std::vector<GroundOverRoad> over = ground_over_road(grid, path, kKerbWidth, kRoadOverGround);
  if (over.empty()) return faults;
  // One fault per stretch of road the ground covers, with its worst point.
  size_t first = 0;
  for (size_t i = 1; i <= over.size(); ++i) {
    if (i < over.size() && over[i].distance - over[i - 1].distance <= 2.0f) continue;
    const auto worst = std::max_element(over.begin() + static_cast<long>(first), over.begin() + static_cast<long>(i),
                                        [](const GroundOverRoad& a, const GroundOverRoad& b) { return a.excess < b.excess; });
    faults.push_back({"terrain", "the ground covers the road from " + metres(over[first].distance) + " to " +
                                     metres(over[i - 1].distance) + " along it (up to " +
                                     std::to_string(static_cast<int>(std::lround((worst->excess + kRoadOverGround) * 100.0f))) +
                                     " cm over the road's surface " + metres(worst->lateral) + " from its centre line)"});
    first = i;
  }
  return faults;
}

std::vector<CourseFault> checkpoint_order_faults(const Level& level, const RoadPath& path) {
  std::vector<CourseFault> faults;
  if (path.empty()) return faults;
  const float finish = path.project(level.finish.placement.position).distance;
  // The front of a car put down there stays short of the finish box.
  const float last = finish - level.finish.size.z * 0.5f - 2.5f;
  auto check = [&](const Placement& p, const std::string& field, const Placement* zone, float zone_length) {
    const RoadProjection q = path.project(p.position);
    const glm::vec2 along = plan(path.at(q.distance).tangent), facing = plan(p.forward());
    if (glm::dot(along, facing) < 0.0f) faults.push_back({field, "faces back along the road"});
    if (q.distance > last) faults.push_back({field, "at or past the finish line (" + metres(q.distance) +
                                                        " along the road, the finish at " + metres(finish) + ")"});
    else if (zone) {
      const float at = path.project(zone->position).distance;
      if (q.distance > at + zone_length * 0.5f)
        faults.push_back({field, "lies past the zone it puts the car back from (" + metres(q.distance) +
                                     " along the road, the zone at " + metres(at) + ")"});
    }
  };
  for (size_t i = 0; i < level.reset_zones.size(); ++i) {
    const ResetZone& z = level.reset_zones[i];
    check(z.reset, item("reset_zones", i) + ".reset", &z.placement, std::max(z.size.x, z.size.z));
  }
  for (size_t i = 0; i < level.obstacles.size(); ++i)
    if (level.obstacles[i].reset) check(*level.obstacles[i].reset, item("obstacles", i) + ".reset", nullptr, 0.0f);
  return faults;
}

namespace {

// What stands under a line of sight at `p`: the road's surface where the line passes over
// the road (its kerbs included, the nearest sample near `hint`), else the ground when it
// is known; nothing where neither is.
struct Under {
  bool any = false;
  float height = 0.0f;
  bool ground = false;
};

Under under_sight(const RoadPath& path, const TerrainGrid* ground, const glm::vec3& p, int& hint) {
  const RoadProjection q = path.project(p, hint, 20);
  hint = q.index;
  const RoadSample s = path.at(q.distance);
  if (std::abs(q.lateral) <= s.width * 0.5f + kKerbWidth) return {true, s.position.y + s.right.y * q.lateral, false};
  if (ground && !ground->empty()) return {true, ground->height_at(p.x, p.z), true};
  return {};
}

}  // namespace

HazardSight hazard_sight(const RoadPath& path, float entry, float lateral, const TerrainGrid* ground) {
  HazardSight out;
  // The speed the road invites on the way in: what each bend of the last 300 m allows,
  // gathering speed again after it.
  float v = kInvitedTop;
  for (float d = std::max(0.0f, entry - 300.0f); d <= entry; d += 2.0f) {
    const float c = std::abs(path.at(d).curvature);
    const float bend = c > 1e-4f ? std::min(kInvitedTop, std::sqrt(kInvitedLateral / c)) : kInvitedTop;
    v = std::min(v, std::sqrt(bend * bend + 2.0f * kInvitedAcceleration * (entry - d)));
  }
  out.invited = v;
  out.stop = v * 1.0f + v * v / (2.0f * kStopBraking);
  const float from = entry - out.stop;
  if (from <= 0.0f) return out;  // the car starts in sight of it
  // From the eye at the stopping distance to the hazard's first metres on the road (its
  // very edge on a crest would show only as the crest itself).
  const RoadSample eye_at = path.at(from), near = path.at(entry + kSeenInto);
  const glm::vec3 eye = eye_at.position + glm::vec3(0.0f, kEyeHeight, 0.0f);
  const glm::vec3 seen = near.position + near.right * std::clamp(lateral, -0.5f * near.width, 0.5f * near.width) +
                         glm::vec3(0.0f, kMarkHeight, 0.0f);
  int hint = path.project(eye).index;
  const int steps = std::max(8, static_cast<int>(out.stop / 2.0f));
  for (int k = 1; k < steps; ++k) {
    const glm::vec3 p = glm::mix(eye, seen, static_cast<float>(k) / static_cast<float>(steps));
    const Under under = under_sight(path, ground, p, hint);
    if (under.any && p.y < under.height - 0.05f) {
      out.seen = false;
      out.by_ground = under.ground;
      out.hidden_by = entry - path.project(p, hint, 20).distance;
      return out;
    }
  }
  return out;
}

namespace {

// A hazard as the sight check takes it: where it lies, half its length along the road (or
// more) and half its width.
struct Spot {
  glm::vec3 centre{0.0f};
  float reach = 0.0f;
  float across = 0.0f;
};

Spot box_spot(const glm::vec3& centre, float across_size, float along_size) {
  return {centre, 0.5f * std::max(across_size, along_size), 0.5f * across_size};
}

Spot zone_spot(const ResetZone& z) { return box_spot(z.placement.position, z.size.x, z.size.z); }

HazardSight spot_sight(const RoadPath& path, const Spot& spot, const TerrainGrid* ground) {
  const RoadProjection q = path.project(spot.centre);
  return hazard_sight(path, std::max(0.0f, q.distance - spot.reach), q.lateral, ground);
}

}  // namespace

HazardSight zone_sight(const RoadPath& path, const ResetZone& zone, const TerrainGrid* ground) {
  return spot_sight(path, zone_spot(zone), ground);
}

std::vector<CourseFault> hidden_hazard_faults(const Level& level, const RoadPath& path, const TerrainGrid& grid) {
  std::vector<CourseFault> faults;
  if (path.empty()) return faults;
  // The hazards on the road, nearest the start first; one that begins within kOneHazard
  // of the end of the one before is part of it (a lane of mud in several zones): a car
  // that stops for the first stops for all of it.
  struct Hazard {
    std::string field;
    Spot spot;
    float along = 0.0f;
    float lateral = 0.0f;
  };
  std::vector<Hazard> hazards;
  auto add = [&](std::string field, const Spot& spot) {
    const RoadProjection q = path.project(spot.centre);
    if (std::abs(q.lateral) - spot.across >= path.at(q.distance).width * 0.5f) return;  // beside the road
    hazards.push_back({std::move(field), spot, q.distance, q.lateral});
  };
  for (size_t i = 0; i < level.reset_zones.size(); ++i) add(item("reset_zones", i), zone_spot(level.reset_zones[i]));
  // A gorge the road bridges is no hazard on the road (its railings or edges are seen).
  auto bridged = [&](const glm::vec3& p) {
    const float d = path.project(p).distance;
    for (const Bridge& b : level.bridges)
      if (d >= b.start - 20.0f && d <= b.end + 20.0f) return true;
    return false;
  };
  for (size_t i = 0; i < level.deadly_zones.size(); ++i) {
    const DeadlyZone& z = level.deadly_zones[i];
    if (z.size.x < 600.0f && z.size.z < 600.0f && !bridged(z.placement.position))
      add(item("deadly_zones", i), box_spot(z.placement.position, z.size.x, z.size.z));
  }
  // Slow ground on the road: anything but the road's own asphalt and kerbs.
  for (size_t i = 0; i < level.grounds.size(); ++i) {
    const Ground& g = level.grounds[i];
    if (g.surface != vehicle::Surface::asphalt && g.surface != vehicle::Surface::kerb)
      add(item("grounds", i), box_spot(g.placement.position, g.size.x, g.size.y));
  }
  std::stable_sort(hazards.begin(), hazards.end(), [](const Hazard& a, const Hazard& b) { return a.along < b.along; });
  float last_end = -1e9f;
  for (const Hazard& h : hazards) {
    const bool part_of_the_last = h.along - h.spot.reach <= last_end + kOneHazard;
    last_end = std::max(last_end, h.along + h.spot.reach);
    if (part_of_the_last) continue;
    const float entry = std::max(0.0f, h.along - h.spot.reach);
    const HazardSight sight = hazard_sight(path, entry, h.lateral, &grid);
    if (sight.seen) continue;
    char speed[16];
    std::snprintf(speed, sizeof speed, "%.0f", static_cast<double>(sight.invited));
    faults.push_back({h.field, "cannot be seen from " + metres(sight.stop) + " before it (" + metres(entry) +
                                   " along the road, where the road invites " + speed + " m/s): the " +
                                   (sight.by_ground ? "ground's" : "road's") + " rise " + metres(sight.hidden_by) +
                                   " before it hides it"});
  }
  return faults;
}

}  // namespace levels
