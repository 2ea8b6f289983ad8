/*
 * Builds the sampled centre line of a road and answers questions about places on it. The
 * constructor walks a smooth curve through the control points in small steps, resamples it evenly
 * by length, and then adds frames, bridge flags, curvature, bounding balls and bounds, in an order
 * where later passes read what earlier ones stored. After that the data does not change: at looks
 * up a sample by distance, and project goes the other way, from a point in space to the nearest
 * place on the line.
 */
#include "race/level/RoadPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace levels {
namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// Centripetal Catmull-Rom between p1 and p2 (alpha 0.5: no cusps or loops on uneven
// point spacing, which a generated course has plenty of).
glm::vec3 catmull_rom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                      const glm::vec3& p3, float t) {
  // Knots are spaced by the square root of the distance, so points 4 m apart get knots 2 apart.
  // The floor of 1e-4 keeps neighbouring knots at least about 0.01 apart, without which coincident
  // points would divide by zero below.
  auto knot = [](float ti, const glm::vec3& a, const glm::vec3& b) {
    float d = glm::length(b - a);
    return ti + std::sqrt(std::max(d, 1e-4f));
  };
  float t0 = 0.0f;
  float t1 = knot(t0, p0, p1);
  float t2 = knot(t1, p1, p2);
  float t3 = knot(t2, p2, p3);
  // Maps t from 0..1 to the middle knot interval; the result is p1 at t = 0 and p2 at t = 1.
  // Repeated linear blends follow: three between points, two between those, then one.
  float u = t1 + (t2 - t1) * t;
  glm::vec3 a1 = (t1 - u) / (t1 - t0) * p0 + (u - t0) / (t1 - t0) * p1;
  glm::vec3 a2 = (t2 - u) / (t2 - t1) * p1 + (u - t1) / (t2 - t1) * p2;
  glm::vec3 a3 = (t3 - u) / (t3 - t2) * p2 + (u - t2) / (t3 - t2) * p3;
  glm::vec3 b1 = (t2 - u) / (t2 - t0) * a1 + (u - t0) / (t2 - t0) * a2;
  glm::vec3 b2 = (t3 - u) / (t3 - t1) * a2 + (u - t1) / (t3 - t1) * a3;
  return (t2 - u) / (t2 - t1) * b1 + (u - t1) / (t2 - t1) * b2;
}

// The slope is zero at both ends, so width and bank pass through a control point without a kink.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Zero along +z and growing towards +x, which is what makes a bend to the right positive.
float yaw_of(const glm::vec3& v) { return std::atan2(v.x, v.z); }

// Brings a heading difference into -pi..pi: a change from -3 to 3 radians gives 6, which becomes
// about -0.28, the short way round.
float wrap_angle(float a) {
  constexpr float pi = 3.14159265358979f;
  while (a > pi) a -= 2.0f * pi;
  while (a < -pi) a += 2.0f * pi;
  return a;
}

// A point of the fine walk, used only inside the constructor; distance is the length walked so
// far.
struct Dense {
  glm::vec3 position;
  float width;
  float bank;
  float distance;
};

}  // namespace

// With fewer than two points the path stays empty and the queries return default values. The floor
// on spacing keeps zero or negative values from breaking the division for the sample count.
RoadPath::RoadPath(const Road& road, const std::vector<Bridge>& bridges, float spacing) {
  const auto& pts = road.points;
  if (pts.size() < 2) return;
  spacing = std::max(spacing, 0.25f);

  // Dense walk along the curve, segment by segment; the ends are extended by mirroring
  // so the first and last segments are curves too.
  std::vector<Dense> dense;
  const size_t n = pts.size();
  // Takes a signed index because the first segment asks for point -1 and the last one for point n.
  auto point = [&](long i) -> glm::vec3 {
    if (i < 0) return 2.0f * pts[0].position - pts[1].position;
    if (i >= static_cast<long>(n)) return 2.0f * pts[n - 1].position - pts[n - 2].position;
    return pts[static_cast<size_t>(i)].position;
  };
  float travelled = 0.0f;
  for (size_t s = 0; s + 1 < n; ++s) {
    glm::vec3 p0 = point(static_cast<long>(s) - 1), p1 = point(static_cast<long>(s));
    glm::vec3 p2 = point(static_cast<long>(s) + 1), p3 = point(static_cast<long>(s) + 2);
    float chord = glm::length(p2 - p1);
    // Steps of about half a metre but at least 8: a 10 m chord gets 20 steps, a 3 m chord gets 8.
    int steps = std::max(8, static_cast<int>(std::ceil(chord / 0.5f)));
    // Later segments skip k = 0, which would repeat the end point of the segment before.
    for (int k = (s == 0 ? 0 : 1); k <= steps; ++k) {
      float t = static_cast<float>(k) / static_cast<float>(steps);
      glm::vec3 p = catmull_rom(p0, p1, p2, p3, t);
      if (!dense.empty()) travelled += glm::length(p - dense.back().position);
      float e = smooth(t);
      dense.push_back({p, glm::mix(pts[s].width, pts[s + 1].width, e),
                       glm::mix(pts[s].bank_degrees, pts[s + 1].bank_degrees, e), travelled});
    }
  }

  // Even resampling by arc length.
  const float total = dense.back().distance;
  // Rounds the number of intervals up so that both ends get a sample: 101 m at a spacing of 2
  // gives 52 samples about 1.98 m apart.
  int count = std::max(2, static_cast<int>(std::ceil(total / spacing)) + 1);
  float step = total / static_cast<float>(count - 1);
  samples_.resize(static_cast<size_t>(count));
  // The distances asked for only grow, so j moves forward through the dense points in a single
  // pass.
  size_t j = 0;
  for (int i = 0; i < count; ++i) {
    float d = std::min(total, step * static_cast<float>(i));
    while (j + 2 < dense.size() && dense[j + 1].distance < d) ++j;
    const Dense& a = dense[j];
    const Dense& b = dense[j + 1];
    float span = b.distance - a.distance;
    float f = span > 1e-6f ? std::clamp((d - a.distance) / span, 0.0f, 1.0f) : 0.0f;
    RoadSample& out = samples_[static_cast<size_t>(i)];
    out.position = glm::mix(a.position, b.position, f);
    out.width = glm::mix(a.width, b.width, f);
    out.up.x = glm::mix(a.bank, b.bank, f);  // bank parked here until the frames are made
    out.distance = d;
  }

  // Frames: tangent from neighbours, right flat across the road and then banked.
  for (size_t i = 0; i < samples_.size(); ++i) {
    // Neighbours on both sides give the direction; the first and last sample use the one neighbour
    // they have.
    size_t lo = i == 0 ? 0 : i - 1;
    size_t hi = std::min(samples_.size() - 1, i + 1);
    glm::vec3 t = samples_[hi].position - samples_[lo].position;
    if (glm::length(t) < 1e-5f) t = glm::vec3(0, 0, 1);
    t = glm::normalize(t);
    glm::vec3 flat = glm::cross(kUp, t);
    if (glm::length(flat) < 1e-4f) flat = glm::vec3(1, 0, 0);
    flat = glm::normalize(flat);
    glm::vec3 up0 = glm::normalize(glm::cross(t, flat));
    // The bank must be read before s.up is overwritten below.
    float bank = glm::radians(samples_[i].up.x);
    RoadSample& s = samples_[i];
    s.tangent = t;
    // A positive bank lowers the right side: at 10 degrees, a point 6 m to the right lies about 1
    // m lower.
    s.right = glm::normalize(std::cos(bank) * flat - std::sin(bank) * up0);
    s.up = glm::normalize(glm::cross(t, s.right));
    for (const Bridge& b : bridges)
      if (s.distance >= b.start && s.distance <= b.end) s.bridge = true;
  }

  // Signed ground-plane curvature from the heading change over a few metres.
  const int reach = std::max(1, static_cast<int>(std::round(4.0f / step)));
  for (size_t i = 0; i < samples_.size(); ++i) {
    // Compared before subtracting, since the unsigned index would wrap below zero.
    size_t lo = i >= static_cast<size_t>(reach) ? i - static_cast<size_t>(reach) : 0;
    size_t hi = std::min(samples_.size() - 1, i + static_cast<size_t>(reach));
    float ds = samples_[hi].distance - samples_[lo].distance;
    if (ds <= 1e-4f) continue;
    float dyaw = wrap_angle(yaw_of(samples_[hi].tangent) - yaw_of(samples_[lo].tangent));
    // Radians per metre: a turn of 0.1 over 8 m gives 0.0125, a radius of 80 m.
    samples_[i].curvature = dyaw / ds;
  }

  balls_.resize(samples_.size() - 1);
  for (size_t i = 0; i + 1 < samples_.size(); ++i) {
    const glm::vec3& a = samples_[i].position;
    const glm::vec3& b = samples_[i + 1].position;
    balls_[i] = glm::vec4(0.5f * (a + b), 0.5f * glm::length(b - a));
  }

  min_ = max_ = glm::vec2(samples_[0].position.x, samples_[0].position.z);
  for (const RoadSample& s : samples_) {
    min_ = glm::min(min_, glm::vec2(s.position.x, s.position.z));
    max_ = glm::max(max_, glm::vec2(s.position.x, s.position.z));
  }
}

RoadSample RoadPath::at(float distance) const {
  if (samples_.empty()) return {};
  if (distance <= 0.0f) return samples_.front();
  if (distance >= length()) return samples_.back();
  float step = length() / static_cast<float>(samples_.size() - 1);
  // Even spacing gives the index directly, without a search; the cap keeps sample i + 1 in range.
  size_t i = std::min(samples_.size() - 2, static_cast<size_t>(distance / step));
  const RoadSample& a = samples_[i];
  const RoadSample& b = samples_[i + 1];
  float f = std::clamp((distance - a.distance) / std::max(b.distance - a.distance, 1e-6f), 0.0f, 1.0f);
  RoadSample s = a;
  s.position = glm::mix(a.position, b.position, f);
  // A blend of two unit vectors is shorter than one, so each direction is normalized again.
  s.tangent = glm::normalize(glm::mix(a.tangent, b.tangent, f));
  s.right = glm::normalize(glm::mix(a.right, b.right, f));
  s.up = glm::normalize(glm::mix(a.up, b.up, f));
  s.width = glm::mix(a.width, b.width, f);
  s.curvature = glm::mix(a.curvature, b.curvature, f);
  s.distance = distance;
  // A flag cannot be blended, so the nearer sample decides.
  s.bridge = f < 0.5f ? a.bridge : b.bridge;
  return s;
}

RoadProjection RoadPath::project(const glm::vec3& point, int hint, int window) const {
  RoadProjection best;
  if (samples_.size() < 2) return best;
  int last = static_cast<int>(samples_.size()) - 2;
  int lo = 0, hi = last;
  if (hint >= 0) {
    // The window counts segments: 40 at a spacing of 2 m searches about 80 m each way.
    lo = std::max(0, hint - window);
    hi = std::min(last, hint + window);
  }
  // The nearest segment first; the frame on the road only for the one that wins.
  float best_d2 = std::numeric_limits<float>::max();
  float best_f = 0.0f;
  bool found = false;
  // A segment whose ball lies further than the nearest one so far (the hint's, to begin
  // with) cannot be the nearest, nor tie with it: it is passed over. The margin covers
  // the rounding of both distances, so the winner is the one the full walk finds.
  auto squared_distance = [&](int i) {
    const glm::vec3& a = samples_[static_cast<size_t>(i)].position;
    const glm::vec3 ab = samples_[static_cast<size_t>(i) + 1].position - a;
    const float len2 = glm::dot(ab, ab);
    const float f = len2 > 1e-8f ? std::clamp(glm::dot(point - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 q = a + ab * f;
    return glm::dot(point - q, point - q);
  };
  // The hint only sets the bound for skipping. Its segment is still visited in the loop, so a tie
  // goes to the lowest index just as without a hint.
  float bound = hint >= lo && hint <= hi ? squared_distance(hint) : std::numeric_limits<float>::max();
  float reach = std::sqrt(bound);
  for (int i = lo; i <= hi; ++i) {
    if (balls_.size() == samples_.size() - 1) {
      const glm::vec4& ball = balls_[static_cast<size_t>(i)];
      const glm::vec3 off = point - glm::vec3(ball);
      // No point of the segment is nearer than the distance to the ball's middle less its radius.
      // With reach 5 and radius 1, balls centred more than about 6.06 m away are skipped.
      const float limit = (reach + ball.w) * 1.001f + 0.05f;
      if (glm::dot(off, off) > limit * limit) continue;
    }
    const glm::vec3& a = samples_[static_cast<size_t>(i)].position;
    const glm::vec3& b = samples_[static_cast<size_t>(i) + 1].position;
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float f = len2 > 1e-8f ? std::clamp(glm::dot(point - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    glm::vec3 q = a + ab * f;
    float d2 = glm::dot(point - q, point - q);
    if (d2 < best_d2) {
      best_d2 = d2;
      best.index = i;
      best.on_road = q;
      best_f = f;
      found = true;
      if (d2 < bound) {
        bound = d2;
        reach = std::sqrt(bound);
      }
    }
  }
  if (found) {
    const RoadSample& sa = samples_[static_cast<size_t>(best.index)];
    const RoadSample& sb = samples_[static_cast<size_t>(best.index) + 1];
    const glm::vec3& q = best.on_road;
    best.distance = glm::mix(sa.distance, sb.distance, best_f);
    glm::vec3 right = glm::normalize(glm::mix(sa.right, sb.right, best_f));
    glm::vec3 up = glm::normalize(glm::mix(sa.up, sb.up, best_f));
    // Both offsets are measured in the banked frame, so height_above is square to the road
    // surface, not straight up.
    best.lateral = glm::dot(point - q, right);
    best.height_above = glm::dot(point - q, up);
  }
  return best;
}

}  // namespace levels
