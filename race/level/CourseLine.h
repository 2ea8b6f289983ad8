#pragma once
// The line the steering help follows: the road's centre line, moved across the road
// where a patch of mud or water lies over part of it, to the middle of the clean part.
// It is eased in over the metres before the patch and back out after it, so the car
// drifts across instead of darting. A patch that leaves no room for a car beside it
// moves nothing.
//
// Along with it goes the speed a careful driver keeps on each stretch of it (the bends'
// grip and the braking before them; race/level/BendSpeeds.h), which the car that
// accelerates by itself eases off to while the steering help drives the line.
#include <vector>

#include "race/level/BendSpeeds.h"

#include "race/level/Level.h"
#include "race/level/RoadPath.h"

namespace levels {

class CourseLine {
 public:
  static constexpr float kLeadIn = 30.0f;   // metres before a patch the line starts across
  static constexpr float kLeadOut = 8.0f;   // metres after it the line stays across
  static constexpr float kCarRoom = 3.0f;   // clean road a car needs beside a patch, m
  static constexpr int kSmoothing = 6;      // samples each side the offsets are averaged over

  CourseLine() = default;
  CourseLine(const Level& level, RoadPath path);

  const RoadPath& path() const { return path_; }
  bool empty() const { return path_.empty(); }
  // Metres to the right of the centre line the line runs at `distance` along it.
  float offset(float distance) const;
  // The speed, m/s, a careful driver keeps at `distance` along the line.
  float safe_speed(float distance) const;

 private:
  void make_offsets(const Level& level);

  RoadPath path_;
  std::vector<float> offsets_;  // per sample of the path
  std::vector<float> speeds_;   // per sample of the path
};

}  // namespace levels
