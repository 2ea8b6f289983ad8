#pragma once
// Makes the courses of the game from their level numbers. The same number always gives
// the same course; higher numbers give longer, twistier, hillier courses with more and
// harder hazards.
#include "race/level/Level.h"

namespace levels {

// Level 1 is the gentle first course (kind "tutorial"); 2 and up are races.
Level generate_course(int number);

}  // namespace levels
