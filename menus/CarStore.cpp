#include "menus/CarStore.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/text/texts.h"

#include "menus/CompositeFormat.h"
#include "menus/MenuScenes.h"
#include "menus/MenuScreen.h"
#include "shell/CarUnlocks.h"
#include "shell/GameServices.h"
#include "shell/Layout.h"
#include "shell/SceneNames.h"

namespace quendal {

using menu::frac;
using menu::set_font;

namespace {

// The trailing newline in a value counts as one character of its field. "Turbo Van\n" is 10
// characters, so a width of 11 puts one space before it. The unlocks text has no newline because
// the SELECTED or LOCKED line brings its own.
struct CarTexts {
  const char* name;
  const char* power;
  const char* weight;
  const char* drive;
  const char* unlocks;
  int name_widths[2];
};

const CarTexts kCars[4] = {
    {"Turbo Van\n", "1250 cc\n", "1500 Kg\n", "FWD [2x2]\n", "01", {-11, 11}},
    {"Turbo SUV\n", "2000 cc\n", "2000 Kg\n", "AWD [4x4]\n", "03", {-12, 10}},
    {"Military Car\n", "6200 cc\n", "4800 Kg\n", "AWD [4x4]\n", "06", {-10, 6}},
    {"Black Cobra\n", "2900 cc\n", "1100 Kg\n", "AWD [4x4]\n", "09", {-9, 6}},
};

// The level count that opens each car.
constexpr const int (&kUnlockAt)[4] = kCarUnlockAt;

}  // namespace

bool CarStore::unlocked(int index, int levels) {
  return index == 0 || car_unlocked(index, levels);
}

std::string CarStore::car_details(int index, bool is_unlocked) {
  const CarTexts& c = kCars[std::clamp(index, 0, 3)];
  const std::string unlocks = engine::text_format("cars.unlocks_at", {c.unlocks});
  return engine::text_of("cars.details") +
         two_fields(engine::text_of("cars.name"), c.name_widths[0], c.name, c.name_widths[1]) +
         two_fields(engine::text_of("cars.power"), -12, c.power, 12) +
         two_fields(engine::text_of("cars.weight"), -11, c.weight, 12) +
         two_fields(engine::text_of("cars.drive"), -12, c.drive, 11) +
         two_fields(engine::text_of("cars.unlocks"), -12, unlocks, 11) +
         engine::text_of(is_unlocked ? "cars.selected" : "cars.locked");
}

void CarStore::on_load() {
  engine().clock.set_time_rate(1.0f);
  if (MenuMusicTemplate && !world().find_with_tag("MenuMusic")) {
    engine::Transform& t = object().transform();
    world().instantiate(MenuMusicTemplate, t.position(), t.rotation());
  }
}

// The order matters: DVolume is read before the click player is made with it, and levelsCompleted
// before BestCar(), the tinting and the detail texts, which all depend on it.
void CarStore::on_start() {
  engine::Engine& e = engine();
  e.clock.set_time_rate(1.0f);
  optionsSkin = menu::screen_width(e) > 959 ? RetinaSkin : NormalSkin;
  auto& store = prefs(*this);
  if (store.has_key("AudioV")) DVolume = store.get_float("AudioV");
  ABS = store.get_int("AntiLock") == 28;
  // A missing key counts as on; a stored value must be 28.
  TC = !store.has_key("TractionControl") || store.get_int("TractionControl") == 28;
  // "ESP" is both the first-run default (28) and the race setting the store writes (8 on,
  // 2 off): from the second visit on it holds 8 or 2, and 8 keeps the toggle on.
  const int esp = store.get_int("ESP");
  ESP = esp == 28 || esp == 8;
  DAudio = &menu::add_click_player(object(), D, DVolume);
  start = object().ref();
  TexturePos();
  levelsCompleted = store.get_int("QuendalHighwayLevel");
  BestCar();
  // Equal indices keep update() from looking for a new viewpoint until the player steps to another
  // car.
  TempCarSelected = CarSelected;
  end = viewpoint(CarSelected);
  darken_locked_cars();
  turboVan = car_details(0, unlocked(0, levelsCompleted));
  suv = car_details(1, unlocked(1, levelsCompleted));
  hummer = car_details(2, unlocked(2, levelsCompleted));
  superCar = car_details(3, unlocked(3, levelsCompleted));
}

void CarStore::TexturePos() {
  auto& store = prefs(*this);
  popup = store.get_int("PopupBox");
  // A stored count above 8 starts again at 1, so 9 becomes 1 while 8 stays.
  if (popup > 8) {
    popup = 1;
    store.set_int("PopupBox", 1);
  }
  store.save();
}

int CarStore::best_unlocked() const {
  int best = 0;
  for (int i = 1; i < 4; ++i)
    if (unlocked(i, levelsCompleted)) best = i;
  return best;
}

std::string CarStore::drive_line(int index) {
  // The van drives its front wheels; the other three all four.
  return engine::text_of(std::clamp(index, 0, 3) == 0 ? "cars.drive_front" : "cars.drive_all");
}

// Drops the newline the table keeps for the detail layout, so the name can stand inside a
// sentence.
std::string CarStore::car_name(int index) {
  std::string name = kCars[std::clamp(index, 0, 3)].name;
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

// The unlock table decides, as it does for the screen's texts: a second copy of its
// thresholds here could give the player another car than the one the screen names.
void CarStore::BestCar() { CarSelected = best_unlocked(); }

float CarStore::getScale() {
  warLabelFontSize = menu_scale(type_width(menu::screen_width(engine()), menu::screen_height(engine())));
  return warLabelFontSize;
}

engine::ObjectRef CarStore::viewpoint(int index) const {
  // A scene with fewer viewpoints than cars simply has nowhere to glide for the others.
  if (index < 0 || index >= static_cast<int>(GoodAngles.size())) return {};
  return GoodAngles[static_cast<size_t>(index)];
}

const std::string& CarStore::details_of(int index) const {
  switch (index) {
    case 1: return suv;
    case 2: return hummer;
    case 3: return superCar;
    default: return turboVan;
  }
}

void CarStore::update() {
  // An upright screen sees wider than a 4:3 one: seen as across a 4:3 screen the car on
  // show stood cut off at the left edge, in the strip beside the details.
  if (auto* camera = object().get<engine::Camera>()) {
    const bool upright = menu::screen_height(engine()) > menu::screen_width(engine());
    camera->min_horizontal_fov_degrees = upright ? kUprightFov : kLandscapeFov;
  }
  if (CarSelected != TempCarSelected) {
    end = viewpoint(CarSelected);
    TempCarSelected = CarSelected;
  }
  engine::GameObject* target = end.get();
  if (!target) return;
  float t = std::clamp(engine().clock.delta_time() * speed, 0.0f, 1.0f);
  engine::Transform& own = object().transform();
  glm::vec3 from = own.position();
  own.set_position(from + (target->transform().position() - from) * t);
}

// A locked car stands in the dark on its podium; the open ones in full colour.
void CarStore::darken_locked_cars() {
  for (int i = 0; i < 4 && i < static_cast<int>(DisplayCars.size()); ++i) {
    engine::GameObject* car = DisplayCars[static_cast<size_t>(i)].get();
    if (!car) continue;
    const glm::vec4 tint = unlocked(i, levelsCompleted) ? glm::vec4(1.0f) : glm::vec4(0.22f, 0.22f, 0.26f, 1.0f);
    // Walks the car and all its descendants with an explicit stack, since the meshes may sit on
    // child objects.
    std::vector<engine::GameObject*> todo{car};
    while (!todo.empty()) {
      engine::GameObject* o = todo.back();
      todo.pop_back();
      if (auto* mesh = o->get<engine::MeshRenderer>()) mesh->tint = tint;
      for (engine::Transform* child : o->transform().children()) todo.push_back(&child->object());
    }
  }
}

bool CarStore::click(float fx, float fy, float fw, float fh, const std::string& text, bool back) {
  engine::Gui& g = *menu::gui(engine());
  g.next.back = back;
  // Its buttons (previous and next, back) change sides with the reading direction.
  if (!g.button(menu::reading_frac(engine(), fx, fy, fw, fh), text)) return false;
  menu::play(DAudio);
  return true;
}

void CarStore::on_gui() {
  engine::Gui* g = menu::gui(engine());
  if (!g || !optionsSkin) return;
  engine::Engine& e = engine();
  g->set_skin(optionsSkin);
  float s = getScale();
  set_font(*optionsSkin, "Button", s);
  set_font(*optionsSkin, "Label", s, 1.1f);
  set_font(*optionsSkin, "Box", s, 1.1f);
  set_font(*optionsSkin, "Window", s);
  for (const char* style : {"musicSlider", "musicSliderThumb", "soundSliderThumb", "onOffSliderThumb"})
    set_font(*optionsSkin, style, s);
  set_font(*optionsSkin, "Toggle", s, 0.8f);

  // The title's text keeps clear of "Back" (from 0.8 of the width, mirrored where the
  // language reads right to left) about its centre.
  g->label(menu::reading_frac(e, -0.58f, -0.029f, 2.0f, 0.15f), engine::text_of("cars.title"),
           menu::reading_frac(e, 0.05f, -0.029f, 0.74f, 0.15f));
  details = details_of(CarSelected);
  // The details keep to the box's upper part; under them a line says in words what the
  // drive figure means for a player.
  const engine::Rect box = frac(e, 0.455f, 0.12f, 0.54f, 0.64f);
  g->box(box, details, {box.x, box.y, box.width, box.height * 0.8f});
  const engine::GuiStyle* line = optionsSkin->find("Label");
  engine::GuiStyle small = line ? *line : engine::GuiStyle{};
  small.font_size = style_font_size(s, 0.8f);
  small.alignment = engine::TextAnchor::middle_center;
  small.word_wrap = true;
  g->label({box.x, box.y + box.height * 0.8f, box.width, box.height * 0.17f}, drive_line(CarSelected), small);
  if (!unlocked(CarSelected, levelsCompleted)) {
    // Over the darkened car: what opens it, and which car "Play Game" races meanwhile.
    set_font(*optionsSkin, "LockedNote", s);
    g->box(frac(e, 0.02f, 0.2f, 0.41f, 0.22f),
           engine::text_format("cars.locked_note", {std::to_string(kUnlockAt[std::clamp(CarSelected, 0, 3)])}),
           "LockedNote");
    set_font(*optionsSkin, "LockedLine", s, 0.8f);
    g->label(frac(e, 0.27f, 0.77f, 0.464f, 0.07f), engine::text_format("cars.races_the", {car_name(best_unlocked())}),
             "LockedLine");
  }

  if (click(0.0f, 0.77f, 0.27f, 0.122f, engine::text_of("cars.prev"))) {
    if (CarSelected <= 0)
      CarSelected += Circulation;
    else
      CarSelected -= 1;
  }
  if (click(0.734f, 0.77f, 0.27f, 0.122f, engine::text_of("cars.next"))) {
    if (CarSelected < Circulation)
      CarSelected += 1;
    else
      CarSelected -= Circulation;
  }
  g->next.default_focus = true;
  if (g->button(frac(e, 0.3f, 0.84f, 0.4f, 0.16f), engine::text_of("cars.play"))) {
    StartPlaying();
    return;
  }
  if (click(0.8f, -0.03f, 0.2f, 0.15f, engine::text_of("common.back"), true)) {
    prefs(*this).save();
    e.scenes.load(scenes::kLevelList);
  }
}

void CarStore::StartPlaying() {
  menu::play(DAudio);
  auto& store = prefs(*this);
  store.set_int("ABS", ABS ? 8 : 2);
  store.set_int("TC", TC ? 8 : 2);
  store.set_int("ESP", ESP ? 8 : 2);
  // Must come before the store below, so that a locked car is never saved as the selected one.
  if (!unlocked(CarSelected, levelsCompleted)) BestCar();  // shows the car that is stored
  store.set_int("SelectedCar", CarSelected);
  store.save();
  // Until the player has seen the control-scheme screen once, the race starts from it.
  engine().scenes.load(store.get_int("ControllingD") == 88 ? scenes::kLoading : std::string(kSelectControlsScene));
}

}  // namespace quendal
