#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context, or an OpenGL ES 3.0
// one (on Android, and on the desktop when asked for: the phone's path, drawn here too). The program's loop pumps SDL events through poll_events() once per frame and
// calls present() after the frame; everything that draws does so between the two, with
// this window's context current.
//
// present() runs, in order: the resolver (the renderer copies its multisampled image into
// the back buffer), the frame readers (screen capture reads the finished frame, 3D and GUI
// together), glFinish under SDL's offscreen driver or while the frame's work is timed, the
// buffer swap, and the frame cap.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

#include "engine/render/callback_list.h"

namespace engine {

class Engine;

struct WindowOptions {
  std::string title = "Quendal";
  int width = 1024;
  int height = 768;
  bool fullscreen = false;  // desktop fullscreen at the screen's own resolution
  bool vsync = true;
  int frame_cap = 0;        // frames per second; 0 or less: no cap beyond vsync
  bool resizable = true;
  bool gles = false;        // an OpenGL ES 3.0 context, as phones have (always on Android)
};

class Window {
 public:
  // Opens the window; nullptr (and a log line, and `error` when given) on failure.
  static std::unique_ptr<Window> open(Engine& engine, const WindowOptions& options = {},
                                      std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Pumps SDL's event queue. Window events this window owns (resize, close, quit) are
  // handled here; every event, those included, is then handed to each listener.
  void poll_events();
  int add_event_listener(std::function<void(const SDL_Event&)> listener) { return event_listeners_.add(std::move(listener)); }
  void remove_event_listener(int id) { event_listeners_.remove(id); }

  // Finishes the frame: see the order above.
  void present();

  // The one function that puts the drawn image into the window's back buffer.
  void set_resolver(std::function<void()> resolver) { resolver_ = std::move(resolver); }
  // Called in present() with the finished frame in the back buffer, before the swap.
  int add_frame_reader(std::function<void()> reader) { return frame_readers_.add(std::move(reader)); }
  void remove_frame_reader(int id) { frame_readers_.remove(id); }
  // Called when the window closes, while its GL context is still current: every GL
  // object must be deleted here or earlier.
  int add_close_listener(std::function<void()> listener) { return close_listeners_.add(std::move(listener)); }
  void remove_close_listener(int id) { close_listeners_.remove(id); }

  // Reads the window's back buffer (default framebuffer) as RGBA rows from the top.
  bool read_pixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

  glm::ivec2 drawable_size() const;  // pixels of the GL drawable, read live
  glm::ivec2 window_size() const;    // in screen coordinates (differs on high-DPI screens)
  void set_fullscreen(bool fullscreen);
  void set_frame_cap(int fps) { frame_cap_ = fps; }
  // While on, present() waits for the GL to finish the frame before the swap and notes
  // when it did: the frame's own work, without the wait for the display's refresh (a
  // display at 60 Hz makes every frame take 1/60 s, however quick it was to draw).
  void set_time_work(bool on) { time_work_ = on; }
  // When the last timed frame's work was done (none yet: the clock's zero).
  std::chrono::steady_clock::time_point work_done() const { return work_done_; }
  int frame_cap() const { return frame_cap_; }
  bool vsync() const { return vsync_; }
  // SDL's offscreen driver (EGL, no display): frames are finished with glFinish.
  bool offscreen() const { return offscreen_; }
  bool gles() const { return gles_; }  // the context is OpenGL ES
  void make_current();

  SDL_Window* sdl_window() const { return window_; }
  SDL_GLContext gl_context() const { return context_; }
  Engine& engine() const { return engine_; }

 private:
  Window(Engine& engine, SDL_Window* window, SDL_GLContext context);
  void handle_window_event(const SDL_Event& event);
  void pace_frame();

  Engine& engine_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool offscreen_ = false;
  bool gles_ = false;
  bool vsync_ = false;
  int frame_cap_ = 0;
  bool time_work_ = false;
  std::chrono::steady_clock::time_point work_done_{};
  uint64_t next_frame_ticks_ = 0;  // performance-counter time the next capped frame may start
  std::function<void()> resolver_;
  CallbackList<const SDL_Event&> event_listeners_;
  CallbackList<> frame_readers_;
  CallbackList<> close_listeners_;
};

}  // namespace engine
