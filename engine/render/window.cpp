/*
 * Brings up SDL video, a window and its GL context, and ties them to the engine, which finds the
 * window among its services and is marked not headless while it is open. open() undoes the
 * finished steps when a later one fails, and the destructor takes the same things down in reverse.
 * Between the two, poll_events() turns close requests into engine.quit_requested, and present()
 * ends the frame and leaves the frame cap to pace_frame(). present() and the destructor make the
 * context current themselves, while read_pixels() relies on its caller for that.
 */
#include "engine/render/window.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <epoxy/gl.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

std::unique_ptr<Window> Window::open(Engine& engine, const WindowOptions& options, std::string* error) {
  // Reads SDL_GetError(), so it has to run before any clean-up call that could replace the
  // message; the failure paths below keep its result, tidy up, then return it.
  auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
    std::string message = what + ": " + SDL_GetError();
    Log::error("window", message);
    if (error) *error = message;
    return nullptr;
  };
  // A busy X server (Xvfb under load) turns connections away now and then; a moment
  // later it takes them again, so a few tries are made before giving up.
  bool video = false;
  // The waits grow by 15 ms: none before the first try, then 15, 30, 45, 60 and 75, so giving up
  // takes at least 225 ms.
  for (int attempt = 0; attempt < 6 && !video; ++attempt) {
    if (attempt > 0) SDL_Delay(static_cast<Uint32>(15 * attempt));
    video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (!video) return fail("cannot start SDL video");
  // Without a display SDL falls back on its offscreen driver, whose window nobody sees:
  // a game there only when it is asked for by name (tests, captures).
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "offscreen") == 0) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // The variable must be exactly "offscreen"; a list that merely contains it does not count as
    // asking.
    if (!asked || std::strcmp(asked, "offscreen") != 0) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      if (error) *error = "no display (only SDL's offscreen driver, which shows nothing)";
      Log::error("window", "no display (only SDL's offscreen driver, which shows nothing)");
      return nullptr;
    }
  }

#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
  const bool gles = true;  // a phone's GL; a browser's WebGL 2 is OpenGL ES 3.0
#else
  const bool gles = options.gles;
#endif
  // SDL takes these attributes into account when it creates the window and the context, so all of
  // them must be set before SDL_CreateWindow.
  if (gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // Multisampling lives in the renderer's own framebuffer, so the quality level can
  // change it while the game runs; the window's buffer has none.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* sdl_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                            options.width, options.height, flags);
  if (!sdl_window) {
    auto result = fail("cannot open a window");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
  }
  SDL_GLContext context = SDL_GL_CreateContext(sdl_window);
  if (!context) {
    auto result = fail(gles ? "cannot create an OpenGL ES 3.0 context" : "cannot create an OpenGL 3.3 context");
    SDL_DestroyWindow(sdl_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
  }
  SDL_GL_MakeCurrent(sdl_window, context);

  // From here the Window owns both handles, and its destructor frees them. The constructor is
  // private, which rules out std::make_unique.
  std::unique_ptr<Window> w(new Window(engine, sdl_window, context));
  const char* driver = SDL_GetCurrentVideoDriver();
  w->offscreen_ = driver && std::strcmp(driver, "offscreen") == 0;
  // Taken from the context that was really obtained, not from the option that asked for it.
  w->gles_ = !epoxy_is_desktop_gl();
#if defined(__EMSCRIPTEN__)
  // A page draws in the browser's animation frames: at the display's refresh, and never
  // waiting inside a frame.
  w->vsync_ = true;
  w->frame_cap_ = 0;
#else
  // True only if SDL accepted the swap interval; a driver that refuses it leaves vsync_ false, and
  // the log line below says so.
  w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  w->frame_cap_ = options.frame_cap;
#endif

  glm::ivec2 size = w->drawable_size();
  Log::info("window", std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                          reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " + std::to_string(size.x) +
                          "x" + std::to_string(size.y) + (w->vsync_ ? ", vsync" : ", no vsync") + ", driver " +
                          (driver ? driver : "?"));
  engine.headless = false;
  // The services get a plain pointer; ownership goes to the caller with the return value.
  engine.services.put<Window>(w.get());
  return w;
}

Window::Window(Engine& engine, SDL_Window* window, SDL_GLContext context)
    : engine_(engine), window_(window), context_(context) {}

Window::~Window() {
  make_current();
  close_listeners_.call();  // GL objects go first, while the context is alive
  // Another window may have taken the entry since, and that one must stay registered.
  if (engine_.services.get<Window>() == this) engine_.services.remove<Window>();
  engine_.headless = true;  // nothing draws any more
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  // Balances the SDL_InitSubSystem in open(); SDL counts these calls, so other users of video keep
  // it running.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::make_current() { SDL_GL_MakeCurrent(window_, context_); }

void Window::poll_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) engine_.quit_requested = true;
    // Window events carry an ID, and those of other windows must not close or resize this one.
    if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(window_)) handle_window_event(event);
    event_listeners_.call(event);
  }
}

void Window::handle_window_event(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      // Just raises the flag: the window and its context stay valid until the owner destroys the
      // object.
      engine_.quit_requested = true;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      // Nothing needs updating here, since sizes are asked of SDL whenever they are wanted.
      glm::ivec2 size = drawable_size();
      Log::debug("window", "resized to " + std::to_string(size.x) + "x" + std::to_string(size.y));
      break;
    }
    default:
      break;
  }
}

void Window::present() {
  make_current();
  if (resolver_) resolver_();
  frame_readers_.call();
  // The offscreen driver queues frames without bound otherwise.
  if (offscreen_ || time_work_) glFinish();
  // Must follow glFinish: GL calls may return before their work is done, so an earlier reading
  // would come out too short.
  if (time_work_) work_done_ = std::chrono::steady_clock::now();
  SDL_GL_SwapWindow(window_);
  pace_frame();
}

// Keeps a schedule of frame starts instead of sleeping a fixed time. With 10,000,000 ticks a
// second and a cap of 50, the period is 200,000: a first call at 1,000,000 sets the next start to
// 1,200,000, and a call at 1,150,000 sleeps 5,000 microseconds and moves it to 1,400,000. A call
// at 1,450,000 is less than a period late, so it does not sleep and the next start is 1,600,000,
// which makes up the lost time.
void Window::pace_frame() {
  if (frame_cap_ <= 0) {
    // Zero means no schedule, so a cap switched on later starts from that moment.
    next_frame_ticks_ = 0;
    return;
  }
  const uint64_t freq = SDL_GetPerformanceFrequency();
  const uint64_t period = freq / static_cast<uint64_t>(frame_cap_);
  uint64_t now = SDL_GetPerformanceCounter();
  if (next_frame_ticks_ == 0 || now > next_frame_ticks_ + period) next_frame_ticks_ = now;  // late: start afresh
  if (next_frame_ticks_ > now) {
    auto wait = std::chrono::microseconds((next_frame_ticks_ - now) * 1000000 / freq);
    std::this_thread::sleep_for(wait);
  }
  next_frame_ticks_ += period;
}

// On a GL error width and height are already written but rgba is untouched; with an empty drawable
// all three keep their values.
bool Window::read_pixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  glm::ivec2 size = drawable_size();
  if (size.x <= 0 || size.y <= 0) return false;
  width = size.x;
  height = size.y;
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottom_up(row * height);
  GLint previous_read = 0;
  while (glGetError() != GL_NO_ERROR) {
  }  // only this read's errors count below
  // The caller's read framebuffer is put back after the read, even when the read fails.
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous_read);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Rows must be packed tightly to match `row`: with an alignment of 8, a width of 3 would pad 12
  // bytes to 16 and overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous_read));
  if (glGetError() != GL_NO_ERROR) return false;
  rgba.resize(bottom_up.size());
  // GL delivers the bottom row first, so rows are swapped end for end: with a height of 3, output
  // row 0 comes from row 2.
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba.data() + row * y, bottom_up.data() + row * (height - 1 - y), row);
  return true;
}

glm::ivec2 Window::drawable_size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::window_size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

void Window::set_fullscreen(bool fullscreen) {
  SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace engine
