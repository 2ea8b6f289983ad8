// A phone's browser: the page turns the browser's orientation events into gravity in the
// axes of the phone held in landscape, either way round (web/shell/pre.js), and keeps the
// latest; the game reads it at the start of each frame.
#include "engine/input/accelerometer.h"

extern "C" {
int quendal_tilt_read(float* xyz);  // 1 with a reading newer than the last one read
int quendal_tilt_state();           // 0 waiting, 1 working, 2 refused, 3 missing
}

namespace engine::accelerometer {

namespace {
int sensor_token = 0;  // the page's one sensor
}

void* open() { return &sensor_token; }

bool read(void* sensor, glm::vec3& acceleration) {
  float xyz[3] = {0.0f, 0.0f, -1.0f};
  if (!sensor || quendal_tilt_read(xyz) == 0) return false;
  acceleration = {xyz[0], xyz[1], xyz[2]};
  return true;
}

void close(void*) {}

State state(void* sensor) {
  if (!sensor) return State::missing;
  switch (quendal_tilt_state()) {
    case 1: return State::working;
    case 2: return State::refused;
    case 3: return State::missing;
    default: return State::waiting;
  }
}

}  // namespace engine::accelerometer
