/*
 * Builds menu scenery from code-made meshes, as objects placed in the world the caller passes in.
 * The scene builders in menus/MenuScenes.cpp call these functions and keep the returned reference
 * only where they must parent or add to the object. Most shapes take one path: an engine mesh
 * function makes the geometry, share() freezes it behind a shared pointer and draw() hangs it on
 * an object. Podiums go further, calling make_display_car, which takes its meshes from a cache of
 * car models. That cache and the podium meshes are static, so they outlast the scene that first
 * needed them.
 */
#include "menus/MenuBackdrop.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/overlay/screen_text.h"
#include "menus/MenuScreen.h"
#include "menus/MenuTitle.h"
#include "menus/rotater.h"
#include "shell/Layout.h"
#include "vehicle/car_model.h"
#include "vehicle/car_data.h"

namespace quendal::backdrop {

namespace {

using Mesh = std::shared_ptr<const engine::MeshData>;

Mesh share(engine::MeshData m) { return std::make_shared<const engine::MeshData>(std::move(m)); }

// Returns the renderer it added, so a caller can switch off shadows or set the wrap in the same
// statement.
engine::MeshRenderer& draw(engine::GameObject& o, Mesh mesh, bool unlit = false) {
  auto& r = o.add<engine::MeshRenderer>();
  r.mesh = std::move(mesh);
  r.unlit = unlit;
  return r;
}

// A disc standing on the ground: a cylinder with its axis turned upright.
engine::MeshData upright_disc(float radius, float height, glm::vec4 colour, float y) {
  // The matrix turns the cylinder first and lifts it second. `y` is the height of the disc's
  // middle: one 0.28 thick rests on the ground with y = 0.14.
  engine::MeshData m;
  glm::mat4 t = glm::translate(glm::mat4(1.0f), glm::vec3(0, y, 0)) *
                glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(0, 0, 1));
  engine::append(m, engine::make_cylinder(radius, height, 48, colour), t);
  return m;
}

// Builds a car's model on first request and keeps it, so later scenes reuse the meshes. The vector
// never changes size, so a returned reference stays good. `index` must be 0 to 3; nothing here
// checks it.
const vehicle::CarModel& model_of(int index) {
  static std::vector<std::unique_ptr<vehicle::CarModel>> models(4);
  auto& slot = models[static_cast<size_t>(index)];
  if (!slot) slot = std::make_unique<vehicle::CarModel>(vehicle::build_car_model(vehicle::car_data_list()[static_cast<size_t>(index)]));
  return *slot;
}

}  // namespace

glm::quat look_rotation(glm::vec3 from, glm::vec3 to) {
  // The columns r, u, f are where +x, +y and +z end up. `from` and `to` must differ, and not only
  // in height: either case leaves a zero vector to normalise.
  glm::vec3 f = glm::normalize(to - from);
  glm::vec3 r = glm::normalize(glm::cross(glm::vec3(0, 1, 0), f));
  glm::vec3 u = glm::cross(f, r);
  return glm::quat_cast(glm::mat3(r, u, f));
}

// Only the sky preset and fog differ between menus; ambient and sun are the same for each. Without
// a RenderSettings service nothing is set.
void set_sky(engine::Engine& e, const std::string& preset, glm::vec4 fog, float fog_density) {
  auto* render = e.services.get<engine::RenderSettings>();
  if (!render) return;
  render->set_sky_material(preset);
  render->fog_enabled = true;
  render->fog_color = fog;
  render->fog_density = fog_density;
  render->ambient = {0.45f, 0.45f, 0.52f, 1.0f};
  render->sun_direction = glm::normalize(glm::vec3(-0.5f, -0.62f, 0.6f));
  render->sun_color = {1.0f, 0.9f, 0.78f, 1.0f};
  render->sun_intensity = 1.05f;
}

engine::GameObject& make_ground(engine::World& world, glm::vec4 grass, glm::vec4 hills) {
  engine::GameObject& ground = world.create("Ground");
  engine::HeightField field;
  // 61 points 10 apart make 60 cells, so the ground spans -300 to 300 on both axes, centred on the
  // origin.
  field.columns = field.rows = 61;
  field.cell_size = 10.0f;
  field.origin = {-300.0f, 0.0f, -300.0f};
  field.heights.resize(static_cast<size_t>(field.columns * field.rows));
  field.colors.resize(field.heights.size());
  for (int r = 0; r < field.rows; ++r)
    for (int c = 0; c < field.columns; ++c) {
      float x = field.origin.x + c * field.cell_size, z = field.origin.z + r * field.cell_size;
      float d = std::sqrt(x * x + z * z);
      // Flat in the middle, rising into rolling hills further out.
      float rise = glm::smoothstep(60.0f, 220.0f, d);
      // The waves add at most 14 either way to a base of 14, so the hills stay between 0 and 28
      // high and don't dip below the flat middle. At d = 140 the rise is 0.5, giving half that
      // height.
      float h = rise * (14.0f + 9.0f * std::sin(x * 0.021f + 1.3f) * std::cos(z * 0.017f) +
                        5.0f * std::sin(z * 0.043f + x * 0.011f));
      size_t i = static_cast<size_t>(r * field.columns + c);
      field.heights[i] = h;
      // Varies the brightness from 0.84 to 1 in broad patches; alpha is left alone.
      float shade = 0.92f + 0.08f * std::sin(x * 0.13f) * std::cos(z * 0.11f);
      field.colors[i] = glm::mix(grass, hills, rise) * glm::vec4(shade, shade, shade, 1.0f);
    }
  draw(ground, share(engine::make_heightfield(field))).cast_shadows = false;
  return ground;
}

engine::GameObject& make_plaza(engine::World& world, glm::vec3 centre, float radius) {
  // The floor's top is at 0.06 and the wider kerb's at 0.05, so the kerb shows only as the 0.6
  // ring outside the floor.
  engine::MeshData m = upright_disc(radius, 0.06f, {0.27f, 0.28f, 0.31f, 1}, 0.03f);
  engine::append(m, upright_disc(radius + 0.6f, 0.1f, {0.85f, 0.52f, 0.2f, 1}, 0.0f));
  // Paving rings, so the floor reads as a surface and not a flat colour.
  for (float r = radius * 0.25f; r < radius; r += radius * 0.25f)
    engine::append(m, upright_disc(r, 0.062f + r * 0.0001f, {0.23f, 0.24f, 0.27f, 1}, 0.031f));
  engine::GameObject& plaza = world.create("Plaza", centre);
  draw(plaza, share(std::move(m)));
  return plaza;
}

engine::GameObject& make_display_car(engine::World& world, int index, glm::vec3 position, glm::quat rotation) {
  const vehicle::CarData& spec = vehicle::car_data_list()[static_cast<size_t>(index)];
  const vehicle::CarModel& model = model_of(index);
  // The car store finds its cars by this name, "Display " and the car's name; change both
  // together.
  engine::GameObject& car = world.create("Display " + spec.name, position, rotation);
  draw(car, model.body).wrap = 0.8f;  // the paint lit round its shaded side, as in a race
  for (const auto& lamps : {model.head_lights, model.tail_lights}) {
    engine::GameObject& lights = world.create("Lights", position, rotation);
    lights.transform().set_parent(&car.transform());
    draw(lights, lamps, true).cast_shadows = false;
  }
  const float half_track = spec.track * 0.5f, half_base = spec.wheelbase * 0.5f;
  // Order: front left, front right, rear left, rear right, with left at -x and front at +z.
  for (int i = 0; i < 4; ++i) {
    bool left = i % 2 == 0, front = i < 2;
    engine::GameObject& wheel = world.create("Wheel");
    wheel.transform().set_parent(&car.transform());
    // Set after the parent, so the offsets are measured from the car. Raised by its own radius,
    // the wheel touches the car's ground level.
    wheel.transform().local_position = {left ? -half_track : half_track, spec.wheel_radius,
                                        front ? half_base : -half_base};
    wheel.transform().local_rotation = glm::quat(1, 0, 0, 0);
    draw(wheel, left ? model.wheel_left : model.wheel_right);
  }
  return car;
}

engine::GameObject& make_podium(engine::World& world, const std::string& name, glm::vec3 position,
                                int car_index, float degrees_per_second, float start_yaw_degrees) {
  // Made once and shared by every podium. The upper step ends at 0.38, the height at which the
  // turntable is placed.
  static const Mesh base = [] {
    engine::MeshData m = upright_disc(3.6f, 0.28f, {0.16f, 0.18f, 0.22f, 1}, 0.14f);
    engine::append(m, upright_disc(3.35f, 0.12f, {0.24f, 0.27f, 0.32f, 1}, 0.32f));
    return share(std::move(m));
  }();
  static const Mesh rim = share(upright_disc(3.45f, 0.05f, {1.0f, 0.62f, 0.22f, 1}, 0.3f));
  static const Mesh table = share(upright_disc(3.1f, 0.1f, {0.55f, 0.58f, 0.63f, 1}, 0.05f));

  engine::GameObject& podium = world.create(name, position);
  draw(podium, base);
  engine::GameObject& glow = world.create(name + " Rim", position);
  glow.transform().set_parent(&podium.transform());
  draw(glow, rim, true).cast_shadows = false;

  glm::quat yaw = glm::angleAxis(glm::radians(start_yaw_degrees), glm::vec3(0, 1, 0));
  // Not a child of the podium, so moving the podium later would leave turntable and car behind.
  engine::GameObject& turntable = world.create(name + " Turntable", position + glm::vec3(0, 0.38f, 0), yaw);
  draw(turntable, table);
  auto& turn = turntable.add<rotater>();
  turn.xSpeed = degrees_per_second;
  turn.ySpeed = 0;
  turn.zSpeed = 0;
  // Any index outside 0 to 3 leaves the turntable empty, which also guards the unchecked lookups
  // in make_display_car.
  if (car_index >= 0 && car_index < 4) {
    // The table is 0.1 thick, so the car stands on its top, 0.48 above the podium's foot. It
    // starts with the table's yaw and, once parented, turns with it.
    engine::GameObject& car =
        make_display_car(world, car_index, turntable.transform().position() + glm::vec3(0, 0.1f, 0), yaw);
    car.transform().set_parent(&turntable.transform());
  }
  return turntable;
}

engine::GameObject& make_road(engine::World& world, glm::vec3 start) {
  // Nine points 40 apart carry the road 320 along z, swinging up to 26 to either side; i = 1 lies
  // about 20.4 to +x. The curve through them smooths the bends, and the height stays at start.y.
  std::vector<glm::vec3> control;
  for (int i = 0; i < 9; ++i) {
    float z = start.z + i * 40.0f;
    control.push_back({start.x + 26.0f * std::sin(i * 0.9f), start.y, z});
  }
  std::vector<engine::RibbonPoint> points;
  for (const glm::vec3& p : engine::catmull_rom(control, 8)) points.push_back({p, {0, 1, 0}, 9.0f});
  engine::GameObject& road = world.create("Road");
  draw(road, share(engine::make_road_ribbon(points)));
  return road;
}

engine::GameObject& make_title(engine::World& world, engine::Engine& e, const std::string& text) {
  engine::GameObject& title = world.create("Title");
  auto& t = title.add<engine::ScreenText>();
  t.text = text;
  t.font = engine::Font::bold();
  t.anchor = engine::TextAnchor::middle_center;
  // Laid out again whenever the window changes size.
  t.layout = [](engine::ScreenText& title_text, glm::ivec2 screen) {
    // No taller than an eighth of the screen: on a wide screen (2560 x 1080) the width's
    // size reached down onto "Start Game".
    title_text.font_size = std::min(screen_text_font_size(type_width(screen.x, screen.y), 84.0f),
                                    static_cast<int>(0.125f * static_cast<float>(screen.y)));
    title_text.pixel_offset = {percent_x(screen.x, 50.0f), percent_y(screen.y, 89.5f)};
  };
  // Lays the title out at once for the present window, so this must follow the setting of
  // `layout`. At 1080 high the size is capped at 135.
  t.lay_out({menu::screen_width(e), menu::screen_height(e)});
  t.color = {1.0f, 0.86f, 0.55f, 1.0f};
  t.shadow = {0.25f, 0.08f, 0.0f, 0.75f};
  title.add<MenuTitle>();
  return title;
}

engine::GameObject& make_camera(engine::World& world, const std::string& name, glm::vec3 position,
                                glm::vec3 target, float fov_degrees) {
  engine::GameObject& cam = world.create(name, position, look_rotation(position, target));
  auto& camera = cam.add<engine::Camera>();
  camera.fov_degrees = fov_degrees;
  // The ground is about 849 from corner to corner, so 900 keeps its far hills from being cut off.
  camera.far_plane = 900.0f;
  return cam;
}

}  // namespace quendal::backdrop
