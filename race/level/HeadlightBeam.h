#pragma once
// The car's headlights on the road after dark: a soft see-through patch of light on the
// ground ahead of the car, following it. Found by the car's tag once it exists.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace levels {

class HeadlightBeam : public engine::Component {
 public:
  float reach = 26.0f;  // metres ahead of the car the light fades out
  float spread = 9.0f;  // width at the far end
  float ride_height = 0.4f;  // from the car's origin down to the road

  void on_start() override;
  void late_update() override;

 private:
  engine::ObjectRef car_;
};

}  // namespace levels
