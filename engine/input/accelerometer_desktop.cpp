#include "engine/input/accelerometer.h"

#ifdef __ANDROID__
#include <SDL.h>
#endif

namespace engine::accelerometer {

#ifdef __ANDROID__

void* open() {
  if (SDL_WasInit(SDL_INIT_SENSOR) == 0 && SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return nullptr;
  for (int i = 0; i < SDL_NumSensors(); ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) return SDL_SensorOpen(i);
  return nullptr;
}

bool read(void* sensor, glm::vec3& acceleration) {
  if (!sensor) return false;
  SDL_SensorUpdate();
  float v[3] = {0, 0, 0};
  if (SDL_SensorGetData(static_cast<SDL_Sensor*>(sensor), v, 3) != 0) return false;
  // Android reports the reaction to gravity in m/s^2 in the portrait axes of the device
  // (a phone face up reads +9.8 on z). The game holds it in landscape with the top of
  // the device to the left: screen right is the device's -y, screen up its +x. The game
  // wants gravity itself, the opposite of the reaction, so a right side tipped down reads
  // a positive x.
  const float g = SDL_STANDARD_GRAVITY;
  acceleration = {v[1] / g, -v[0] / g, -v[2] / g};
  return true;
}

void close(void* sensor) {
  if (sensor) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor));
}

State state(void* sensor) { return sensor ? State::working : State::missing; }

#else

void* open() { return nullptr; }
bool read(void*, glm::vec3&) { return false; }
void close(void*) {}
State state(void*) { return State::missing; }

#endif

}  // namespace engine::accelerometer
