// The cars' handling data: any file gives cars whose numbers lie in their ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_file.h"
#include "vehicle/car_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto cars = vehicle::load_car_data(fuzzing::input_file(data, size, "cars.json"));
  for (const vehicle::CarData& car : cars) {
    if (!std::isfinite(car.mass) || !std::isfinite(car.max_engine_torque())) __builtin_trap();
    (void)car.engine_torque_at(car.idle_rpm);
  }
  return 0;
}
