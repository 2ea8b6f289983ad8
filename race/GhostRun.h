#pragma once
// A run kept to race against: the car's placement and its wheels' steering and roll at
// every physics step from the start of the race clock, the car it was driven with and the
// race time it finished in. Stored in the data folder as ghosts/LevelN.ghost, packed to a
// few kilobytes (positions within a centimetre on each axis, rotations within about a
// fifth of a degree, wheel angles within half a degree, each step kept as its change from
// a steady motion, then deflated), and checked when read back: a file that is not whole
// reads as nothing. Files of the first layout, which kept only the placement, still read
// (their wheels are worked out from the path, see derive_wheels).
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace quendal {

struct GhostPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float steer = 0.0f;           // the front wheels' steering angle, rad, + to the right
  std::array<float, 4> roll{};  // each wheel's turn about its axle, rad (the car's wheel order)
};

struct GhostRun {
  static constexpr float kStepSeconds = 0.02f;  // one pose per physics step
  static constexpr size_t kMaxPoses = 200000;   // a bit over an hour

  int car = 0;          // the car number it was driven with
  float time = 0.0f;    // the race time it finished in, seconds
  bool wheels = true;   // false for a run read from a file that kept only the placement
  std::vector<GhostPose> poses;

  // For a run read without its wheels: each wheel rolls by the distance the car went
  // along its heading, and the front ones steer into the bend it drove (the lock a car of
  // this wheelbase needs for that turn, eased a little, within `max_steer` radians), so an
  // older ghost still looks driven.
  void derive_wheels(float wheel_radius, float wheelbase, float max_steer);

  // The packed form, and back. `unpack` names the first fault it meets in `error`.
  std::string pack() const;
  static std::optional<GhostRun> unpack(std::string_view bytes, std::string& error);

  // The file of a level scene's ghost in the data folder `data_dir`.
  static std::filesystem::path file_for(const std::filesystem::path& data_dir,
                                        const std::string& scene);
  // Reads a stored ghost: nothing when there is none; nothing and one log line when the
  // file cannot be read or is not a whole ghost.
  static std::optional<GhostRun> load(const std::filesystem::path& file);
  // Writes it in one piece (the old file stays whole if that fails; one log line says so).
  bool save(const std::filesystem::path& file) const;
};

}  // namespace quendal
