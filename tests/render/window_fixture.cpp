/*
 * Gives each test a real SDL window with a renderer and a device, or skips it when none can be
 * opened. A static initializer may first replace the whole process with one under xvfb-run;
 * choose_video_driver then picks x11 or offscreen from DISPLAY. frame() steps the engine, reads
 * the pixels back and records their size, which pixel() needs to index that buffer.
 */
#include "window_fixture.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <SDL.h>
#include <unistd.h>

namespace render_test {
namespace {

// A DISPLAY that is set but empty counts as no display.
bool has_display() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find(':', start);
    std::string dir = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// Without a display, become this same program under xvfb-run, before any test starts.
const bool reexecuted_under_xvfb = [] {
  // The variable set below survives the exec, so the second run stops here instead of starting
  // xvfb-run again without end.
  if (has_display() || std::getenv("QUENDAL_UNDER_XVFB") || !on_path("xvfb-run")) return false;
  // A static initializer has no argv, so the arguments come from /proc, where each ends in a NUL.
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> args;
  for (std::string a; std::getline(cmdline, a, '\0');) args.push_back(a);
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0 || args.empty()) return false;
  self[n] = '\0';
  ::setenv("QUENDAL_UNDER_XVFB", "1", 1);
  std::vector<std::string> full = {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", self};
  full.insert(full.end(), args.begin() + 1, args.end());
  // These pointers reach into the strings of `full`, which must stay unchanged until the exec.
  std::vector<char*> argv;
  for (auto& a : full) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execvp("xvfb-run", argv.data());
  return false;  // exec failed: go on here and try the offscreen driver
}();

}  // namespace

void choose_video_driver() {
  (void)reexecuted_under_xvfb;
  ::setenv("SDL_VIDEODRIVER", has_display() ? "x11" : "offscreen", 1);
  // One reference to SDL's video kept for the whole run, so the GL driver stays loaded
  // between windows: a leak checker can then name the driver's own allocations.
  static const bool video_kept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  (void)video_kept;
}

void WindowTest::SetUp() {
  choose_video_driver();
  engine::WindowOptions options;
  options.width = 320;
  options.height = 240;
  options.vsync = false;
  std::string error;
  window_ = engine::Window::open(engine_, options, &error);
  if (!window_) GTEST_SKIP() << "no window can be opened here (no display, no xvfb-run): " << error;
  settings_.attach(engine_);
  renderer_ = std::make_unique<engine::Renderer>(engine_, *window_, settings_);
  device_ = std::make_unique<engine::Device>(engine_);
  device_->attach_window(*window_);
  size_ = window_->drawable_size();
}

void WindowTest::TearDown() {
  // Background work ends before the world it may use is cleared. After a skipped SetUp device_ is
  // null.
  if (device_) device_->wait_for_background();
  engine_.world.clear();
  device_.reset();
  renderer_.reset();
  window_.reset();
}

std::vector<uint8_t> WindowTest::frame() {
  window_->poll_events();
  engine_.run_frame(1.0 / 60.0);
  renderer_->resolve();
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // Read before present(), since the back buffer's contents are undefined after a swap.
  EXPECT_TRUE(window_->read_pixels(rgba, w, h));
  size_ = {w, h};
  window_->present();
  return rgba;
}

Rgb WindowTest::pixel(const std::vector<uint8_t>& rgba, int x, int y) const {
  // Four bytes a pixel: at width 320, x = 10, y = 2 starts at (640 + 10) * 4 = 2600.
  size_t i = (static_cast<size_t>(y) * size_.x + x) * 4;
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f};
}

}  // namespace render_test
