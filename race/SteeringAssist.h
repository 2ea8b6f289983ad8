#pragma once
// The beginner's steering help: it keeps the car on the road through the bends while the
// player's own steering picks where on the road to drive.
//
// Each step it looks a little way ahead along the course's line (the centre line, moved
// to the clean side of mud across the road; race/level/CourseLine.h), further the faster
// the car goes, and works out the wheel angle that brings the car onto it there,
// the way a driver's eyes lead the hands. The player's steering moves that point across
// the road (full lock to the right aims a couple of metres inside the right edge), so
// steering still chooses the line, and a share of the player's own value stays in what
// the car gets, so the wheel still answers the hand. When the player steers clearly
// against the help (hard to the left while the help turns right), the player's steering
// wins, by degrees: the help lets go over a short range of opposition rather than in one
// jump. It never asks for more than the car's lock: its value is the wheel angle over
// the lock at the car's speed, held to -1..1 like every steering value.
//
// Below walking pace and when rolling backwards the help fades out: pulling away,
// reversing and turning on the spot are the player's alone.
//
// Everything here is plain arithmetic on the car's state and the line, step by step, so
// the same input gives the same race (the replays and ghosts rely on it).
#include <glm/vec3.hpp>

namespace levels {
class CourseLine;
}

namespace quendal {

class SteeringAssist {
 public:
  // Look-ahead: kLookBase + kLookPerSpeed x speed metres, within kLookMin..kLookMax.
  static constexpr float kLookBase = 4.5f;
  static constexpr float kLookPerSpeed = 0.85f;  // seconds
  static constexpr float kLookMin = 7.0f, kLookMax = 28.0f;
  // The line, moved by the player's steering, keeps this far inside the road's edge (a
  // car is 2 m wide).
  static constexpr float kEdgeMargin = 2.2f;
  // The share of the player's own steering in what the car gets while the two agree.
  static constexpr float kPlayerShare = 0.25f;
  // A help value of kClearTurn or more counts as a clear turn one way. Opposition is the
  // player's steering the other way, scaled by how clear the help's turn is; from
  // kAgainstFrom the player starts to take over, at kAgainstFull the steering is theirs.
  static constexpr float kClearTurn = 0.15f;
  static constexpr float kAgainstFrom = 0.45f, kAgainstFull = 0.75f;
  // The help fades in between these forward speeds, m/s.
  static constexpr float kSpeedFrom = 0.5f, kSpeedFull = 2.5f;
  // A car this far from where the line was last found (metres off the road, or put back
  // elsewhere) is looked for along the whole line again.
  static constexpr float kLostLateral = 25.0f, kLostHeight = 15.0f;

  struct Car {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    float speed = 0.0f;      // signed, along forward, m/s
    float max_steer = 0.6f;  // the wheel angle of full lock at this speed, rad
    float wheelbase = 2.6f;  // m
  };

  // The steering the car gets, -1..1, from the player's `player` (-1..1).
  float steer(const levels::CourseLine& line, const Car& car, float player);

  // The last step's read-outs: the player's steering it was given, what the help alone
  // asked, and how much of the result was the player's (1: all the player's).
  float player_value() const { return player_; }
  float help_value() const { return help_; }
  float player_share() const { return share_; }
  // A car put somewhere else: the line is looked for anew at the next step.
  void reset() { hint_ = -1; }

 private:
  int hint_ = -1;  // the line's sample near the car, from the last step
  float player_ = 0.0f;
  float help_ = 0.0f;
  float share_ = 1.0f;
};

}  // namespace quendal
