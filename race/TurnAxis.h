#pragma once
// The turn axis of a driving controller (the race's and the tutorial's): -1 while the left
// arrow is held, +1 for the right one, 0 otherwise. The arrow buttons write it; the
// controller steers by it while it is not 0 and by the tilt otherwise.
namespace quendal {

struct TurnAxis {
  float GetTurnInput = 0.0f;
  // A box (the pause box, the end of the race, a tutorial page) lies over the middle of
  // the screen, where the right arrow reaches up to: the arrows hide while it shows and a
  // finger on the box never steers. The controller sets it in its GUI pass.
  bool box_over_arrows = false;
  virtual ~TurnAxis() = default;
};

}  // namespace quendal
