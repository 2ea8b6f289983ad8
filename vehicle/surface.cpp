#include "vehicle/surface.h"

#include <array>

namespace vehicle {

namespace {

// Tuned so a car that runs off the road at 25 m/s and lifts off sheds speed about this
// fast on top of what it loses on asphalt (g x (rolling + wading x speed + churn x
// speed^2)): kerb 0.1, gravel 2.0, grass 2.7, snow 2.0, sand 5.0, mud 6.4, water 8.5 m/s^2;
// and so that with the throttle held no car passes 60 % of its top speed on the road on
// grass (on gravel about two thirds, on sand and mud well under half). The churn acts like
// air drag many times the car's own, so the cap holds for every car however strong.
// Grip decides how hard it can still brake, turn and pull away there.
constexpr std::array<SurfaceTraits, kSurfaceCount> kTraits{{
    {"asphalt", 1.00f, 0.000f, 0.000f, 0.0f, Spray::none, {0.40f, 0.40f, 0.40f}},
    {"kerb", 0.90f, 0.010f, 0.000f, 0.0f, Spray::none, {0.60f, 0.55f, 0.50f}},
    {"grass", 0.65f, 0.060f, 0.004f, 1.8e-4f, Spray::dirt, {0.33f, 0.40f, 0.20f}},
    {"gravel", 0.70f, 0.040f, 0.003f, 1.4e-4f, Spray::dust, {0.62f, 0.57f, 0.48f}},
    {"sand", 0.55f, 0.120f, 0.008f, 3.0e-4f, Spray::dust, {0.86f, 0.76f, 0.55f}},
    {"mud", 0.40f, 0.150f, 0.010f, 4.0e-4f, Spray::dirt, {0.32f, 0.22f, 0.12f}},
    {"snow", 0.35f, 0.030f, 0.003f, 1.5e-4f, Spray::snow, {0.95f, 0.96f, 1.00f}},
    {"water", 0.50f, 0.050f, 0.020f, 5.0e-4f, Spray::water, {0.75f, 0.85f, 0.95f}},
}};

}  // namespace

const SurfaceTraits& surface_traits(Surface s) {
  return kTraits[size_t(s) < kTraits.size() ? size_t(s) : 0];
}

Surface surface_from_number(int n) {
  return n >= 0 && n < kSurfaceCount ? Surface(n) : Surface::asphalt;
}

std::optional<Surface> surface_from_name(std::string_view name) {
  for (int i = 0; i < kSurfaceCount; ++i)
    if (name == kTraits[size_t(i)].name) return Surface(i);
  return std::nullopt;
}

const char* surface_name(Surface s) {
  return surface_traits(s).name;
}

}  // namespace vehicle
