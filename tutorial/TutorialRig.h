#pragma once
// The objects of the tutorial scene, whatever its course: "Main" with the tutorial
// controller, "HowToPlayTimer" (the clock), the driving buttons ("Accelerator" with the
// tutorial pedal, "BrakeButton" tagged "BrakeMe", the two arrows, the camera button),
// "AudioHandlerV" with the tutorial music and, when asked, "LightRain"; and the course's
// own pieces: the finish "GameComplete", the ordered checkpoint gates and the guide arrow
// bouncing over the next gate.
//
//   tutorial::TutorialCourse course;
//   course.checkpoints = {...};            // in the order they are to be passed
//   course.finish = {finish_position, finish_rotation};
//   tutorial::add_tutorial_rig(engine, settings);
//   tutorial::add_tutorial_course(engine, course);
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/world.h"
#include "race/Placement.h"
#include "race/RaceRig.h"

namespace engine {
class Engine;
}

namespace tutorial {

// The start, sky, fog and light, rain, cars and camera rig: the race's settings.
using TutorialRigSettings = quendal::RaceRigSettings;

struct TutorialRigObjects {
  engine::GameObject* main = nullptr;
  engine::GameObject* timer = nullptr;
  engine::GameObject* accelerator = nullptr;
  engine::GameObject* brake = nullptr;
  engine::GameObject* camera_button = nullptr;
  engine::GameObject* music = nullptr;
  engine::GameObject* rain = nullptr;
};

TutorialRigObjects add_tutorial_rig(engine::Engine& engine, const TutorialRigSettings& settings);

// One gate across the road: a trigger as wide as `width` with a post on each side and a
// banner over it.
struct Gate {
  quendal::Placement placement;  // on the road's centre, facing the driving direction
  float width = 16.0f;
};

struct TutorialCourse {
  std::vector<Gate> checkpoints;  // in order: the first is counted first
  quendal::Placement finish;
  glm::vec3 finish_size{20.0f, 6.0f, 3.0f};
};

struct TutorialCourseObjects {
  engine::GameObject* finish = nullptr;
  std::vector<engine::GameObject*> checkpoints;
  engine::GameObject* arrow = nullptr;
};

TutorialCourseObjects add_tutorial_course(engine::Engine& engine, const TutorialCourse& course);

// The name of checkpoint `index`: "Checkpoint" + index.
std::string checkpoint_name(size_t index);

}  // namespace tutorial
