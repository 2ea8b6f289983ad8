/*
 * Builds the tutorial's objects in the engine's world. add_tutorial_rig() makes the controller,
 * the clock, the buttons, the music and the rain; add_tutorial_course() makes the finish, the
 * gates and the guide arrow. Several parts find each other by object name when they start, so
 * names such as "Main", "Accelerator", "HowToPlayTimer" and "GameComplete" must stay the same here
 * and in those look-ups. The structs returned hold plain pointers to objects created in the world.
 */
#include "tutorial/TutorialRig.h"

#include "audio/GameAudioObjects.h"
#include "audio/GameClips.h"
#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "engine/overlay/pictures.h"
#include "engine/overlay/screen_image.h"
#include "engine/overlay/screen_text.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "menus/Arrow.h"
#include "menus/Rotator.h"
#include "race/PauseButton.h"
#include "race/RaceRig.h"
#include "race/level/LookMask.h"
#include "race/level/PatternMeshes.h"
#include "tutorial/AcceleratorH.h"
#include "tutorial/CameraH.h"
#include "tutorial/HowToPlayCounter.h"
#include "tutorial/HowToPlayGameComplete.h"
#include "tutorial/HowToPlayGui.h"
#include "tutorial/HowToPlayTimer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace tutorial {

namespace pictures = engine::pictures;

namespace {

engine::GameObject& add_controller(engine::Engine& engine, const TutorialRigSettings& settings) {
  engine::GameObject& main = engine.world.create("Main");
  quendal::set_up_driving_gui(main.add<quendal::HowToPlayGui>(), engine, settings);
  return main;
}

// Two posts and a banner over the road, in the gate's own frame (x across, y up). The
// posts are striped round in the gate's colour and white; the banner of one gate carries
// chevrons and of the next level bands, so the next gate stands out from the one after it
// by its pattern as well as by its colour.
std::shared_ptr<const engine::MeshData> gate_mesh(float width, glm::vec4 color, bool chevrons) {
  engine::MeshData mesh;
  const float half = width * 0.5f;
  const glm::vec4 white{0.95f, 0.95f, 0.92f, 1.0f};
  const engine::MeshData post = levels::pattern_box({0.35f, 4.6f, 0.35f}, 0.175f, levels::diagonal_stripes(color, white, 1));
  // The post is centred on its own origin, so lifting it by 2.3, half its height of 4.6, stands
  // its foot at the gate's ground level.
  engine::append(mesh, post, glm::translate(glm::mat4(1.0f), {-half, 2.3f, 0.0f}));
  engine::append(mesh, post, glm::translate(glm::mat4(1.0f), {half, 2.3f, 0.0f}));
  const levels::Pattern banner = chevrons ? levels::chevrons(color, white, 2) : levels::bands(color, white, 1);
  // The extra 0.35 is the thickness of one post: the banner ends flush with the outer faces of
  // both. Centred at 4.5 and 0.9 high, it spans 4.05 to 4.95.
  engine::append(mesh, levels::pattern_box({width + 0.35f, 0.9f, 0.15f}, 0.15f, banner),
                 glm::translate(glm::mat4(1.0f), {0.0f, 4.5f, 0.0f}));
  // A chequered strip under the banner so the gate reads from afar.
  const float step = width / 8.0f;
  // Eight cells fill the span from post centre to post centre. With a width of 8 each is 1 wide,
  // with centres from -3.5 to 3.5, and the first is dark. Their top edge, 3.9 + 0.15 = 4.05, meets
  // the underside of the banner.
  for (int i = 0; i < 8; ++i)
    engine::append(mesh, engine::make_box({step, 0.3f, 0.17f}, i % 2 ? white : glm::vec4{0.1f, 0.1f, 0.1f, 1.0f}),
                   glm::translate(glm::mat4(1.0f), {-half + step * (static_cast<float>(i) + 0.5f), 3.9f, 0.0f}));
  return std::make_shared<const engine::MeshData>(std::move(mesh));
}

// A downward arrow: a shaft over a diamond head.
std::shared_ptr<const engine::MeshData> guide_arrow_mesh() {
  engine::MeshData mesh;
  const glm::vec4 color{1.0f, 0.78f, 0.1f, 1.0f};
  engine::append(mesh, engine::make_box({0.5f, 1.6f, 0.5f}, color),
                 glm::translate(glm::mat4(1.0f), {0.0f, 1.1f, 0.0f}));
  // A square turned by 45 degrees points a corner down. Half the diagonal of 1.1 is about 0.78, so
  // the tip lies that far below the object's origin. The shaft starts at 1.1 - 0.8 = 0.3, inside
  // the head, which leaves no gap between them.
  glm::mat4 head = glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), {0.0f, 0.0f, 1.0f});
  engine::append(mesh, engine::make_box({1.1f, 1.1f, 0.5f}, color), head);
  return std::make_shared<const engine::MeshData>(std::move(mesh));
}

}  // namespace

// Numbered from 0 like `mycount`, so the first gate is "Checkpoint0".
std::string checkpoint_name(size_t index) { return "Checkpoint" + std::to_string(index); }

TutorialRigObjects add_tutorial_rig(engine::Engine& engine, const TutorialRigSettings& settings) {
  engine::World& world = engine.world;
  TutorialRigObjects rig;
  rig.main = &add_controller(engine, settings);

  rig.timer = &world.create("HowToPlayTimer");
  // The clock writes to a ScreenText tied to its own object, so both components go on the same
  // one.
  rig.timer->add<engine::ScreenText>();
  rig.timer->add<quendal::HowToPlayTimer>().fontRetina = engine::Font::bold();

  engine::GameObject& accelerator = world.create("Accelerator");
  quendal::add_button_picture(accelerator, pictures::pedal(false), true);
  auto& pedal = accelerator.add<quendal::AcceleratorH>();
  pedal.MainMenuTexture = pictures::pedal(false);
  pedal.MainMenuTextureDown = pictures::pedal(true);
  rig.accelerator = &accelerator;

  rig.brake = &quendal::add_brake_button(world);
  quendal::add_arrow_buttons(world);

  engine::GameObject& camera = world.create("CameraButton");
  quendal::add_button_picture(camera, pictures::camera_icon(), true);
  camera.add<quendal::CameraH>().D = clips::CameraClick();
  rig.camera_button = &camera;

  world.create("PauseButton").add<quendal::PauseButton>();

  rig.music = &game_audio::make_race_music(world, true);
  // `rig.rain` is assigned only when the settings ask for rain; code that uses it has to allow for
  // a dry level.
  if (settings.rain) {
    rig.rain = &game_audio::make_light_rain(world, settings.rain_position);
    rig.rain->add<quendal::Rotator>();
  }
  return rig;
}

TutorialCourseObjects add_tutorial_course(engine::Engine& engine, const TutorialCourse& course) {
  engine::World& world = engine.world;
  TutorialCourseObjects out;

  engine::GameObject& finish =
      world.create("GameComplete", course.finish.position, course.finish.rotation);
  // The box has to be a trigger: the tutorial ends in the finish's on_trigger_enter(), and a solid
  // box would stand in the car's way.
  finish.add<engine::Collider>().set_box(course.finish_size).is_trigger = true;
  finish.add<quendal::HowToPlayGameComplete>().D = clips::FinishJingle();
  out.finish = &finish;

  // Gates alternate two colours so the next one stands out from the one after it.
  const glm::vec4 colors[2] = {{0.1f, 0.75f, 0.95f, 1.0f}, {0.95f, 0.35f, 0.75f, 1.0f}};
  for (size_t i = 0; i < course.checkpoints.size(); ++i) {
    const Gate& gate = course.checkpoints[i];
    engine::GameObject& o = world.create(checkpoint_name(i), gate.placement.position, gate.placement.rotation);
    // The box is raised by half its height, so it reaches from the ground to 6, above the banner.
    // It is as wide as the gate and 2 deep along the road.
    o.add<engine::Collider>().set_box({gate.width, 6.0f, 2.0f}, {0.0f, 3.0f, 0.0f}).is_trigger = true;
    // The vector's order becomes the order of passing. A gate counts once the finish's counter has
    // reached its number: with two counted, gate 2 counts, while gate 3 stays and brings up the
    // missed-gate message. Numbers must run from 0 without gaps, or the later gates could not be
    // counted.
    o.add<quendal::HowToPlayCounter>().mycount = static_cast<int>(i);
    auto& look = o.add<engine::MeshRenderer>();
    look.mesh = gate_mesh(gate.width, colors[i % 2], i % 2 == 0);
    look.unlit = true;
    look.mask = levels::mask_of(levels::LookMask::checkpoint);
    // HowToPlayCounter destroys its gate once it is counted, so these pointers must not be used
    // after that point in the drive.
    out.checkpoints.push_back(&o);
  }

  // The guide arrow hovers over the next gate, and over the finish once all are passed.
  const glm::vec3 first =
      course.checkpoints.empty() ? course.finish.position : course.checkpoints.front().placement.position;
  // The arrow starts 3.5 above the first gate's origin, or above the finish when the course has no
  // gates.
  engine::GameObject& arrow = world.create("GuideArrow", first + glm::vec3(0.0f, 3.5f, 0.0f));
  auto& arrow_look = arrow.add<engine::MeshRenderer>();
  arrow_look.mesh = guide_arrow_mesh();
  arrow_look.unlit = true;
  auto& guide = arrow.add<quendal::Arrow>();
  // The list follows the order of passing, with the finish last. It takes refs, not the plain
  // pointers, as gates vanish during the drive.
  for (engine::GameObject* c : out.checkpoints) guide.list.push_back(c->ref());
  guide.list.push_back(finish.ref());
  guide.Speed = 2.0f;
  guide.Distance = 1.5f;
  out.arrow = &arrow;
  return out;
}

}  // namespace tutorial
