#pragma once
// The device the game runs on: screen size, screen sleep, target frame rate, screen
// capture into the data folder, and opening web addresses in the system browser.
// A service that works headless too: there the screen has a set size and captures are
// refused (nothing is drawn, so nothing is written, and the log says so).
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sys/types.h>

namespace engine {

class Engine;
class Window;

enum class CaptureState { none, pending, written, failed, not_written, rejected };

struct CaptureReport {
  std::filesystem::path path;
  CaptureState state = CaptureState::none;
};

class Device {
 public:
  // Registers the service and a start-of-frame hook (answers posted for the main
  // thread, finished browser launches).
  explicit Device(Engine& engine);
  ~Device();  // waits for screenshot files still being written
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // With a window the screen is its drawable and captures read its frames.
  void attach_window(Window& window);
  void detach_window();
  bool has_window() const { return window_ != nullptr; }

  int screen_width() const;
  int screen_height() const;
  // The screen size when there is no window (default 1024 x 768).
  void set_headless_screen_size(int width, int height);
  // Pixels (of the drawable) per inch of the window's display as the system reports it,
  // 0 when it does not know; a figure no display has (below 50, above 1000) is 0 too.
  float screen_dpi() const;
  // Whether the player has a touch screen (fingers), or only a mouse and keys.
  bool touch_screen() const;
  // Both, when there is no window (default: unknown, no touch screen).
  void set_headless_screen_dpi(float dpi, bool touch_screen);

  // Whether the game offers its own way out ("Quit"): a desktop window has no system back
  // button; a page is closed with the browser's tab, and a page that stopped itself would
  // only stand frozen.
  static bool offers_quit();

  // true: the system's own screen-sleep setting; false: the screen is kept on.
  void set_sleep_allowed(bool allowed);
  bool sleep_allowed() const { return sleep_allowed_; }

  // Frames per second the loop aims for; -1 (or 0): as fast as vsync allows.
  void set_target_frame_rate(int fps);
  int target_frame_rate() const { return target_frame_rate_; }

  // Writes the whole frame (3D view and GUI) into data_dir()/filename as PNG, from the
  // frame presented `frames_later` presents after this call (0: the frame being drawn
  // now). The file appears complete or not at all. Returns false, with a log line, when
  // the name is not a plain file name or there is no screen to capture.
  bool capture_screenshot(const std::string& filename, int frames_later = 2);
  // For the developer's command line: the frame being drawn now goes to `path` (any
  // path) and, once written, the engine is asked to quit when `quit_after` is set.
  bool capture_to_path(const std::filesystem::path& path, bool quit_after = true);
  // The most recent capture request and what became of it.
  CaptureReport last_capture() const;

  // Opens an http or https address with xdg-open, started directly with the address as
  // its one argument (no shell ever sees it). Returns whether the program was started.
  // `when_done`, if given, hears at the start of a later frame whether the program ended
  // having opened the address (exit status 0); it is not called when the game quits first.
  bool open_url(const std::string& url, std::function<void(bool opened)> when_done = {});
  // Programs started by open_url that have not ended yet.
  size_t programs_running() const { return children_.size(); }

  // Runs `task` on the main thread at the start of the next frame.
  void post(std::function<void()> task);

  // Waits for screenshot files being written. Programs started by open_url are never
  // waited for: a slow browser helper must not hold the game when it quits.
  void wait_for_background();

 private:
  struct Pending {
    std::filesystem::path path;
    int frames_left;
    bool quit_after;
  };
  void on_frame_start();
  void on_present();
  void capture_now(const Pending& p);
  void set_report(const std::filesystem::path& path, CaptureState state);
  void reap_children();

  Engine& engine_;
  Window* window_ = nullptr;
  int frame_reader_ = 0;
  int close_listener_ = 0;
  std::shared_ptr<Device*> alive_;
  int headless_width_ = 1024;
  int headless_height_ = 768;
  float headless_dpi_ = 0.0f;
  bool headless_touch_ = false;
  bool sleep_allowed_ = true;
  int target_frame_rate_ = -1;

  std::vector<Pending> pending_;
  std::vector<std::future<void>> writes_;
  mutable std::mutex report_mutex_;
  CaptureReport report_;

  struct Child {
    pid_t pid;
    std::function<void(bool opened)> when_done;
  };
  std::vector<Child> children_;
  std::vector<std::function<void()>> posted_;
};

// Writes RGBA pixels (rows from the top) as an opaque PNG, through a temporary file in
// the same folder flushed to the disk and renamed into place. Returns whether the whole
// file is there; `error`, when given, says why not.
bool write_png_atomically(const std::filesystem::path& path, const std::vector<uint8_t>& rgba, int width,
                          int height, std::string* error = nullptr);

}  // namespace engine
