#pragma once
// A headless game front end: the real engine with a preference file in a fresh temporary
// folder, the device, render settings, input, GUI, overlay and audio services, and the
// shell's and the menus' scenes. Taps go in through the input layer, as a finger would,
// at GUI rectangles (top-left origin) turned into touch positions (bottom-left origin).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "menus/MenuScenes.h"
#include "shell/GameScenes.h"
#include "tests/fixtures/HeadlessGame.h"

namespace quendal::testing {

constexpr double kFrame = 1.0 / 60.0;

class MenuFixture : public ::testing::Test, protected HeadlessGame {
 protected:
  void SetUp() override {
    make_folder("menus");
    std::filesystem::create_directories(dir / "bin");
    install_fake_browser();
    capture_log();
    start();
  }
  void TearDown() override {
    end_test();
    if (!old_path.empty()) ::setenv("PATH", old_path.c_str(), 1);
  }

  // A new run of the game on the same preference file, with a screen of w x h pixels.
  void start(int w = 1024, int h = 768) {
    stop();
    open_engine();
    device->set_headless_screen_size(w, h);
    add_input();
    add_gui();
    add_audio(false);
    add_shell_scenes(e->scenes.catalogue);
    add_menu_scenes(e->scenes.catalogue);
    e->scenes.set_fallback("StoreLevelReal");
  }
  void stop() { close(); }

  void load(const std::string& scene) {
    e->scenes.load_now(*e, scene);
  }
  void seconds(double s) { frames(static_cast<int>(std::lround(s / kFrame))); }

  int W() const { return device->screen_width(); }
  int H() const { return device->screen_height(); }
  // A GUI rectangle in the fraction form, and its centre as a touch position.
  engine::Rect frac(float fx, float fy, float fw, float fh) const {
    float w = static_cast<float>(W()), h = static_cast<float>(H());
    return {w * fx, h * fy, w * fw, h * fh};
  }
  glm::vec2 touch_point(glm::vec2 gui_point) const { return {gui_point.x, static_cast<float>(H()) - gui_point.y}; }

  // A finger taps the middle of a GUI rectangle: down in one frame, up in the next.
  void tap(const engine::Rect& r) { tap_at(r.center()); }
  void tap_at(glm::vec2 gui_point) {
    input->touch_down(0, touch_point(gui_point));
    frames(1);
    input->touch_up(0);
    frames(1);
  }
  void tap_frac(float fx, float fy, float fw, float fh) { tap(frac(fx, fy, fw, fh)); }
  // A key pressed and let go, with the frames the screen takes to answer it.
  void press(engine::Key k) {
    input->key_down(k);
    frames(1);
    input->key_up(k);
    frames(2);
  }
  // The caption of the control the keyboard and gamepad focus is on.
  std::string focused() const {
    const engine::FocusEntry* f = gui->focus().focused_entry();
    return f ? f->text : "(none)";
  }

  // A finger drags from one GUI point to another in `steps` frames, then lifts.
  void drag(glm::vec2 from, glm::vec2 to, int steps = 8) {
    input->touch_down(0, touch_point(from));
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      input->touch_move(0, touch_point(from + (to - from) * (static_cast<float>(i) / steps)));
      frames(1);
    }
    input->touch_up(0);
    frames(1);
  }

  template <class T>
  T* find(const std::string& object) const {
    engine::GameObject* o = e->world.find(object);
    return o ? o->get<T>() : nullptr;
  }
  // What the stand-in browser was asked to open, one address a line.
  // The game never waits for the programs it starts: frames run until the stand-in has
  // ended (within a generous limit), so the game has heard how it went.
  std::vector<std::string> opened_addresses() {
    for (int i = 0; i < 1000 && device && device->programs_running() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      frames(1);
    }
    std::vector<std::string> lines;
    std::ifstream in(dir / "opened.txt");
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // The stand-in ends with this status from now on: 0 opened the page, 3 or 4 is what
  // xdg-open says when there is no browser.
  void browser_ends_with(int status) { std::ofstream(dir / "browser-status") << status << '\n'; }
  // The preference file as a new run would read it.
  engine::PrefStore disk() const { return engine::PrefStore(dir / "prefs.json"); }

 private:
  // The device opens addresses with xdg-open; a stand-in first on the path writes them
  // down instead of starting a browser.
  void install_fake_browser() {
    std::filesystem::path script = dir / "bin" / "xdg-open";
    {
      std::ofstream out(script);
      out << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (dir / "opened.txt").string() << "'\n"
          << "exit $(cat '" << (dir / "browser-status").string() << "' 2>/dev/null || echo 0)\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    old_path = path ? path : "";
    std::string fake = (dir / "bin").string() + (old_path.empty() ? "" : ":" + old_path);
    ::setenv("PATH", fake.c_str(), 1);
  }
  std::string old_path;
};

}  // namespace quendal::testing
