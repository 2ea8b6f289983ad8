/*
 * Builds the objects of a race scene in the world it is given and hands back plain pointers to
 * them. add_race_rig runs the pieces in turn: the controller with its settings, the countdown, the
 * clock, the driving buttons, the sound and the ghost. The smaller functions can also be called
 * alone, and the ones taking a RaceRigObjects fill in just their own fields. prepare_race_rig
 * touches no world: it asks for the pictures and samples ahead of time, so that the scene later
 * finds them made.
 */
#include "race/RaceRig.h"

#include "audio/GameAudioObjects.h"
#include "audio/GameClips.h"
#include "engine/audio/engine_sound_voice.h"
#include "engine/core/engine.h"
#include "engine/core/parallel.h"
#include "engine/gui/gui.h"
#include "engine/overlay/pictures.h"
#include "engine/overlay/screen_image.h"
#include "engine/overlay/screen_text.h"
#include "engine/render/camera.h"
#include "menus/Rotator.h"
#include "race/Accelerator.h"
#include "race/Brakes.h"
#include "race/CameraPos.h"
#include "race/CameraRotation.h"
#include "race/LeftTurnA.h"
#include "race/GhostCar.h"
#include "race/OrvelGUI.h"
#include "race/PauseButton.h"
#include "race/RightTurnA.h"
#include "race/ShareGameStandIn.h"
#include "race/Starting.h"
#include "race/Timer.h"
#include "vehicle/car_data.h"
#include "vehicle/car_templates.h"

namespace quendal {

namespace pictures = engine::pictures;

// The list is a function-local static, built on the first call and kept until the program ends, so
// the returned reference stays valid from one scene to the next.
const std::vector<engine::ObjectTemplate>& race_cars() {
  static const std::vector<engine::ObjectTemplate> cars = vehicle::car_templates();
  return cars;
}

// Wraps the package's template in another one. The lambda holds its own copy of `rig`, because the
// local is gone by the time a race calls it. A rig without a camera gets the CameraRotation on its
// root object instead.
engine::ObjectTemplate race_camera_rig() {
  engine::ObjectTemplate rig = vehicle::camera_rig_template();
  return [rig](engine::World& world, const glm::vec3& position,
               const glm::quat& rotation) -> engine::GameObject& {
    engine::GameObject& o = rig(world, position, rotation);
    // The rig object follows the car; the camera on it is free to lean with the tilt.
    engine::Camera* camera = o.get_in_children<engine::Camera>();
    (camera ? camera->object() : o).add<CameraRotation>();
    return o;
  };
}

// Empty settings fall back to the shared cars and camera rig, while the start, sky and course line
// are assigned as they come, even when empty.
void set_up_driving_gui(DrivingGui& gui, engine::Engine& engine, const RaceRigSettings& settings) {
  gui.CarPosition = settings.car_start;
  gui.CarList = settings.cars.empty() ? race_cars() : settings.cars;
  gui.CameraRig = settings.camera_rig ? settings.camera_rig : race_camera_rig();
  gui.DA = clips::Click();
  gui.SkyMaterial = settings.sky_material;
  // The test is for presence, not for the value: a density of 0 that was set is applied, and an
  // unset one leaves what the controller already holds.
  if (settings.fog_color) gui.FogColor = *settings.fog_color;
  if (settings.fog_density) gui.FogDensity = *settings.fog_density;
  if (settings.ambient) gui.AmbientLight = *settings.ambient;
  gui.CourseLine = settings.course_line;
  // Without a Gui service both skins keep the values they had.
  if (auto* g = engine.services.get<engine::Gui>()) {
    gui.guiSkinNormal = g->load_skin("normal");
    gui.guiSkinRetina = g->load_skin("retina");
  }
}

engine::GameObject& add_race_controller(engine::Engine& engine, const RaceRigSettings& settings) {
  engine::GameObject& main = engine.world.create("Main");
  set_up_driving_gui(main.add<OrvelGUI>(), engine, settings);
  // The maker counts only if its function is set, since calling an empty std::function throws. It
  // runs after the controller is on "Main", so what it adds can find the controller there.
  if (auto* maker = engine.services.get<ShareComponentMaker>(); maker && maker->add)
    maker->add(main);
  else
    main.add<ShareGameStandIn>();
  return main;
}

engine::GameObject& add_race_countdown(engine::World& world) {
  engine::GameObject& o = world.create("StartTimer");
  // The text goes on before Starting, so the object already has it when that component is added.
  o.add<engine::ScreenText>();
  auto& countdown = o.add<Starting>();
  countdown.fontRetina = engine::Font::bold();
  countdown.GoSound = clips::StartHorn();
  return o;
}

engine::GameObject& add_race_clock(engine::World& world) {
  engine::GameObject& o = world.create("Timer");
  o.add<engine::ScreenText>();
  o.add<Timer>().fontRetina = engine::Font::bold();
  return o;
}

// `shown` sets only whether the picture is enabled; a hidden button is made pressable too.
engine::ScreenImage& add_button_picture(engine::GameObject& o, engine::PictureRef picture, bool shown) {
  auto& image = o.add<engine::ScreenImage>();
  image.picture = std::move(picture);
  image.enabled = shown;
  image.pressable = true;
  return image;
}

namespace {

// Arrow can be any component with the two picture fields set below. The object starts with the
// released picture, the same one the component gets as MainMenuTexture.
template <class Arrow>
engine::GameObject& arrow_button(engine::World& world, const char* name,
                                 pictures::Direction direction) {
  engine::GameObject& o = world.create(name);
  // Hidden and unplaced until the arrow scheme asks for it.
  add_button_picture(o, pictures::arrow(direction, false), false);
  auto& arrow = o.add<Arrow>();
  arrow.MainMenuTexture = pictures::arrow(direction, false);
  arrow.MainMenuTextureDown = pictures::arrow(direction, true);
  return o;
}

}  // namespace

engine::GameObject& add_brake_button(engine::World& world) {
  engine::GameObject& brake = world.create("BrakeButton");
  brake.set_tag("BrakeMe");
  add_button_picture(brake, pictures::brake_pedal(false), true);
  auto& brakes = brake.add<Brakes>();
  brakes.MainMenuTexture = pictures::brake_pedal(false);
  brakes.MainMenuTextureDown = pictures::brake_pedal(true);
  return brake;
}

ArrowButtons add_arrow_buttons(engine::World& world) {
  ArrowButtons arrows;
  arrows.left = &arrow_button<LeftTurnA>(world, "LeftTurn", pictures::Direction::left);
  arrows.right = &arrow_button<RightTurnA>(world, "RightTurn", pictures::Direction::right);
  return arrows;
}

// Fills the five button fields of `into` and leaves the others as they are.
void add_driving_buttons(engine::World& world, RaceRigObjects& into) {
  engine::GameObject& accelerator = world.create("Accelerator");
  add_button_picture(accelerator, pictures::pedal(false), true);
  auto& pedal = accelerator.add<Accelerator>();
  pedal.MainMenuTexture = pictures::pedal(false);
  pedal.MainMenuTextureDown = pictures::pedal(true);
  into.accelerator = &accelerator;

  into.brake = &add_brake_button(world);
  const ArrowButtons arrows = add_arrow_buttons(world);
  into.left_turn = arrows.left;
  into.right_turn = arrows.right;

  engine::GameObject& camera = world.create("CameraButton");
  add_button_picture(camera, pictures::camera_icon(), true);
  camera.add<CameraPos>().D = clips::CameraClick();
  into.camera_button = &camera;

  // No picture is added here, because the race HUD draws the "II" button itself.
  engine::GameObject& pause = world.create("PauseButton");
  pause.add<PauseButton>();
  into.pause_button = &pause;
}

// Gathers the clips on the calling thread first, then spreads the slow work, making samples and
// pictures, over parallel items.
void prepare_race_rig() {
  // Each piece on its own: the opening (the longest) first.
  std::vector<engine::ClipPtr> sounds = {
      clips::RaceIntro(), clips::FinishJingle(), engine::EngineSoundVoice::intake_loop(),
      engine::EngineSoundVoice::overrun_loop(), engine::EngineSoundVoice::shift_clunk(), engine::EngineSoundVoice::turbo_whistle(),
      engine::EngineSoundVoice::turbo_blowoff(), clips::Click(),
      clips::CameraClick(), clips::StartHorn()};
  // Every car's own engine (the race is prepared before the player has picked the car).
  for (const vehicle::CarData& car : vehicle::car_data_list()) {
    // Two loops for each car: four cars add 8 clips to the 10 above, 18 in all.
    sounds.push_back(engine::EngineSoundVoice::low_loop(car.engine_sound));
    sounds.push_back(engine::EngineSoundVoice::high_loop(car.engine_sound));
  }
  // One item for each clip and a last one for all the pictures: with 18 clips, items 0 to 17 are
  // sounds and item 18 draws. The lambda refers to the local `sounds`, so no item may outlive this
  // call.
  engine::parallel_items(sounds.size() + 1, [&](size_t i) {
    if (i < sounds.size()) {
      // Null clips are passed over, and streamed ones are not unpacked whole. The result of pcm()
      // is dropped, as the call is made only for the samples the clip keeps.
      if (sounds[i] && !sounds[i]->streamed()) sounds[i]->pcm();
      return;
    }
    for (bool pressed : {false, true}) {
      pictures::pedal(pressed);
      pictures::brake_pedal(pressed);
      pictures::arrow(pictures::Direction::left, pressed);
      pictures::arrow(pictures::Direction::right, pressed);
    }
    pictures::camera_icon();
  });
}

// Without rain in the settings `into.rain` is not touched, so it stays null in a fresh
// RaceRigObjects.
void add_race_sound(engine::World& world, const RaceRigSettings& settings, RaceRigObjects& into) {
  into.music = &game_audio::make_race_music(world, false);
  if (settings.rain) {
    into.rain = &game_audio::make_light_rain(world, settings.rain_position);
    into.rain->add<Rotator>();  // keeps the rain around the camera
  }
}

// Call it once for a scene: each call creates another "Main", "Timer" and the rest, and those
// names are how other parts look them up.
RaceRigObjects add_race_rig(engine::Engine& engine, const RaceRigSettings& settings) {
  RaceRigObjects rig;
  rig.main = &add_race_controller(engine, settings);
  rig.start_timer = &add_race_countdown(engine.world);
  rig.timer = &add_race_clock(engine.world);
  add_driving_buttons(engine.world, rig);
  add_race_sound(engine.world, settings, rig);
  rig.ghost = &engine.world.create("Ghost");
  rig.ghost->add<GhostCar>();
  return rig;
}

}  // namespace quendal
