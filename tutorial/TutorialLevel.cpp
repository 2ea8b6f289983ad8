/*
 * Turns a level's geometry into the tutorial's course and rig. course_for_level() only works out
 * where the finish and the gates go; add_tutorial_level() has them built, then carries the level's
 * start, sky, fog, light and rain over into the rig's settings.
 */
#include "tutorial/TutorialLevel.h"

#include <cmath>
#include <memory>

#include "race/level/CourseLine.h"
#include "race/level/LevelWorld.h"

namespace tutorial {

namespace {

quendal::Placement placement_of(const levels::Placement& p) { return {p.position, p.rotation()}; }

}  // namespace

TutorialCourse course_for_level(const levels::LevelGeometry& g, int count) {
  TutorialCourse course;
  course.finish = placement_of(g.level.finish.placement);
  course.finish_size = g.level.finish.size;
  // With no path or no gates wanted, the course is just the finish. This also keeps a count of -1
  // from dividing by zero below.
  if (g.path.empty() || count <= 0) return course;

  const float from = g.path.project(g.level.start.position).distance;
  const float to = g.path.project(g.level.finish.placement.position).distance;
  // Using count + 1 gaps keeps the gates off both ends: from 0 to 700 with 6 gates the step is
  // 100, and they stand at 100, 200 and so on to 600.
  const float step = (to - from) / static_cast<float>(count + 1);
  for (int i = 1; i <= count; ++i) {
    const levels::RoadSample s = g.path.at(from + step * static_cast<float>(i));
    levels::Placement p;
    p.position = s.position;
    // Yaw runs from +z towards +x: a tangent of (1, 0, 0) gives 90 degrees. The road's slope
    // (tangent.y) plays no part in it.
    p.yaw_degrees = glm::degrees(std::atan2(s.tangent.x, s.tangent.z));
    // The gate spans the road and its kerbs, with room for the posts beside them.
    course.checkpoints.push_back({placement_of(p), s.width + 3.0f});
  }
  return course;
}

void add_tutorial_level(engine::Engine& engine, const levels::LevelGeometry& g) {
  add_tutorial_course(engine, course_for_level(g));
  TutorialRigSettings rig;
  rig.car_start = placement_of(g.level.start);
  rig.sky_material = levels::sky_material_for(g.level.sky.preset);
  if (g.level.fog.enabled) {
    rig.fog_color = g.level.fog.color;
    rig.fog_density = g.level.fog.density;
  }
  rig.ambient = g.level.light.ambient;
  rig.rain = g.level.rain;
  rig.rain_position = g.level.start.position;
  rig.course_line = std::make_shared<const levels::CourseLine>(g.level, g.path);
  add_tutorial_rig(engine, rig);
}

}  // namespace tutorial
