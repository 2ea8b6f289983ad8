#pragma once
// What a scene sets about the look of its 3D view: fog, sky, ambient light, the sun, and
// the graphics quality level. A service that exists headless too, so scenes and the game
// can set it without a window.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Engine;

// A sky dome: a gradient from the horizon to the top with a soft sun disc.
struct SkyGradient {
  glm::vec4 top{0.26f, 0.48f, 0.82f, 1.0f};
  glm::vec4 horizon{0.74f, 0.84f, 0.93f, 1.0f};
  glm::vec4 ground{0.46f, 0.50f, 0.50f, 1.0f};  // below the horizon (seen from hills)
  float sun_size = 0.035f;                       // angular radius of the disc, radians
  float sun_glow = 0.35f;                        // strength of the halo around it
  float clouds = 0.35f;                          // share of the sky the clouds cover, 0 to 1
  float ridge = 1.0f;                            // height of the far hills on the horizon (1: a few degrees)
};

// The named sky materials a level can ask for: "Day", "Morning", "Evening", "Overcast",
// "Night". Unknown names give nullptr.
const SkyGradient* sky_preset(const std::string& name);
std::vector<std::string> sky_preset_names();

struct RenderSettings {
  bool fog_enabled = true;
  glm::vec4 fog_color{0.72f, 0.80f, 0.88f, 1.0f};
  float fog_density = 0.004f;  // exponential squared: factor = exp(-(density * distance)^2)

  glm::vec4 ambient{0.42f, 0.45f, 0.50f, 1.0f};
  // Direction the sunlight travels (from the sun towards the ground).
  glm::vec3 sun_direction{-0.45f, -0.75f, 0.48f};
  glm::vec4 sun_color{1.0f, 0.95f, 0.85f, 1.0f};
  float sun_intensity = 1.0f;

  SkyGradient sky;
  // Sets the sky from a named preset; returns false (and keeps the sky) for unknown names.
  bool set_sky_material(const std::string& name);
  std::string sky_material;  // the last preset name set, empty for a custom gradient

  // Index into quality_levels(). Set it with set_quality_level to have it clamped; the
  // renderer clamps and applies it (also a value written directly here) when it draws the
  // next frame, so a level replaced before any frame costs nothing.
  int quality_level = 2;
  void set_quality_level(int index);
  // Called with the new index whenever set_quality_level changes it.
  std::vector<std::function<void(int)>> on_quality_changed;

  void attach(Engine& engine);
  void detach(Engine& engine);
};

}  // namespace engine
