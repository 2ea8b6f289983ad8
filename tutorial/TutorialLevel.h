#pragma once
// The tutorial on a level course: the level builder calls this for a level of kind
// "tutorial" after the course itself (ground, road, scenery, the finish arch). It adds
// the tutorial's finish, a row of checkpoint gates spread evenly along the road between
// the start and the finish, the guide arrow and the tutorial's controls.
#include "engine/core/engine.h"
#include "race/level/LevelGeometry.h"
#include "tutorial/TutorialRig.h"

namespace tutorial {

// Gates on the tutorial course: six, the number that completes it.
inline constexpr int kCourseCheckpoints = 6;

// The course of a level: its finish and `count` gates on the road, evenly spaced
// between the start and the finish.
TutorialCourse course_for_level(const levels::LevelGeometry& geometry, int count = kCourseCheckpoints);

void add_tutorial_level(engine::Engine& engine, const levels::LevelGeometry& geometry);

}  // namespace tutorial
