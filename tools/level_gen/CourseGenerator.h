#pragma once
// Makes the courses of the game from their level numbers. The same number always gives
// the same course; higher numbers give longer, twistier, hillier courses with more and
// harder hazards, with a small rest now and then and a showpiece every tenth level.
#include <string>

#include "race/level/Level.h"

namespace levels {

// Level 1 is the gentle first course (kind "tutorial"); 2 and up are races.
Level generate_course(int number);

// How long the careful autopilot's plan takes from the start to the finish, without waits
// at the blocks: the yardstick the generator lays each course's length by.
float estimated_time(const Level& level);
// The time on the difficulty curve that level `number` is laid out for, in that yardstick.
float target_time(int number);

// What a course amounts to, for the generator's report, the maps and the tests.
struct CourseSummary {
  float length = 0.0f;    // metres of road
  int bends = 0;          // turns of more than 25 degrees
  int hairpins = 0;       // turns of more than 140 degrees
  float climb = 0.0f;     // highest minus lowest road point
  int hazards = 0;        // places to get past: block pairs and zone stretches (one per checkpoint), gliders, drops
  int obstacles = 0, reset_zones = 0, deadly_zones = 0;
  int hazard_kinds = 0;   // distinct kinds: sliding block, gliding block, water, mud, drop
  float estimated_time = 0.0f;  // see estimated_time()
};
CourseSummary summarize(const Level& level);
// One line: "Level7 "Harbour Lights" city dusk: 1421 m, 9 bends, ...".
std::string summary_line(const Level& level, const CourseSummary& summary);

}  // namespace levels
