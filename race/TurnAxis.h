#pragma once
// The turn axis of a driving controller (the race's and the tutorial's): -1 while the left
// arrow is held, +1 for the right one, 0 otherwise. The arrow buttons write it; the
// controller steers by it while it is not 0 and by the tilt otherwise.
namespace quendal {

struct TurnAxis {
  float GetTurnInput = 0.0f;
  virtual ~TurnAxis() = default;
};

}  // namespace quendal
