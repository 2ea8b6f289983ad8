#pragma once
// What the ground under a tyre is made of. The level builder stamps a kind on every
// collider (Collider::surface) or, for the ground and the road, on every triangle of their
// meshes; the car reads it from each wheel's ray and takes the kind's grip and rolling
// resistance from the table below, and the dust, spray and tyre sounds follow it too.
//
// The numbers are the stored values: a collider's surface is the kind's number. Ground
// that carries no kind reads 0, asphalt.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vehicle {

enum class Surface : uint8_t {
  asphalt = 0,
  kerb = 1,
  grass = 2,
  gravel = 3,
  sand = 4,
  mud = 5,
  snow = 6,
  water = 7,  // shallow water a car can drive through
};
inline constexpr int kSurfaceCount = 8;

// What kicks up behind a wheel that rolls or slides on the surface.
enum class Spray : uint8_t { none, dust, dirt, snow, water };

struct SurfaceTraits {
  const char* name;
  float grip;     // scales the tyres' friction (asphalt 1)
  float rolling;  // rolling resistance on top of the tyre's own, share of the wheel's load
  float wading;   // drag that grows with speed, share of the load per m/s (soft ground)
  float churn;    // drag that grows with the square of speed, share of the load per (m/s)^2:
                  // soft ground thrown up and bumps taken faster; it caps a car's speed there
  Spray spray;
  float spray_color[3];  // what the dust or spray looks like
};

// The table, by Surface number.
const SurfaceTraits& surface_traits(Surface s);
// A stored surface number: out of range reads as asphalt.
Surface surface_from_number(int n);
// "asphalt", "kerb", "grass", "gravel", "sand", "mud", "snow", "water"; others: nothing.
std::optional<Surface> surface_from_name(std::string_view name);
const char* surface_name(Surface s);

}  // namespace vehicle
