#include "menus/MenuScenes.h"

#include <algorithm>
#include <cmath>

#include "audio/GameAudioObjects.h"
#include "audio/GameClips.h"
#include "engine/core/engine.h"
#include "engine/core/paths.h"
#include "engine/overlay/pictures.h"
#include "engine/overlay/screen_text.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "menus/BGImage.h"
#include "menus/BackgourndImage.h"
#include "menus/CarStore.h"
#include "menus/MainMenuAccelButton.h"
#include "menus/MainMenuButtonBased.h"
#include "menus/MenuBackdrop.h"
#include "menus/MenuScreen.h"
#include "menus/OrvelMainSelectorScene.h"
#include "menus/SelectControls.h"
#include "menus/Shaker.h"
#include "menus/TextRescale.h"
#include "menus/VStoreLevel.h"
#include "menus/rotater.h"
#include "shell/GameScenes.h"
#include "shell/GameServices.h"
#include "shell/Manager.h"
#include "shell/SceneNames.h"
#include "vehicle/car_model.h"
#include "vehicle/car_data.h"
#include "social/SocialComponents.h"

namespace quendal {

namespace {

using engine::Engine;
using Prepared = std::shared_ptr<void>;

// The newest car the player has earned, for the main menu's podium.
int best_car(Engine& e) {
  auto* store = e.services.get<engine::PrefStore>();
  int levels = store ? store->get_int("QuendalHighwayLevel") : 0;
  return levels >= 9 ? 3 : levels >= 6 ? 2 : levels >= 3 ? 1 : 0;
}

void build_main_menu(Engine& e, Prepared) {
  engine::World& w = e.world;
  backdrop::set_sky(e, "Evening", {0.78f, 0.55f, 0.45f, 1.0f}, 0.0045f);
  backdrop::make_ground(w, {0.30f, 0.36f, 0.22f, 1}, {0.36f, 0.33f, 0.26f, 1});
  // Two display cars flank the buttons: the newest the player has earned, and the next.
  int car = best_car(e);
  backdrop::make_plaza(w, {0, 0, 0}, 15.0f);
  backdrop::make_title(w, e, "QUENDAL");
  // They stand at the same place on the screen's width whatever its shape, outside the
  // column of buttons.
  float aspect = static_cast<float>(menu::screen_width(e)) / static_cast<float>(std::max(1, menu::screen_height(e)));
  float side = 0.62f * 19.5f * std::tan(glm::radians(25.0f)) * aspect;
  backdrop::make_podium(w, "Podium Left", {-side, 0, 0}, car, 14.0f, 215.0f);
  backdrop::make_podium(w, "Podium Right", {side, 0, 0}, (car + 1) % 4, -14.0f, 145.0f);
  backdrop::make_camera(w, "Main Camera", {0.0f, 5.0f, -19.5f}, {0.0f, 1.4f, 0.0f}, 50.0f);

  engine::GameObject& background = w.create("Background");
  background.add<BackgourndImage>().MenuMusicTemplate = game_audio::menu_music_template();

  // The two-day reminder is renewed whenever the player comes back to the main menu.
  social::add_reminder(background);

  auto& menu = w.create("MainMenu").add<OrvelMainSelectorScene>();
  menu.GuiskNormal = menu::menu_skin("menu_normal");
  menu.GuiskRetina = menu::menu_skin("menu_retina");
  menu.D = clips::Click();
}

void build_level_list(Engine& e, Prepared) {
  engine::World& w = e.world;
  backdrop::set_sky(e, "Day", {0.70f, 0.80f, 0.90f, 1.0f}, 0.0035f);
  backdrop::make_ground(w, {0.32f, 0.45f, 0.24f, 1}, {0.40f, 0.44f, 0.30f, 1});
  backdrop::make_road(w, {0.0f, 0.03f, -20.0f});
  // A slow pan over the course ahead.
  engine::GameObject& pivot = w.create("Camera Pivot", {0.0f, 0.0f, 10.0f});
  auto& pan = pivot.add<rotater>();
  pan.xSpeed = 2.5f;
  pan.ySpeed = pan.zSpeed = 0.0f;
  pan.reducedMotionShare = 0.0f;  // a moving view is what unsettles; it stands with reduced motion
  engine::GameObject& cam = backdrop::make_camera(w, "Main Camera", {-14.0f, 9.0f, -24.0f}, {6.0f, 0.0f, 40.0f}, 55.0f);
  cam.transform().set_parent(&pivot.transform());

  engine::GameObject& background = w.create("Background");
  background.add<BGImage>().MenuMusicTemplate = game_audio::menu_music_template();
  // The level list caps the frame rate and reports the player's progress.
  social::add_rate_game(background);

  auto& list = w.create("LevelList").add<VStoreLevel>();
  list.NormalSkin = menu::menu_skin("menu_normal");
  list.RetinaSkin = menu::menu_skin("menu_retina");
  list.D = clips::Click();
  list.DesignedTimes = load_best_times(engine::content_path("boot.json"));
}

// The four display cars stand in a row along +x; each viewpoint looks at its car from
// the front-right, so the car shows in the left half of the screen beside the details.
constexpr float kCarSpacing = 9.0f;
const glm::vec3 kViewOffset{4.6f, 2.9f, -12.5f};
const glm::vec3 kViewTarget{4.6f, 1.0f, 0.0f};

void build_car_store(Engine& e, Prepared) {
  engine::World& w = e.world;
  backdrop::set_sky(e, "Evening", {0.55f, 0.45f, 0.52f, 1.0f}, 0.005f);
  backdrop::make_ground(w, {0.22f, 0.24f, 0.26f, 1}, {0.30f, 0.28f, 0.30f, 1});
  backdrop::make_plaza(w, {1.5f * kCarSpacing, 0, 0}, 40.0f);
  std::vector<engine::ObjectRef> views;
  for (int i = 0; i < 4; ++i) {
    glm::vec3 at{i * kCarSpacing, 0.0f, 0.0f};
    backdrop::make_podium(w, "Podium " + std::to_string(i), at, i, 20.0f, 200.0f + 35.0f * i);
    views.push_back(w.create("View " + std::to_string(i), at + kViewOffset).ref());
  }
  // The store's own object is the camera that glides from view to view; it looks the
  // same way from each of them.
  int first = best_car(e);
  glm::vec3 from = glm::vec3(first * kCarSpacing, 0, 0) + kViewOffset;
  engine::GameObject& cam = backdrop::make_camera(w, "CarStore", from, from - kViewOffset + kViewTarget, 50.0f);
  // The car stands a fifth to a quarter of the way across, beside the details, on every
  // shape: an upright phone sees as much across as a 4:3 screen (it saw 29 degrees, and
  // the car stood off the left edge), and a screen wider than 16:9 no more than that one
  // (on a 5:1 window the car stood under the details).
  if (auto* camera = cam.get<engine::Camera>()) {
    camera->min_horizontal_fov_degrees = CarStore::kLandscapeFov;  // 50 degrees high on 4:3
    camera->max_horizontal_fov_degrees = 79.5f;  // 50 degrees high on 16:9
  }
  auto& store = cam.add<CarStore>();
  store.NormalSkin = menu::menu_skin("store_normal");
  store.RetinaSkin = menu::menu_skin("store_retina");
  store.D = clips::Click();
  store.GoodAngles = views;
  for (const auto& car : vehicle::car_data_list())
    if (engine::GameObject* shown = w.find("Display " + car.name)) store.DisplayCars.push_back(shown->ref());
  store.MenuMusicTemplate = game_audio::menu_music_template();
}

void build_loading(Engine& e, Prepared) {
  engine::World& w = e.world;
  backdrop::set_sky(e, "Night", {0.05f, 0.07f, 0.12f, 1.0f}, 0.02f);
  w.create("Manager").add<Manager>();
  backdrop::make_camera(w, "Main Camera", {0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 0.0f}, 45.0f);

  // The spinning wheel: a tyre of the first car, hub towards the view, before a glow.
  static const auto wheel = vehicle::build_car_model(vehicle::car_data_list()[0]).wheel_right;
  engine::GameObject& icon = w.create("Loading Wheel", {0.0f, 0.35f, 0.0f},
                                      glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  icon.transform().local_scale = glm::vec3(2.6f);
  icon.add<engine::MeshRenderer>().mesh = wheel;
  icon.add<Shaker>().speed = 100.0f;
  engine::GameObject& glow = w.create("Loading Glow", {0.0f, 0.35f, 2.0f},
                                      glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  auto& halo = glow.add<engine::MeshRenderer>();
  halo.mesh = std::make_shared<const engine::MeshData>(engine::make_cylinder(1.22f, 0.02f, 48, {0.42f, 0.18f, 0.05f, 1}));
  halo.unlit = true;
  halo.cast_shadows = false;
  backdrop::make_title(w, e, "QUENDAL");

  engine::GameObject& text = w.create("Loading Text");
  auto& label = text.add<engine::ScreenText>();
  label.color = {1.0f, 0.93f, 0.82f, 1.0f};
  text.add<TextRescale>();
}

void build_select_controls_screen(Engine& e, const std::string& leave_to) {
  engine::World& w = e.world;
  backdrop::set_sky(e, "Evening", {0.78f, 0.55f, 0.45f, 1.0f}, 0.0045f);
  backdrop::make_ground(w, {0.30f, 0.36f, 0.22f, 1}, {0.36f, 0.33f, 0.26f, 1});
  backdrop::make_camera(w, "Main Camera", {0.0f, 3.0f, -12.0f}, {0.0f, 2.0f, 0.0f}, 55.0f);

  engine::GameObject& tilt = w.create("AccelButton");
  auto& accel = tilt.add<MainMenuAccelButton>();
  accel.MainMenuTexture = engine::pictures::panel_tilt(false);
  accel.MainMenuTextureDown = engine::pictures::panel_tilt(true);
  accel.D = clips::Click();

  engine::GameObject& buttons = w.create("ButtonBased");
  auto& based = buttons.add<MainMenuButtonBased>();
  based.MainMenuTexture = engine::pictures::panel_buttons(false);
  based.MainMenuTextureDown = engine::pictures::panel_buttons(true);
  based.D = clips::Click();

  auto& screen = w.create("SelectControls").add<SelectControls>();
  screen.GuiskNormal = menu::menu_skin("menu_normal");
  screen.GuiskRetina = menu::menu_skin("menu_retina");
  screen.D = clips::Click();
  screen.AccelButton = tilt.ref();
  screen.ButtonBased = buttons.ref();
  screen.LeaveTo = leave_to;
  // The clicks play at the effects volume, as everywhere in the menus.
  if (auto* store = e.services.get<engine::PrefStore>(); store && store->has_key("AudioV"))
    accel.DVolume = based.DVolume = screen.DVolume = store->get_float("AudioV");

  engine::GameObject& background = w.create("Background");
  background.add<BGImage>().MenuMusicTemplate = game_audio::menu_music_template();
}

void build_select_controls(Engine& e, Prepared) { build_select_controls_screen(e, scenes::kLoading); }
void build_select_controls_from_menu(Engine& e, Prepared) { build_select_controls_screen(e, scenes::kMainMenu); }

}  // namespace

void add_menu_scenes(engine::SceneCatalogue& catalogue) {
  catalogue.add(scenes::kMainMenu, {nullptr, build_main_menu});
  catalogue.add(scenes::kLevelList, {nullptr, build_level_list});
  catalogue.add(scenes::kCarStore, {nullptr, build_car_store});
  catalogue.add(scenes::kLoading, {nullptr, build_loading});
  catalogue.add(kSelectControlsScene, {nullptr, build_select_controls});
  catalogue.add(kSelectControlsFromMenuScene, {nullptr, build_select_controls_from_menu});
}

}  // namespace quendal
