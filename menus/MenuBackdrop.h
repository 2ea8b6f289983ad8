#pragma once
// The 3D scenery behind the front-end screens: the sky and light, a ground with low hills,
// podiums with display cars on turntables, a winding road, and the camera.
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"

namespace quendal::backdrop {

// Sky preset, fog, ambient and sun for a menu scene.
void set_sky(engine::Engine& e, const std::string& preset, glm::vec4 fog, float fog_density);

// A ground plane with a ring of soft hills around the middle.
engine::GameObject& make_ground(engine::World& world, glm::vec4 grass, glm::vec4 hills);

// A round paved plaza of `radius` at `centre`, edged with a kerb, for podiums to stand on.
engine::GameObject& make_plaza(engine::World& world, glm::vec3 centre, float radius);

// A podium at `position`: a dark base, a lit rim and a turntable on top that turns at
// `degrees_per_second` and carries display car `car_index` (0 to 3; none for -1).
// Returns the turntable.
engine::GameObject& make_podium(engine::World& world, const std::string& name, glm::vec3 position,
                                int car_index, float degrees_per_second, float start_yaw_degrees);

// The display model of car `index` (body, lights and wheels, no physics), standing on
// the ground at the origin of the returned object.
engine::GameObject& make_display_car(engine::World& world, int index, glm::vec3 position, glm::quat rotation);

// A road ribbon winding away from `start` towards +z.
engine::GameObject& make_road(engine::World& world, glm::vec3 start);

// The game's name across the top of the screen, over the 3D view and under the GUI,
// shown on the main menu's title and credits pages.
engine::GameObject& make_title(engine::World& world, engine::Engine& e, const std::string& text);

// A camera at `position` looking at `target`.
engine::GameObject& make_camera(engine::World& world, const std::string& name, glm::vec3 position,
                                glm::vec3 target, float fov_degrees = 55.0f);

// The rotation that looks from `from` towards `to` (forward +z, up kept near +y).
glm::quat look_rotation(glm::vec3 from, glm::vec3 to);

}  // namespace quendal::backdrop
