// The race's read-outs stay readable on every course: the whole game in a real window,
// each of the thirty levels loaded in turn, and in a frame of its countdown the finished
// picture (3D, overlay and GUI) read back. Inside each read-out's glyphs (the clock, the
// speed and the gear) the figure's colour is measured against the backdrop round it, as
// relative luminances, and must keep a contrast of at least 4.5 to 1.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "engine/render/window.h"
#include "shell/SceneNames.h"
#include "tests/render/window_fixture.h"

namespace {

// The relative luminance of an 8-bit sRGB colour.
float luminance(const uint8_t* p) {
  auto linear = [](uint8_t c) {
    const float v = static_cast<float>(c) / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * linear(p[0]) + 0.7152f * linear(p[1]) + 0.0722f * linear(p[2]);
}

float contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

// Within a text's glyph box: the backdrop is what most pixels show (the median), the
// figure the glyphs' cores, the pixels furthest from it on either side (the 2nd or the
// 98th percentile, whichever stands out more).
float text_contrast(const std::vector<uint8_t>& rgba, int width, int height, const engine::Rect& r) {
  std::vector<float> lum;
  const int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(width, static_cast<int>(r.x_max()));
  const int y0 = std::max(0, static_cast<int>(r.y)), y1 = std::min(height, static_cast<int>(r.y_max()));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) lum.push_back(luminance(&rgba[(static_cast<size_t>(y) * width + x) * 4]));
  if (lum.size() < 20) return 0.0f;
  std::sort(lum.begin(), lum.end());
  auto at = [&](float share) { return lum[static_cast<size_t>(share * static_cast<float>(lum.size() - 1))]; };
  const float backdrop = at(0.5f);
  return std::max(contrast(at(0.02f), backdrop), contrast(at(0.98f), backdrop));
}

bool is_gear(const std::string& t) { return t == "N" || t == "R" || (t.size() == 1 && t[0] >= '1' && t[0] <= '9'); }

TEST(HudContrast, ClockSpeedAndGearKeepTheirContrastOnEveryCourse) {
  render_test::choose_video_driver();
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("quendal-hud-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  {
    quendal::Options options;
    options.scene = quendal::scenes::level(1);
    options.vsync = false;
    options.window_width = 640;
    options.window_height = 480;
    options.data_dir = dir.string();
    quendal::Game game(options);
    if (!game.windowed()) GTEST_SKIP() << "no window can be opened here";
    engine::Engine& e = game.engine();
    auto* window = e.services.get<engine::Window>();
    auto* gui = e.services.get<engine::Gui>();
    ASSERT_TRUE(window && gui);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    float lowest[3] = {1e9f, 1e9f, 1e9f};  // clock, speed, gear: the least contrast seen
    bool read = false;
    const int reader = window->add_frame_reader([&] {
      if (!read) return;
      read = false;
      if (!window->read_pixels(px, w, h)) px.clear();
    });
    for (int level = 1; level <= 30; ++level) {
      const std::string scene = quendal::scenes::level(level);
      if (e.scenes.current() != scene) e.scenes.load(scene);
      int frames = 0;
      for (int i = 0; i < 2000 && frames < 45; ++i) {
        game.frame();
        if (e.scenes.current() == scene) ++frames;
      }
      ASSERT_EQ(e.scenes.current(), scene);
      read = true;
      px.clear();
      game.frame();
      ASSERT_FALSE(px.empty()) << scene << ": no picture read";
      int clock = 0, speed = 0, gear = 0;
      for (const engine::Gui::TextRecord& t : gui->drawn_texts()) {
        const bool is_clock = t.text.rfind("Time:", 0) == 0;
        const bool is_speed = t.text.size() > 4 && t.text.find(" mph") != std::string::npos;
        // The gear's box stands at 0.59 of the width (the countdown's digits are not it).
        const bool is_gear_label = is_gear(t.text) && std::abs(t.box.x - 0.59f * static_cast<float>(w)) < 2.0f;
        if (!is_clock && !is_speed && !is_gear_label) continue;
        (is_clock ? clock : is_speed ? speed : gear) += 1;
        const float ratio = text_contrast(px, w, h, t.drawn);
        float& least = lowest[is_clock ? 0 : is_speed ? 1 : 2];
        least = std::min(least, ratio);
        EXPECT_GE(ratio, 4.5f) << scene << ": \"" << t.text << "\" at " << t.drawn.x << "," << t.drawn.y << " "
                               << t.drawn.width << "x" << t.drawn.height;
      }
      EXPECT_EQ(clock, 1) << scene;
      EXPECT_EQ(speed, 1) << scene;
      EXPECT_EQ(gear, 1) << scene;
    }
    window->remove_frame_reader(reader);
    std::printf("least contrast over the courses: clock %.2f, speed %.2f, gear %.2f\n", lowest[0], lowest[1], lowest[2]);
  }
  fs::remove_all(dir);
}

}  // namespace
