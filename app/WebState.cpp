#include "app/WebState.h"

#include <cmath>
#include <string>
#include <variant>

#include <epoxy/gl.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/prefs/pref_store.h"
#include "vehicle/car_controller.h"

namespace quendal::web {

namespace {
Game* watched = nullptr;

const char* tilt_state_name(engine::accelerometer::State s) {
  switch (s) {
    case engine::accelerometer::State::working: return "ok";
    case engine::accelerometer::State::refused: return "refused";
    case engine::accelerometer::State::missing: return "missing";
    default: return "waiting";
  }
}
}  // namespace

void watch(Game& game) { watched = &game; }

std::string state_json(Game& game) {
  engine::Engine& e = game.engine();
  nlohmann::json out;
  out["scene"] = e.scenes.current();
  out["game_time"] = e.clock.time_exact();
  out["time_rate"] = e.clock.time_rate();
  out["paused"] = e.clock.time_rate() == 0.0f;
  out["frames"] = game.frames_run();
  if (engine::GameObject* car = e.world.find_with_tag("Player")) {
    const glm::vec3 p = car->transform().position();
    const glm::vec3 forward = car->transform().forward();
    nlohmann::json c;
    c["x"] = p.x;
    c["y"] = p.y;
    c["z"] = p.z;
    c["yaw_deg"] = std::atan2(forward.x, forward.z) * 180.0 / 3.14159265358979;
    if (auto* controller = car->get<vehicle::CarController>()) c["speed"] = controller->speed();
    out["car"] = c;
  }
  if (auto* renderer = e.services.get<engine::Renderer>()) {
    // The last frame's 3D view, and the first GL error flagged since the last look (read
    // only when the page asks: a frame never waits for it).
    const engine::Renderer::Stats& s = renderer->last_stats();
    out["render"] = {{"drawn", s.drawn}, {"instanced_draws", s.instanced_draws}, {"instances", s.instances},
                     {"quality", renderer->applied_quality_level()}, {"gl_error", static_cast<int>(glGetError())}};
  }
  if (auto* prefs = e.services.get<engine::PrefStore>()) {
    nlohmann::json p = nlohmann::json::object();
    for (const auto& entry : prefs->values())
      std::visit([&p, &entry](auto v) { p[entry.first] = v; }, entry.second);
    out["prefs"] = p;
  }
  if (auto* input = e.services.get<engine::Input>()) {
    const glm::vec3 a = input->acceleration();
    out["tilt"] = {{"x", a.x}, {"y", a.y}, {"z", a.z}, {"state", tilt_state_name(input->tilt_state())}};
  }
  // The buttons of the last pass, where a finger finds them: each caption with its
  // rectangle as fractions of the screen from the top left (tests tap them by name).
  if (auto* gui = e.services.get<engine::Gui>(); gui && gui->screen_width() > 0 && gui->screen_height() > 0) {
    const float w = static_cast<float>(gui->screen_width()), h = static_cast<float>(gui->screen_height());
    nlohmann::json buttons = nlohmann::json::array();
    for (const engine::Gui::ControlRecord& c : gui->drawn_controls()) {
      if (c.text.empty()) continue;
      buttons.push_back({{"text", c.text}, {"x", c.rect.x / w}, {"y", c.rect.y / h}, {"w", c.rect.width / w},
                         {"h", c.rect.height / h}});
    }
    out["buttons"] = buttons;
  }
  return out.dump();
}

}  // namespace quendal::web

// Asked by the page; the text stays valid until the next call.
extern "C" const char* quendal_state_json() {
  static std::string text;
  text = quendal::web::watched ? quendal::web::state_json(*quendal::web::watched) : std::string("{}");
  return text.c_str();
}
