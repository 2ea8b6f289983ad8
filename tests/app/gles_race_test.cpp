// The phone's renderer on the desktop: the whole game in a window with an OpenGL ES 3.0
// context (--gles), through the menus and the loading screen into a race, whose frame is
// drawn with every shader built for ES and read back: sky above, the course below, the
// car's body in the middle, and the GL driver reporting no error.
#include <unistd.h>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "tests/render/window_fixture.h"

namespace {

struct Rgb {
  float r, g, b;
};

Rgb at(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

TEST(GlesRace, ARaceFrameIsDrawnOnAnOpenGlEs3Context) {
  render_test::choose_video_driver();
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("quendal-gles-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::vector<std::string> errors;
  auto old_sink = engine::Log::set_sink([&](engine::LogLevel level, std::string_view c, std::string_view m) {
    if (level >= engine::LogLevel::error) errors.push_back(std::string(c) + ": " + std::string(m));
  });
  {
    quendal::Options options;
    options.gles = true;
    options.autoplay = true;
    options.level = 2;
    options.vsync = false;
    options.window_width = 480;
    options.window_height = 320;
    options.data_dir = dir.string();
    quendal::Game game(options);
    if (!game.windowed()) GTEST_SKIP() << "no window can be opened here";
    engine::Engine& e = game.engine();
    auto* window = e.services.get<engine::Window>();
    auto* renderer = e.services.get<engine::Renderer>();
    ASSERT_TRUE(window && renderer);
    ASSERT_TRUE(window->gles());
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strncmp(version, "OpenGL ES 3", 11), 0) << version;

    // Into the race and through a second of its countdown.
    int race_frames = 0;
    for (int i = 0; i < 3000 && race_frames < 60; ++i) {
      game.frame();
      if (e.scenes.current() == "Level2") ++race_frames;
    }
    ASSERT_EQ(e.scenes.current(), "Level2");
    while (glGetError() != GL_NO_ERROR) {
    }
    game.frame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const auto& stats = renderer->last_stats();
    EXPECT_TRUE(stats.had_camera);
    EXPECT_GT(stats.drawn, 10);

    // The last frame, as it was presented.
    engine::Renderer& r = *renderer;
    r.draw();
    r.resolve();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(window->read_pixels(px, w, h));
    ASSERT_EQ(w, 480);
    Rgb sky = at(px, w, w / 2, h / 8);
    Rgb road = at(px, w, w / 2, h - 4);
    Rgb car = at(px, w, w / 2, h * 5 / 8);
    // Level 2 is a clear day: a blue sky; the road below is grey; the car is not the sky.
    EXPECT_GT(sky.b, sky.r + 0.1f) << sky.r << " " << sky.g << " " << sky.b;
    EXPECT_LT(std::abs(road.r - road.b), 0.15f) << road.r << " " << road.g << " " << road.b;
    EXPECT_GT(std::abs(car.b - sky.b) + std::abs(car.r - sky.r), 0.2f) << car.r << " " << car.g << " " << car.b;
  }
  engine::Log::set_sink(std::move(old_sink));
  fs::remove_all(dir);
  for (const auto& line : errors) ADD_FAILURE() << line;
}

}  // namespace
