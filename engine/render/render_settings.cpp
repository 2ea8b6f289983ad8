/*
 * Looks up named skies in a fixed table and copies them into the settings, clamps the quality
 * level and tells listeners when it changes, and registers the settings as an engine service.
 */
#include "engine/render/render_settings.h"

#include "engine/core/engine.h"
#include "engine/render/quality_level.h"

namespace engine {
namespace {

struct NamedSky {
  const char* name;
  SkyGradient sky;
};

const std::vector<NamedSky>& presets() {
  // Built on the first call and kept until exit, so the pointers sky_preset hands out stay valid.
  static const std::vector<NamedSky> list = {
      {"Day", {{0.26f, 0.48f, 0.82f, 1}, {0.74f, 0.84f, 0.93f, 1}, {0.46f, 0.50f, 0.50f, 1}, 0.035f, 0.35f, 0.32f, 1.0f}},
      {"Morning", {{0.36f, 0.52f, 0.78f, 1}, {0.96f, 0.80f, 0.66f, 1}, {0.52f, 0.47f, 0.44f, 1}, 0.045f, 0.6f, 0.4f, 1.0f}},
      {"Evening", {{0.20f, 0.24f, 0.48f, 1}, {0.98f, 0.58f, 0.34f, 1}, {0.38f, 0.30f, 0.30f, 1}, 0.05f, 0.8f, 0.45f, 1.1f}},
      {"Overcast", {{0.50f, 0.55f, 0.60f, 1}, {0.74f, 0.76f, 0.78f, 1}, {0.45f, 0.46f, 0.46f, 1}, 0.0f, 0.1f, 0.8f, 0.8f}},
      {"Night", {{0.02f, 0.03f, 0.08f, 1}, {0.10f, 0.13f, 0.22f, 1}, {0.05f, 0.05f, 0.07f, 1}, 0.02f, 0.15f, 0.25f, 0.9f}},
  };
  return list;
}

}  // namespace

const SkyGradient* sky_preset(const std::string& name) {
  for (const NamedSky& p : presets())
    if (name == p.name) return &p.sky;
  return nullptr;
}

std::vector<std::string> sky_preset_names() {
  std::vector<std::string> names;
  for (const NamedSky& p : presets()) names.emplace_back(p.name);
  return names;
}

bool RenderSettings::set_sky_material(const std::string& name) {
  const SkyGradient* preset = sky_preset(name);
  if (!preset) return false;
  // A copy, so later edits to this sky leave the preset as it was.
  sky = *preset;
  sky_material = name;
  return true;
}

void RenderSettings::set_quality_level(int index) {
  int clamped = clamp_quality_level(index);
  bool changed = clamped != quality_level;
  // Stored before the callbacks run, so they read the new level. With five levels, 7 becomes 4; if
  // it was already 4, no callback runs.
  quality_level = clamped;
  if (changed)
    for (auto& f : on_quality_changed) f(clamped);
}

void RenderSettings::attach(Engine& engine) { engine.services.put<RenderSettings>(this); }

void RenderSettings::detach(Engine& engine) {
  // Another instance registered since attach stays in place.
  if (engine.services.get<RenderSettings>() == this) engine.services.remove<RenderSettings>();
}

}  // namespace engine
