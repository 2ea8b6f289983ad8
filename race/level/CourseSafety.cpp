#include "race/level/CourseSafety.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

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

std::vector<CourseFault> run_off_faults(const Level& level, const RoadPath& path) {
  std::vector<CourseFault> faults;
  if (path.empty()) return faults;
  for (size_t i = 0; i < level.decorations.size(); ++i) {
    const Decoration& d = level.decorations[i];
    // A warning sign stands where cars run wide, on the outside of a sharp bend; its thin
    // post would pin a car that slides into it.
    if (d.kind != DecorationKind::sign) continue;
    const float reach = 0.2f;
    float gap = std::numeric_limits<float>::max();
    for (const RoadSample& s : path.samples())
      gap = std::min(gap, glm::length(glm::vec2(s.position.x - d.at.x, s.position.z - d.at.y)) -
                              s.width * 0.5f - reach);
    if (gap < kRunOff)
      faults.push_back({item("decorations", i) + ".at",
                        "warning sign in the run-off, " + metres(std::max(gap, 0.0f)) +
                            " from the road edge (" + metres(kRunOff) + " kept clear)"});
  }
  return faults;
}

}  // namespace levels
