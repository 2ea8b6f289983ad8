#pragma once
// The device's accelerometer, where the platform has one (Android; a phone's browser, from
// its orientation events). Elsewhere opening gives nothing and tilt comes from the
// keyboard, the gamepad or scripts.
#include <glm/vec3.hpp>

namespace engine::accelerometer {

void* open();
// The latest reading in units of g, in the axes of a phone held in landscape (x to the
// right of the screen, y up the screen, z out of the screen toward the back: a phone
// lying face up reads (0, 0, -1)). False when there is no new reading.
bool read(void* sensor, glm::vec3& acceleration);
void close(void* sensor);

// Whether tilt reaches the game: a browser reports its tilt only once the player allowed
// it (or never, on a device without the sensor).
enum class State {
  waiting,  // may come: no reading yet
  working,  // readings arrive
  refused,  // the player (or the browser) said no
  missing,  // this device has none
};
State state(void* sensor);

}  // namespace engine::accelerometer
