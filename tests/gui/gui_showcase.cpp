/*
 * Builds a sample game screen that puts the GUI's controls and the overlay's pictures together.
 * build_showcase adds a component that draws the controls anew in each GUI pass, then places the
 * images and the clock in the world as separate entities. The component and the caller share one
 * ShowcaseState, so a caller can open the dialog or read the clicks between frames. The controls
 * follow the screen size in each pass, but the images and the clock are measured once, so the GUI
 * should know its size before the build. The Gui service has to be registered by then.
 */
#include "tests/gui/gui_showcase.h"

#include <string>

#include "engine/overlay/canvas.h"
#include "engine/overlay/pictures.h"
#include "engine/overlay/screen_image.h"
#include "engine/overlay/screen_text.h"

namespace gui_testing {
namespace {

using namespace engine;

// state and skin are used without a check, so both must be set before the first GUI pass.
struct ShowcaseScreen : Component {
  std::shared_ptr<ShowcaseState> state;
  Skin* skin = nullptr;

  void on_gui() override {
    Gui& g = *engine().services.get<Gui>();
    float W = static_cast<float>(g.screen_width()), H = static_cast<float>(g.screen_height());
    // The type scales with the width alone: 40 at 1024 pixels, 300 at 7680.
    float s = W * 40.0f / 1024.0f;
    g.set_skin(skin);
    // Sizes are written into the skin itself before anything is drawn with it. Label gets the
    // common size here and its own just below: at a width of 1024, 44 against 40 for buttons.
    for (const char* name : {"Button", "Box", "Label", "Window", "Toggle"}) skin->style(name).font_size = static_cast<int>(s);
    skin->style("Label").font_size = static_cast<int>(s * 1.1f);
    skin->style("Box").font_size = static_cast<int>(s * 0.7f);
    skin->style("Toggle").font_size = static_cast<int>(s * 0.8f);
    ShowcaseState& st = *state;

    // Starts a tenth of the width off the left edge and is 1.2 widths wide, so its middle is still
    // the middle of the screen.
    g.label({-0.1f * W, -0.01f * H, 1.2f * W, 0.15f * H}, "OPTIONS");
    st.clicks += g.button({0.05f * W, 0.2f * H, 0.4f * W, 0.13f * H}, "Start Game") ? 1 : 0;
    st.clicks += g.button({0.05f * W, 0.36f * H, 0.4f * W, 0.13f * H}, "Options") ? 1 : 0;
    // The dialog is tested at the end of this pass, so it opens in the same pass as the click.
    if (g.button({0.05f * W, 0.52f * H, 0.4f * W, 0.13f * H}, "Rate us")) st.dialog = true;
    g.box({0.5f * W, 0.2f * H, 0.45f * W, 0.33f * H},
          "Car Details\nPower: 240 hp\nWeight: 1180 kg\nDrive: rear wheels\n\nSELECTED");
    g.label({0.5f * W, 0.56f * H, 0.2f * W, 0.08f * H}, "Music");
    // A slider returns its new value and the state keeps it for the next pass; dropping the result
    // would undo a drag.
    st.music = g.horizontal_slider({0.7f * W, 0.56f * H, 0.25f * W, 0.08f * H}, st.music, 0, 1,
                                   "musicSlider", "musicSliderThumb");
    st.sensitivity = g.horizontal_slider({0.7f * W, 0.65f * H, 0.25f * W, 0.08f * H}, st.sensitivity, 0.1f, 3,
                                         "musicSlider", "onOffSliderThumb");
    st.assists = g.toggle({0.5f * W, 0.65f * H, 0.2f * W, 0.08f * H}, st.assists, "ESP");

    // Six rows of 0.125 H make 0.75 H of content in a view of 0.3 H. The content is 0.03 W
    // narrower than the view, and rows are placed from the content's own top.
    st.scroll = g.begin_scroll_view({0.05f * W, 0.68f * H, 0.4f * W, 0.3f * H}, st.scroll,
                                    {0, 0, 0.37f * W, 0.125f * H * 6});
    for (int i = 0; i < 6; ++i) {
      std::string name = "Level " + std::to_string(i + 2);
      st.clicks += g.button({0, 0.125f * H * i, 0.37f * W, 0.11f * H}, name) ? 1 : 0;
    }
    g.end_scroll_view();

    g.content_color = {0.0f, 0.5f, 0.0f, 1.0f};
    g.label({0.59f * W, H - 0.1f * H, 0.058f * W, 0.1f * H}, "N");
    // The colour stays set until changed, so without this the speed and all later text would be
    // green too.
    g.content_color = glm::vec4(1.0f);
    g.label({0.31f * W, H - 0.1f * H, 0.22f * W, 0.1f * H}, "24  mph ");
    g.button({0.01f * W, 0.01f * H, 0.1f * W, 0.09f * H}, "II");

    if (st.dialog) {
      // Drawn last and over the full screen, so it covers the controls above. Either answer closes
      // it.
      g.window(0, {0, 0, W, H}, [&, W, H](int) {
        g.label({0.05f * W, 0.18f * H, 0.9f * W, 0.59f * H}, "");
        g.box({0.05f * W, 0.18f * H, 0.9f * W, 0.59f * H}, "\nDid you like this Game ?");
        if (g.button({0.05f * W, 0.8f * H, 0.4f * W, 0.12f * H}, "YES")) state->dialog = false;
        if (g.button({0.55f * W, 0.8f * H, 0.4f * W, 0.12f * H}, "NO")) state->dialog = false;
      }, "");
    }
  }
};

// The distance is far below zero everywhere, so the gradient fills the whole canvas. The glow's
// circle and reach follow the canvas size: for 256 by 192, a radius of 28.8 and a reach of 57.6.
PictureRef backdrop(int w, int h) {
  Canvas c(w, h);
  c.fill([](glm::vec2) { return -1e4f; }, paint_with::linear({0, 0}, {0, static_cast<float>(h)}, rgba(0x3b6d9e), rgba(0x0f1d2b)));
  c.glow([&](glm::vec2 p) { return shape::circle(p, {w * 0.75f, h * 0.3f}, h * 0.15f); }, rgba(0xffd9a0, 0.35f), h * 0.3f);
  return std::make_shared<Picture>(c.finish("backdrop"));
}

}  // namespace

std::shared_ptr<ShowcaseState> build_showcase(engine::Engine& engine, const char* skin_name) {
  using namespace engine;
  auto state = std::make_shared<ShowcaseState>();
  Gui& gui = *engine.services.get<Gui>();
  auto& screen = engine.world.create("screen").add<ShowcaseScreen>();
  screen.state = state;
  screen.skin = gui.load_skin(skin_name);

  glm::ivec2 size{gui.screen_width(), gui.screen_height()};
  // Before the GUI knows its screen the width is 0, which would give every image an empty
  // rectangle.
  if (size.x <= 0) size = {1024, 768};
  float W = static_cast<float>(size.x), H = static_cast<float>(size.y);
  auto image = [&](const char* name, PictureRef picture, float x, float y, float w, float h, glm::vec4 tint, int depth) {
    auto& im = engine.world.create(name).add<ScreenImage>();
    im.picture = std::move(picture);
    im.set_rect(x, y, w, h);
    im.color = tint;
    im.depth = depth;
  };
  // A small picture stretched over the screen; depth -10 keeps it behind the images at 0.
  image("background", backdrop(256, 192), 0, 0, W, H, glm::vec4(0.5f), -10);
  // The two tints differ in alpha alone, 60 and 90 of 255, so a pressed pedal looks more solid.
  glm::vec4 up{0.5019608f, 0.5019608f, 0.5019608f, 0.23529412f};
  glm::vec4 down{0.5019608f, 0.5019608f, 0.5019608f, 0.3529412f};
  // At 1024 by 768 this is 100 by 160 pixels, 8 from the right and bottom edges; the brake sits 8
  // from the left.
  image("Accelerator", pictures::pedal(false), W - W / 100 * 9.766f - W / 100 * 0.7815f, H / 100 * 1.0417f,
        W / 100 * 9.766f, H / 100 * 20.834f, up, 0);
  image("Brakes", pictures::brake_pedal(true), W / 100 * 0.7815f, H / 100 * 1.0417f, W / 100 * 9.766f,
        H / 100 * 13.8025f, down, 0);
  // Both sides come from the width, which keeps the arrow square on any screen shape.
  image("LeftTurn", pictures::arrow(pictures::Direction::left, false), W / 100 * 12.0f, H / 100 * 1.3020834f,
        W / 100 * 8.0f, W / 100 * 8.0f, glm::vec4(0.5f), 0);
  image("Camera", pictures::camera_icon(), W - W / 100 * 10.546875f, H - H / 100 * 13.411458f, W / 100 * 10.546875f,
        H / 100 * 14.0625f, glm::vec4(0.11372549f, 0.11372549f, 0.11372549f, 0.23529412f) * 2.0f, 0);
  auto& clock = engine.world.create("Timer").add<ScreenText>();
  clock.text = "Time:  1:23.45";
  clock.font = Font::bold();
  clock.font_size = static_cast<int>(W * 48 / 1024);
  clock.pixel_offset = {W * 0.62f, H * 0.86f};
  return state;
}

}  // namespace gui_testing
