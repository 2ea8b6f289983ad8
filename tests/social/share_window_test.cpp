// Sharing in a real window: the engine writes the finish screen to screenshot.png some
// frames after the press, and only then is it handed to the share sheet; 0.2 s later the
// level list loads. Runs with the display there is, else SDL's offscreen driver, and is
// skipped where no window can be opened at all.
#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/device/desktop_services.h"
#include "engine/render/window.h"
#include "social/ShareGame.h"
#include "social/SocialComponents.h"
#include "tests/social/SocialFixture.h"

namespace {

using quendal::ShareGame;

class WindowSharing : public quendal::testing::SocialFixture {
 protected:
  void SetUp() override {
    SocialFixture::SetUp();
    const char* display = std::getenv("DISPLAY");
    ::setenv("SDL_VIDEODRIVER", display && *display ? "x11" : "offscreen", 1);
    // SDL's video stays up for the whole run, so the GL driver stays loaded after the
    // window closes and a leak checker can name the driver's own allocations.
    static const bool video_kept =
        SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    (void)video_kept;
    engine::WindowOptions options;
    options.width = 160;
    options.height = 120;
    options.vsync = false;
    options.resizable = false;
    std::string error;
    window = engine::Window::open(*e, options, &error);
    if (!window) GTEST_SKIP() << "no window here: " << error;
    device->attach_window(*window);
    store->set_int("LevelSelected", 9);
    build_race = [](engine::GameObject& main) { quendal::social::add_share_component(main); };
    load("Race");
  }
  void TearDown() override {
    if (window) {
      device->wait_for_background();
      device->detach_window();
      window.reset();
    }
    SocialFixture::TearDown();
  }

  // One frame of the game, drawn as a plain colour: the finish screen stands in.
  void frame() {
    window->poll_events();
    e->run_frame(kFrame);
    window->make_current();
    const glm::ivec2 size = window->drawable_size();
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.2f, 0.6f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    window->present();
  }
  // Frames until `done`; the PNG is written beside the game loop, so each frame leaves it
  // a moment. The limit is generous (a busy machine writes slowly): a minute, or the
  // frames `max_frames` stands for in game time.
  template <class F>
  bool frames_until(F done, int max_frames = 1 << 30) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < max_frames && !done() && std::chrono::steady_clock::now() < limit; ++i) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  ShareGame& share() const { return *e->world.find("Main")->get<ShareGame>(); }
  std::filesystem::path picture() const { return data / "screenshot.png"; }

  std::unique_ptr<engine::Window> window;
};

TEST_F(WindowSharing, TheNewPictureIsSharedOnceWrittenAndTheLevelListFollows) {
  std::ofstream(picture()) << "the picture of an earlier share";
  frame();
  const std::string text = share().facebook_message;
  ASSERT_NE(text.find(" completed Level 9 of Quendal. FREE Download : "), std::string::npos);

  e->world.find("Main")->send_message("ShareGameNow");
  EXPECT_FALSE(std::filesystem::exists(picture())) << "the old picture goes before the capture";
  frame();
  e->world.find("Main")->send_message("ShareGameNow");  // a second press while it is under way

  // The share never happens before the new file is there.
  int frames_before_file = 0;
  ASSERT_TRUE(frames_until([&] {
    const bool exists = std::filesystem::exists(picture());
    EXPECT_TRUE(exists || services->share.calls.empty());
    frames_before_file += !exists;
    return !services->share.calls.empty();
  }));
  EXPECT_GE(frames_before_file, 1) << "the engine writes the file some frames later";
  const double shared_at = e->clock.time_exact();

  ASSERT_EQ(services->share.calls.size(), 1u);
  EXPECT_EQ(services->share.calls[0].text, text);
  EXPECT_EQ(services->share.calls[0].image, picture());
  EXPECT_EQ(services->share.calls[0].subject, "");

  // The file is the frame as drawn: a whole PNG of the window in the frame's colour.
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(picture().c_str(), &w, &h, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(glm::ivec2(w, h), window->drawable_size());
  const unsigned char* middle = pixels + (static_cast<size_t>(h / 2) * w + w / 2) * 3;
  EXPECT_NEAR(middle[0], 51, 2);
  EXPECT_NEAR(middle[1], 153, 2);
  EXPECT_NEAR(middle[2], 255, 2);
  stbi_image_free(pixels);

  ASSERT_TRUE(frames_until([&] { return e->scenes.current() == "StoreLevelReal"; }, 100));
  const double left_at = e->clock.time_exact();
  EXPECT_GE(left_at - shared_at, 0.2 - 1e-9);
  EXPECT_LE(left_at - shared_at, 0.2 + 2 * kFrame);
  EXPECT_EQ(services->share.calls.size(), 1u);
  EXPECT_EQ(level_list_visits, 1);
}

TEST_F(WindowSharing, OnTheDesktopTheTextIsKeptInTheDataFolder) {
  services.reset();
  engine::DesktopServices desktop(*e, *device);
  frame();
  const std::string text = share().facebook_message;
  e->world.find("Main")->send_message("ShareGameNow");
  // The screen says where the picture and its text went, long enough to read it.
  ASSERT_TRUE(frames_until([&] { return !share().kept_note_shown().empty(); }));
  const double shown_at = e->clock.time_exact();
  const std::string note = share().kept_note_shown();
  EXPECT_EQ(note, "Picture and text saved in\n" + data.string() + ":\nscreenshot.png,  screenshot-share.txt");
  ASSERT_TRUE(frames_until([&] { return e->scenes.current() == "StoreLevelReal"; }));
  EXPECT_GE(e->clock.time_exact() - shown_at, 4.0 - 1e-9);
  std::ifstream in(data / "screenshot-share.txt");
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), text + "\n");
  EXPECT_TRUE(std::filesystem::exists(picture()));
  EXPECT_EQ(log_lines("share: sharing " + picture().string()), 1);
}

}  // namespace
