#include "tools/autopilot/DrivePlanner.h"

#include <algorithm>
#include <cmath>

#include "race/level/BendSpeeds.h"

namespace autopilot {
namespace {

glm::vec3 flat(glm::vec3 v) {
  v.y = 0.0f;
  float l = glm::length(v);
  return l > 1e-5f ? v / l : glm::vec3(0, 0, 1);
}

// Half the extent of a turned box along a direction.
float half_extent(const glm::quat& rotation, const glm::vec3& size, const glm::vec3& dir) {
  return 0.5f * (std::abs(glm::dot(rotation * glm::vec3(1, 0, 0), dir)) * size.x +
                 std::abs(glm::dot(rotation * glm::vec3(0, 1, 0), dir)) * size.y +
                 std::abs(glm::dot(rotation * glm::vec3(0, 0, 1), dir)) * size.z);
}

// Position along a back-and-forth stroke of length `len`, `t` seconds on, from `u`
// moving with signed speed `v`.
float bounce(float u, float v, float len, float t) {
  if (len <= 1e-4f) return 0.0f;
  float x = u + v * t;
  float period = 2.0f * len;
  x = std::fmod(x, period);
  if (x < 0.0f) x += period;
  return x <= len ? x : period - x;
}

// Metres of road a waiting car keeps before a block's path, to cross it at speed.
constexpr float kRunUp = 14.0f;
// Blocks are watched this far ahead (metres to where their paths begin).
constexpr float kSight = 90.0f;
// Two blocks at most this far apart (metres of road between their paths) are one gate
// even when the second one is beyond the usual sight.
constexpr float kTightGate = 50.0f;
// The slowest a driver timing a block's gap rolls up to it (m/s); slower, it waits.
constexpr float kSlowestRoll = 5.0f;

}  // namespace

DrivePlanner::DrivePlanner(const levels::Level& level, PlannerSettings settings)
    : path_(level.road, level.bridges), settings_(settings) {
  const auto& s = path_.samples();
  const size_t n = s.size();
  speed_plan_.assign(n, settings_.top_speed);
  offset_plan_.assign(n, 0.0f);
  if (n < 2) return;
  // Mud across part of the road: aim for the middle of the clean part.
  std::vector<float> raw(n, 0.0f);
  for (const levels::ResetZone& z : level.reset_zones) {
    levels::RoadProjection q = path_.project(z.placement.position);
    levels::RoadSample r = path_.at(q.distance);
    float half = half_extent(z.placement.rotation(), z.size, r.right);
    float lo = q.lateral - half, hi = q.lateral + half;
    float edge = r.width * 0.5f;
    if (hi < -edge || lo > edge) continue;  // beside the road
    float left_room = lo - (-edge), right_room = edge - hi;
    float target = left_room > right_room ? -edge + left_room * 0.5f : hi + right_room * 0.5f;
    float along = half_extent(z.placement.rotation(), z.size, r.tangent);
    for (size_t i = 0; i < n; ++i) {
      float d = s[i].distance - q.distance;
      if (d > -along - 30.0f && d < along + 8.0f) {
        float w = d < -along ? 1.0f - (-along - d) / 30.0f : 1.0f;
        if (std::abs(target * w) > std::abs(raw[i])) raw[i] = target * w;
      }
    }
  }
  for (size_t i = 0; i < n; ++i) {
    float sum = 0.0f;
    int count = 0;
    for (int k = -6; k <= 6; ++k) {
      long j = static_cast<long>(i) + k;
      if (j < 0 || j >= static_cast<long>(n)) continue;
      sum += raw[static_cast<size_t>(j)];
      ++count;
    }
    offset_plan_[i] = sum / static_cast<float>(count);
  }

  // Speeds: what the bends allow, lower on unguarded or narrow stretches.
  levels::BendSpeedLimits limits;
  limits.lateral_grip = settings_.lateral_grip;
  limits.braking = settings_.braking;
  limits.top_speed = settings_.top_speed;
  limits.unguarded_speed = settings_.unguarded_speed;
  speed_plan_ = levels::bend_speeds(level, path_, offset_plan_, limits);

  for (const levels::Obstacle& o : level.obstacles) {
    Stroke st;
    glm::vec3 axis(0.0f);
    if (o.direction >= 1 && o.direction <= 3) axis[o.direction - 1] = 1.0f;
    // A moving block strokes along its own axes, a gliding one along the world's.
    glm::vec3 dir = o.kind == levels::ObstacleKind::moving ? o.placement.rotation() * axis : axis;
    st.a = o.placement.position;
    st.b = o.placement.position + dir * o.distance;
    st.speed = o.speed;
    st.moves = glm::length(axis) > 0.0f && o.distance > 0.0f;
    levels::RoadProjection q = path_.project(0.5f * (st.a + st.b));
    levels::RoadSample r = path_.at(q.distance);
    st.road_distance = q.distance;
    st.half_along = half_extent(o.placement.rotation(), o.size, r.tangent);
    st.half_across = half_extent(o.placement.rotation(), o.size, r.right);
    strokes_.push_back(st);
  }
}

float DrivePlanner::planned_speed(float distance) const {
  if (speed_plan_.empty()) return 0.0f;
  float step = path_.length() / static_cast<float>(speed_plan_.size() - 1);
  size_t i = std::min(speed_plan_.size() - 1, static_cast<size_t>(std::max(0.0f, distance) / step));
  return speed_plan_[i];
}

float DrivePlanner::line_offset(float distance) const {
  if (offset_plan_.empty()) return 0.0f;
  float step = path_.length() / static_cast<float>(offset_plan_.size() - 1);
  size_t i = std::min(offset_plan_.size() - 1, static_cast<size_t>(std::max(0.0f, distance) / step));
  return offset_plan_[i];
}

bool DrivePlanner::blocked(const Stroke& s, const ObstacleView& seen, float t_in, float t_out,
                           float car_lateral) const {
  glm::vec3 dir = s.b - s.a;
  float len = glm::length(dir);
  levels::RoadSample r = path_.at(s.road_distance);
  auto lateral_of = [&](const glm::vec3& p) { return glm::dot(p - r.position, r.right); };
  const float clearance = s.half_across + 1.0f /* half a car */ + 1.0f /* margin */;
  if (!s.moves || len < 1e-3f) return std::abs(lateral_of(seen.position) - car_lateral) < clearance;
  dir /= len;
  float u = std::clamp(glm::dot(seen.position - s.a, dir), 0.0f, len);
  float v = glm::dot(seen.velocity, dir);
  // A gliding block eases, so what it does now is the better guess; never assume it
  // stands still, though.
  float speed = std::max(std::abs(v), 0.5f * s.speed);
  float sv = v >= 0.0f ? speed : -speed;
  if (std::abs(v) < 0.05f) sv = (u < len * 0.5f) ? speed : -speed;
  for (float t = t_in; t <= t_out; t += 0.05f) {
    glm::vec3 p = s.a + dir * bounce(u, sv, len, t);
    if (std::abs(lateral_of(p) - car_lateral) < clearance) return true;
  }
  return false;
}

Controls DrivePlanner::plan(const CarState& car, const std::vector<ObstacleView>& obstacles, float dt) {
  Controls out;
  if (path_.empty()) return out;
  // Where the car is: near the last place, or anywhere after a jump to a checkpoint.
  levels::RoadProjection q = path_.project(car.position, hint_, 30);
  levels::RoadSample here = path_.at(q.distance);
  if (hint_ < 0 || std::abs(q.lateral) > here.width * 0.5f + 25.0f || std::abs(q.height_above) > 15.0f) {
    q = path_.project(car.position);
    here = path_.at(q.distance);
  }
  hint_ = q.index;
  progress_ = q.distance;
  lateral_ = q.lateral;
  const float speed = car.speed;

  // Steering: pure pursuit on the planned line.
  float look = std::clamp(4.5f + 0.85f * std::abs(speed), 7.0f, 28.0f);
  float ahead_d = q.distance + look;
  levels::RoadSample ahead = path_.at(ahead_d);
  glm::vec3 target = ahead.position + ahead.right * line_offset(ahead_d);
  glm::vec3 fwd = flat(car.forward);
  glm::vec3 right(fwd.z, 0.0f, -fwd.x);
  glm::vec3 to = target - car.position;
  to.y = 0.0f;
  float dist = std::max(glm::length(to), 1.0f);
  float alpha = std::atan2(glm::dot(to, right), glm::dot(to, fwd));
  float curvature = 2.0f * std::sin(alpha) / dist;
  float wheel = std::atan(car.wheelbase * curvature);
  out.steer = std::clamp(wheel / std::max(car.max_steer, 0.05f), -1.0f, 1.0f);

  // Speed: the plan a little ahead, then what the obstacles allow.
  float want = std::min(planned_speed(q.distance + 2.0f), planned_speed(q.distance + 0.5f * std::abs(speed)));
  const float cruise = std::max(want, 6.0f);
  // Times to reach a point `d` metres on, pulling away towards the cruising speed.
  auto time_to = [&](float d) {
    float v = std::max(speed, 0.0f);
    if (v >= cruise - 0.5f) return d / std::max(v, 1.0f);
    float t_up = (cruise - v) / settings_.launch;
    float d_up = v * t_up + 0.5f * settings_.launch * t_up * t_up;
    if (d <= d_up) return (-v + std::sqrt(v * v + 2.0f * settings_.launch * d)) / settings_.launch;
    return t_up + (d - d_up) / cruise;
  };
  // Speed on reaching a point `d` metres on, under the same assumption.
  auto speed_at = [&](float d) {
    float v = std::max(speed, 0.0f);
    return std::min(std::max(v, cruise), std::sqrt(v * v + 2.0f * settings_.launch * std::max(d, 0.0f)));
  };

  // The blocks ahead, nearest first, with where their paths begin and end from here.
  std::vector<Ahead>& ahead_blocks = ahead_;
  ahead_blocks.clear();
  // A fast car must know about a tight gate's second block in time to stop a run-up short
  // of its first: blocks beyond the usual sight are looked at too, as far as the car needs
  // to stop, but only to close such a gate.
  const float stopping = speed * speed / (2.0f * settings_.braking * 0.8f);
  const float sight = std::max(kSight, stopping + kRunUp + kTightGate);
  float crossing_floor = 0.0f;   // never stop in a block's path
  float behind_exit = -1e9f;     // end of the path of the nearest block already passed
  for (size_t i = 0; i < strokes_.size() && i < obstacles.size(); ++i) {
    const Stroke& s = strokes_[i];
    float reach = s.half_along + 3.0f;  // car's half length and a margin
    float entry = s.road_distance - reach - progress_;
    float exit = s.road_distance + reach - progress_;
    if (exit < 0.0f) {
      behind_exit = std::max(behind_exit, exit);
      continue;
    }
    if (entry <= 0.5f) {
      behind_exit = std::max(behind_exit, exit);
      crossing_floor = std::max(crossing_floor, std::min(cruise, 12.0f));
      continue;
    }
    if (entry > sight) continue;
    ahead_blocks.push_back({i, entry, exit});
  }
  // Blocks met at the same distance keep their course order, whichever library sorts.
  std::stable_sort(ahead_blocks.begin(), ahead_blocks.end(), [](const Ahead& a, const Ahead& b) { return a.entry < b.entry; });

  // Each block ahead, seen from a car that drives on through all of them.
  std::vector<bool>& in_the_way = in_the_way_;
  in_the_way.assign(ahead_blocks.size(), false);
  for (size_t k = 0; k < ahead_blocks.size(); ++k) {
    const Ahead& a = ahead_blocks[k];
    const Stroke& s = strokes_[a.index];
    // Clear of a block's path 0.4 s after leaving it: at 0.35 s a car a few hundredths
    // later than planned was clipped by level 20's block.
    float t_in = time_to(a.entry), t_out = time_to(a.exit) + 0.4f;
    in_the_way[k] = blocked(s, obstacles[a.index], std::max(0.0f, t_in - 0.25f), t_out, line_offset(s.road_distance));
  }
  // Blocks too close together to stop between with a run-up are one gate: a blocked
  // second block holds the car back at the first, so it never has to stop between them
  // without room to pull away again.
  for (size_t k = ahead_blocks.size(); k-- > 1;) {
    const Ahead& a = ahead_blocks[k - 1];
    const Ahead& b = ahead_blocks[k];
    float v = speed_at(a.exit);
    float room = v * v / (2.0f * settings_.braking * 0.8f) + kRunUp;
    if (b.entry > kSight) room = std::min(room, kTightGate);
    if (in_the_way[k] && b.entry - a.exit < room) in_the_way[k - 1] = true;
  }

  float limit = 1e9f;
  // A driver who knows the blocks' rhythm rolls up to them at the speed that meets their
  // gaps instead of stopping short and waiting: the fastest steady speed, down to a slow
  // roll, at which every block ahead is out of the way while the car crosses its path.
  if (settings_.time_gaps && crossing_floor <= 0.0f && std::find(in_the_way.begin(), in_the_way.end(), true) != in_the_way.end()) {
    const float u = std::max(speed, 0.0f);
    for (float v = std::floor(cruise); v >= kSlowestRoll; v -= 0.5f) {
      // Seconds to cover `d` metres: easing from the present speed to v, then holding it.
      auto arrive = [&](float d) {
        const float rate = v < u ? settings_.braking * 0.8f : settings_.launch;
        const float t1 = std::abs(u - v) / rate, d1 = std::abs(u * u - v * v) / (2.0f * rate);
        if (d1 < d) return t1 + (d - d1) / v;
        if (v > u) return (-u + std::sqrt(u * u + 2.0f * rate * d)) / rate;
        const float disc = u * u - 2.0f * rate * d;
        return disc > 0.0f ? (u - std::sqrt(disc)) / rate : t1;
      };
      bool clear = true;
      for (size_t k = 0; k < ahead_blocks.size() && clear; ++k) {
        const Ahead& a = ahead_blocks[k];
        const float t_in = arrive(a.entry), t_out = arrive(a.exit) + 0.4f;
        clear = !blocked(strokes_[a.index], obstacles[a.index], std::max(0.0f, t_in - 0.25f), t_out, line_offset(strokes_[a.index].road_distance));
      }
      if (!clear) continue;
      limit = v;
      std::fill(in_the_way.begin(), in_the_way.end(), false);
      break;
    }
  }
  for (size_t k = 0; k < ahead_blocks.size(); ++k) {
    if (!in_the_way[k] || ahead_blocks[k].entry > kSight) continue;
    out.waiting = true;
    const Ahead& a = ahead_blocks[k];
    // Wait a run-up short of its path, so the crossing is made at speed; between two
    // blocks no nearer than just past the path of the one behind. A car already inside
    // that spot holds where it is rather than creeping up to the block.
    float hold = a.entry - kRunUp;
    float earliest = behind_exit + 1.0f;
    for (size_t j = 0; j < k; ++j) earliest = std::max(earliest, ahead_blocks[j].exit + 1.0f);
    float stop = std::max(hold, std::min(earliest, a.entry - 1.5f));
    limit = std::min(limit, std::sqrt(2.0f * settings_.braking * 0.8f * std::max(stop, 0.0f)));
    // Standing too close to pull away through its gap: back off towards the run-up.
    if (k == 0 && stop <= 0.0f && a.entry < kRunUp * 0.75f && behind_exit < -1.0f && std::abs(speed) < 0.3f)
      backing_ = true;
    if (backing_ && (a.entry >= kRunUp * 0.8f || behind_exit > -1.0f)) backing_ = false;
  }
  if (ahead_blocks.empty() || !out.waiting) backing_ = false;
  want = std::max(crossing_floor, std::min(want, limit));
  out.target_speed = want;

  // Pedals.
  if (backing_ && crossing_floor <= 0.0f) {
    out.pedal = Pedal::brake;  // the brake pedal reverses once the car stands
    out.steer = 0.0f;
    out.target_speed = -1.0f;
    stuck_time_ = 0.0f;
    return out;
  }
  if (out.waiting && want < 1.0f) {
    // Hold still: the brake pedal would reverse once stopped, so only tap what is needed.
    out.pedal = speed > 0.4f ? Pedal::brake : (speed < -0.3f ? Pedal::accelerate : Pedal::none);
  } else if (speed < want - 0.3f) {
    out.pedal = Pedal::accelerate;
  } else if (speed > want + 1.2f) {
    out.pedal = Pedal::brake;
  }

  // Stuck against something: back off for a moment, steering the other way.
  if (reverse_time_ > 0.0f) {
    reverse_time_ -= dt;
    out.pedal = Pedal::brake;
    out.steer = -out.steer;
    return out;
  }
  if (out.pedal == Pedal::accelerate && std::abs(speed) < 0.5f && !out.waiting) {
    stuck_time_ += dt;
    if (stuck_time_ > 2.5f) {
      stuck_time_ = 0.0f;
      reverse_time_ = 1.6f;
    }
  } else {
    stuck_time_ = 0.0f;
  }
  return out;
}

}  // namespace autopilot
