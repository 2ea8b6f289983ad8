// The GUI and overlay drawn with OpenGL in a real window (X11 when there is a display,
// SDL's offscreen driver otherwise): the skin's colours reach the screen, windows cover
// what lies beneath, and text survives the font atlas being rebuilt for a new size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/overlay/overlay.h"
#include "engine/overlay/screen_image.h"
#include "engine/render/window.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/gui_showcase.h"

using namespace engine;

namespace {

struct Rgb {
  float r, g, b;
};

class GuiWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    ::setenv("SDL_VIDEODRIVER", display && *display ? "x11" : "offscreen", 1);
    // SDL's video stays up for the whole run, so the GL driver stays loaded between the
    // tests' windows and a leak checker can name the driver's own allocations.
    static const bool video_kept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    (void)video_kept;
    WindowOptions options;
    options.width = 1024;
    options.height = 768;
    options.vsync = false;
    options.resizable = false;
    window_ = Window::open(engine_, options);
    if (!window_) GTEST_SKIP() << "no window can be opened here";
    device_ = std::make_unique<Device>(engine_);
    device_->attach_window(*window_);
    engine_.hooks.draw.push_back([] {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    });
    input_.attach(engine_);
    gui_.attach(engine_);
    overlay_.attach(engine_);
    frame();
    size_ = window_->drawable_size();
    state_ = gui_testing::build_showcase(engine_, "retina");
  }
  void TearDown() override {
    engine_.world.clear();
    gui_.release_gl();
    overlay_.release_gl();
    gui_.detach();
    overlay_.detach();
    device_.reset();
    window_.reset();
  }
  std::vector<uint8_t> frame() {
    window_->poll_events();
    engine_.run_frame(1.0 / 60.0);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(window_->read_pixels(rgba, w, h));
    window_->present();
    return rgba;
  }
  Rgb pixel(const std::vector<uint8_t>& rgba, float fx, float fy) const {
    int x = static_cast<int>(fx * static_cast<float>(size_.x)), y = static_cast<int>(fy * static_cast<float>(size_.y));
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size_.x) + static_cast<size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f};
  }
  // Share of near-white pixels in a screen region (text).
  float white_share(const std::vector<uint8_t>& rgba, float x0, float y0, float x1, float y1) const {
    int n = 0, white = 0;
    for (int y = static_cast<int>(y0 * size_.y); y < static_cast<int>(y1 * size_.y); ++y)
      for (int x = static_cast<int>(x0 * size_.x); x < static_cast<int>(x1 * size_.x); ++x) {
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size_.x) + static_cast<size_t>(x)) * 4;
        ++n;
        white += rgba[i] > 230 && rgba[i + 1] > 230 && rgba[i + 2] > 230;
      }
    return n ? static_cast<float>(white) / static_cast<float>(n) : 0.0f;
  }

  Engine engine_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Device> device_;
  Input input_;
  Gui gui_;
  Overlay overlay_;
  glm::ivec2 size_{0};
  std::shared_ptr<gui_testing::ShowcaseState> state_;
};

TEST_F(GuiWindowTest, SkinColoursAndOverlayReachTheScreen) {
  auto rgba = frame();
  Rgb button = pixel(rgba, 0.07f, 0.3f);  // inside "Start Game", left of its text
  EXPECT_GT(button.r, 0.8f);
  EXPECT_GT(button.r, button.g + 0.15f) << "warm orange";
  EXPECT_GT(button.g, button.b + 0.15f);
  Rgb backdrop = pixel(rgba, 0.6f, 0.85f);  // the background picture between widgets
  EXPECT_GT(backdrop.b, backdrop.r) << "the blue backdrop image is drawn";
  EXPECT_GT(white_share(rgba, 0.2f, 0.22f, 0.33f, 0.31f), 0.05f) << "the button's text is drawn";
}

TEST_F(GuiWindowTest, AWindowCoversTheScreenAboveTheWidgets) {
  auto before = frame();
  state_->dialog = true;
  auto after = frame();
  Rgb b = pixel(before, 0.07f, 0.45f), a = pixel(after, 0.07f, 0.45f);  // "Options"
  EXPECT_LT(a.r, b.r * 0.6f) << "dimmed by the window's backdrop";
  Rgb yes = pixel(after, 0.08f, 0.86f);  // the window's own "YES" button
  EXPECT_GT(yes.r, 0.8f);
}

// An opaque box with a soft shadow on a light backdrop.
struct ShadowedBox : Component {
  GuiStyle backdrop, style;
  Rect rect{200, 200, 500, 150};
  void on_gui() override {
    Gui& g = *engine().services.get<Gui>();
    g.box({0, 0, static_cast<float>(g.screen_width()), static_cast<float>(g.screen_height())}, "", backdrop);
    g.box(rect, "", style);
  }
};

// Under an opaque shape the soft shadow's layers are drawn only around it (a software
// rasteriser pays for every blended pixel): the picture is the one the filled layers gave.
TEST_F(GuiWindowTest, AShadowUnderAnOpaqueShapeIsDrawnOnlyAroundItAndLooksTheSame) {
  engine_.world.clear();
  auto& box = engine_.world.create("Shadowed").add<ShadowedBox>();
  box.backdrop.normal.background_top = box.backdrop.normal.background_bottom = {0.8f, 0.8f, 0.8f, 1.0f};
  GuiStyle& st = box.style;
  st.corner_radius = 24.0f;
  st.drop_shadow = {0.0f, 0.0f, 0.0f, 0.6f};
  st.drop_shadow_size = 14.0f;
  st.normal.background_top = {0.9f, 0.5f, 0.1f, 1.0f};
  st.normal.background_bottom = {0.8f, 0.3f, 0.1f, 1.0f};
  frame();
  auto around = frame();  // opaque: the shadow only around the box
  // The same in 8 bits, but see-through to the painter: the shadow's layers are filled.
  st.normal.background_top.a = st.normal.background_bottom.a = 0.999f;
  frame();
  auto filled = frame();
  ASSERT_EQ(around.size(), filled.size());
  int most = 0;
  for (size_t i = 0; i < around.size(); ++i)
    if (i % 4 != 3) most = std::max(most, std::abs(int(around[i]) - int(filled[i])));
  EXPECT_LE(most, 2) << "of 255";
  // And the shadow is there: below the box darker than the backdrop, the box its colour.
  auto at = [&](const std::vector<uint8_t>& rgba, float x, float y) {
    return pixel(rgba, x / static_cast<float>(size_.x), y / static_cast<float>(size_.y));
  };
  const Rect& r = box.rect;
  EXPECT_LT(at(around, r.x + r.width / 2, r.y_max() + 6).r, 0.7f);
  EXPECT_GT(at(around, r.x + r.width / 2, r.y_max() + 40).r, 0.78f);
  EXPECT_GT(at(around, r.x + r.width / 2, r.y + 10).r, 0.85f);
}

TEST_F(GuiWindowTest, APictureLeftBehindForAWholeSceneGivesBackItsTexture) {
  // Pictures are kept for the whole run; their GL textures only while they show. A
  // picture drawn in one scene keeps its texture through the next (screens come back
  // quickly) and gives it back after a scene without it, and shows again when it is
  // drawn again.
  auto kept = std::make_shared<const Picture>(64, 64, glm::u8vec4{250, 20, 20, 255});
  engine_.scenes.catalogue.add("Shows", {nullptr, [kept](Engine& e, std::shared_ptr<void>) {
                                           auto& image = e.world.create("Red").add<ScreenImage>();
                                           image.picture = kept;
                                           image.color = {0.5f, 0.5f, 0.5f, 0.5f};
                                           image.set_rect(0.0f, 0.0f, 1024.0f, 768.0f);  // the whole screen
                                         }});
  engine_.scenes.catalogue.add("Blank", {});
  engine_.scenes.catalogue.add("Blank again", {});
  const auto red_screen = [this] {
    Rgb p = pixel(frame(), 0.5f, 0.5f);
    return p.r > 0.8f && p.g < 0.3f;
  };
  engine_.scenes.load_now(engine_, "Shows");
  ASSERT_TRUE(red_screen());
  const int shown = overlay_.texture_count();
  ASSERT_GE(shown, 1);
  engine_.scenes.load_now(engine_, "Blank");
  EXPECT_FALSE(red_screen());
  EXPECT_EQ(overlay_.texture_count(), shown) << "kept through the scene after";
  engine_.scenes.load_now(engine_, "Blank again");
  frame();
  EXPECT_EQ(overlay_.texture_count(), shown - 1) << "given back after a scene without it";
  engine_.scenes.load_now(engine_, "Shows");
  EXPECT_TRUE(red_screen()) << "a picture that shows again gets a texture again";
  EXPECT_EQ(overlay_.texture_count(), shown);
}

TEST_F(GuiWindowTest, TextStaysReadableWhenTheFontAtlasIsRebuilt) {
  frame();
  int rebuilds = gui_.fonts().rebuild_count();
  for (int size : {13, 57, 31}) {
    Gui* g = &gui_;
    auto& s = engine_.world.create("extra").add<gui_testing::GuiScript>();
    s.draw = [size, g](Gui&) {
      GuiStyle style;
      style.font_size = size;
      style.hover = style.active = style.on = style.normal;
      g->label({0.3f * 1024, 0.01f * 768, 400, 100}, "Sharp", style);
    };
    frame();
    auto rgba = frame();  // the new size is baked and uploaded
    EXPECT_GT(white_share(rgba, 0.2f, 0.22f, 0.33f, 0.31f), 0.05f) << size;
    engine_.world.destroy(s.object());
  }
  EXPECT_GT(gui_.fonts().rebuild_count(), rebuilds);
}

}  // namespace
