#pragma once
// A named input axis in -1..1 fed by a negative and a positive key group and an analogue
// stick. Keys do not jump the value: it moves toward the pressed side at `sensitivity`
// units per second and falls back to 0 at `gravity` units per second once released;
// pressing the opposite side snaps through 0 first, so a change of direction is
// immediate. A stick outside its dead zone is read as it stands and wins when it is
// pushed further than the keys.

namespace engine {

struct VirtualAxis {
  float sensitivity = 3.0f;
  float gravity = 3.0f;
  float dead_zone = 0.15f;

  // Advances by one frame. `negative` / `positive`: whether a key of that side is held.
  void update(bool negative, bool positive, float stick, float frame_seconds);

  float value() const { return value_; }
  // -1, 0 or 1 from the keys, or the stick's own value, without smoothing.
  float raw() const { return raw_; }
  void reset() { value_ = raw_ = key_value_ = 0.0f; }

 private:
  float key_value_ = 0.0f;
  float value_ = 0.0f;
  float raw_ = 0.0f;
};

}  // namespace engine
