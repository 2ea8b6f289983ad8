/*
 * Registers a scene that shows the 3D demo world, the GUI widgets and the screen pictures
 * together. The catalogue receives a builder; when run, it builds the world first, then creates
 * one object for the skin sampler, one for each picture and one for the caption. The sampler draws
 * nothing at build time: both skin columns are drawn afresh in each on_gui call.
 */
#include "app/test_view/TestViewScene.h"

#include "app/test_view/demo_scene.h"
#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "engine/overlay/pictures.h"
#include "engine/overlay/screen_image.h"
#include "engine/overlay/screen_text.h"
#include "engine/render/render_settings.h"

namespace quendal {
namespace {

// Two columns of the same widgets, one per skin, each with its own font sizes.
class SkinSampler : public engine::Component {
 public:
  void on_gui() override {
    auto* gui = engine().services.get<engine::Gui>();
    if (!gui) return;
    float w = static_cast<float>(gui->screen_width());
    float h = static_cast<float>(gui->screen_height());
    const char* names[] = {"normal", "retina"};
    for (int i = 0; i < 2; ++i) {
      // A skin that fails to load leaves its own column empty; the other keeps its place, since x
      // depends on i alone.
      engine::Skin* skin = gui->load_skin(names[i]);
      if (!skin) continue;
      gui->set_skin(skin);
      int size = i == 0 ? 22 : 30;  // set in every pass, as the screens do
      for (const char* style : {"Box", "Label", "Button"}) skin->style(style).font_size = size;
      // Each column is 0.41 of the width: they span 0.06 to 0.47 and 0.53 to 0.94, so both outer
      // margins are 0.06.
      float x = w * (0.06f + 0.47f * i), y = h * 0.05f, cw = w * 0.41f;
      gui->box({x, y, cw, h * 0.30f}, std::string("Skin: ") + names[i]);
      gui->label({x + cw * 0.05f, y + h * 0.08f, cw * 0.9f, h * 0.08f},
                 "Label at " + std::to_string(size) + " px");
      gui->button({x + cw * 0.15f, y + h * 0.18f, cw * 0.7f, h * 0.09f}, "Button");
    }
  }
};

void add_picture(engine::World& world, const char* name, engine::PictureRef picture, float x,
                 float y, float size) {
  auto& image = world.create(name).add<engine::ScreenImage>();
  // The parameter must not be read after the move, so the size below goes through image.picture.
  // The height keeps the proportions: a 200 by 100 picture at size 150 becomes 150 by 75. The
  // picture must be non-null and have a non-zero width.
  image.picture = std::move(picture);
  image.set_rect(x, y, size, size * image.picture->height() / image.picture->width());
}

}  // namespace

void add_test_view_scene(engine::SceneCatalogue& catalogue) {
  catalogue.add("TestView", {nullptr, [](engine::Engine& e, std::shared_ptr<void>) {
                               // Without render settings the 3D world and its camera are left out,
                               // but the overlay objects are still made.
                               if (auto* settings = e.services.get<engine::RenderSettings>())
                                 demo::build_test_view(e, *settings);
                               e.world.create("Skins").add<SkinSampler>();
                               using namespace engine::pictures;
                               add_picture(e.world, "Brake", brake_pedal(false), 20, 20, 150);
                               add_picture(e.world, "Pedal", pedal(true), 880, 20, 120);
                               add_picture(e.world, "Left", arrow(Direction::left, false), 190,
                                           30, 110);
                               add_picture(e.world, "Right", arrow(Direction::right, true), 740,
                                           30, 110);
                               add_picture(e.world, "Camera", camera_icon(), 930, 500, 80);
                               auto& text = e.world.create("Caption").add<engine::ScreenText>();
                               text.text = "Quendal test view";
                               text.font = engine::Font::bold(28);
                               text.pixel_offset = {360, 200};
                             }});
}

}  // namespace quendal
