/*
 * Writes a car's state as CSV rows through one stdio stream, held from constructor to destructor.
 * start_race hands out the number that the caller passes back to record with its own clock. Rows
 * may sit in the stream's buffer until flush pushes them out and syncs the file.
 */
#include "vehicle/car_telemetry.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <unistd.h>

#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"
#include "vehicle/car_controller.h"

namespace vehicle {

CarTelemetry::CarTelemetry(const std::string& file) : out_(std::fopen(file.c_str(), "w")) {
  if (out_) std::fputs(header(), out_);
}

CarTelemetry::~CarTelemetry() {
  if (out_) std::fclose(out_);
}

// The column order must match the formats in record: 14 car values, then a surface and contact
// pair for each wheel.
const char* CarTelemetry::header() {
  return "race,time,x,y,z,heading,speed,steering,steer_angle,throttle,brake,handbrake,gear,rpm,"
         "fl_surface,fl_contact,fr_surface,fr_contact,rl_surface,rl_contact,rr_surface,rr_contact\n";
}

// Counts up before returning, so the first race is 1.
int CarTelemetry::start_race() {
  return ++races_;
}

void CarTelemetry::record(const CarController& car, int race, double time) {
  if (!out_) return;
  const engine::Transform& tr = car.object().transform();
  const glm::vec3 p = tr.position();
  const glm::vec3 f = tr.forward();
  // Compass heading of the nose in the ground plane: 0 along +z, 90 along +x.
  double heading = std::atan2(double(f.x), double(f.z)) * 180.0 / 3.14159265358979;
  // atan2 gives -180 to 180 degrees; a nose along -x comes out as -90 and is written as 270.
  if (heading < 0.0) heading += 360.0;
  const CarInputs& in = car.inputs();
  char line[512];
  int n = std::snprintf(line, sizeof line, "%d,%.2f,%.3f,%.3f,%.3f,%.2f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%d,%.0f", race,
                        time, double(p.x), double(p.y), double(p.z), heading, double(car.speed()), double(in.steering),
                        double(car.steer_angle()) * 180.0 / 3.14159265358979, double(in.throttle), double(in.brake),
                        double(in.handbrake), car.gear(), double(car.engine_rpm()));
  // snprintf returns the length it wanted, which can exceed the buffer, so n is checked before it
  // serves as an offset and in the size left.
  for (int i = 0; i < CarController::wheel_count && n > 0 && n < int(sizeof line); ++i) {
    const CarController::Wheel& w = car.wheel(i);
    n += std::snprintf(line + n, sizeof line - size_t(n), ",%s,%d", w.grounded ? surface_name(w.surface) : "air",
                       w.grounded ? 1 : 0);
  }
  std::fputs(line, out_);
  std::fputc('\n', out_);
}

// The first fault sticks: once error_ is set, later calls return false without trying again.
// EINVAL and ENOTSUP from fsync are not counted as faults, since some outputs, such as a pipe,
// cannot be synced.
bool CarTelemetry::flush() {
  if (!out_ || !error_.empty()) return error_.empty();
  // A full disk shows at a write, at the flush or at the sync: each is checked.
  if (std::fflush(out_) != 0 || std::ferror(out_))
    error_ = std::string("write: ") + std::strerror(errno ? errno : EIO);
  else if (::fsync(fileno(out_)) != 0 && errno != EINVAL && errno != ENOTSUP)
    error_ = std::string("flush: ") + std::strerror(errno);
  return error_.empty();
}

}  // namespace vehicle
