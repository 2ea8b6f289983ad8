/*
 * Ties the engine to the screen it runs on: size, density, frame cap, screenshots and tasks put
 * off to the next frame. A capture request waits in a queue until on_present has counted down its
 * frames, then the pixels are read and encoded, either on a background job or in place when the
 * program is to quit. The outcome lands in a single report, guarded by a mutex because jobs write
 * it too. Without a window, the headless values answer and captures are declined.
 */
#include "engine/device/device.h"

#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <fstream>
#include <system_error>

#include <SDL.h>
#include <stb_image_write.h>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/jobs.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/device/file_names.h"
#include "engine/gui/tap_size.h"
#include "engine/prefs/atomic_file.h"
#include "engine/render/window.h"

namespace engine {

bool write_png_atomically(const std::filesystem::path& path, const std::vector<uint8_t>& rgba, int width,
                          int height, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  // The signs are tested first, since a negative size would turn into a huge unsigned number in
  // the product. A 2 by 2 picture needs 16 bytes here and becomes 12 once alpha is dropped.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4)
    return fail("no picture to write");
  // The alpha the GUI leaves in the frame is not transparency: the picture is opaque.
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
    std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
  // Encoded in memory, then written through the one checked path (every byte written,
  // flushed to the disk, renamed into place): a full disk is a failure, never an empty
  // or cut PNG reported as written.
  std::string png;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3) || png.empty())
    return fail("the picture could not be encoded");
  std::error_code ec;
  // A bare name such as shot.png has an empty parent, so the current folder is checked instead. A
  // missing folder is an error, not created.
  const auto folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  if (!std::filesystem::is_directory(folder, ec)) return fail("no folder " + folder.string());
  std::string why;
  if (!replace_file_atomically(path, png, why)) return fail(why);
  return true;
}

Device::Device(Engine& engine) : engine_(engine), alive_(std::make_shared<Device*>(this)) {
  std::weak_ptr<Device*> token = alive_;
  // The destructor does not take this hook out of the engine's list, so the hook holds only a weak
  // token. Once the device is gone the lock fails and the call does nothing.
  engine.hooks.read_input.push_back([token] {
    if (auto p = token.lock(); p && *p) (*p)->on_frame_start();
  });
  engine.services.put<Device>(this);
}

Device::~Device() {
  *alive_ = nullptr;
  detach_window();
  // The write jobs hold this pointer and finish by calling set_report, so they must end before the
  // members go. Detaching first ensures no new capture starts meanwhile.
  for (auto& w : writes_) jobs::wait(w);
  reap_children();
  if (engine_.services.get<Device>() == this) engine_.services.remove<Device>();
}

void Device::attach_window(Window& window) {
  // Leaves the earlier window first, or its lists would keep callbacks into this device.
  detach_window();
  window_ = &window;
  frame_reader_ = window.add_frame_reader([this] { on_present(); });
  close_listener_ = window.add_close_listener([this] {
    window_ = nullptr;  // the window removes its own lists as it goes
  });
  // A rate chosen before there was a window takes effect now.
  if (target_frame_rate_ > 0) window.set_frame_cap(target_frame_rate_);
}

void Device::detach_window() {
  if (!window_) return;
  window_->remove_frame_reader(frame_reader_);
  window_->remove_close_listener(close_listener_);
  window_ = nullptr;
}

int Device::screen_width() const { return window_ ? window_->drawable_size().x : headless_width_; }
int Device::screen_height() const { return window_ ? window_->drawable_size().y : headless_height_; }

void Device::set_headless_screen_size(int width, int height) {
  headless_width_ = std::max(width, 1);
  headless_height_ = std::max(height, 1);
}

float Device::screen_dpi() const {
  if (!window_) return sane_dpi(headless_dpi_);
  SDL_Window* w = window_->sdl_window();
  const int display = w ? SDL_GetWindowDisplayIndex(w) : -1;
  float diagonal = 0.0f;
  // Also returns 0 when there is no SDL window, so the size query below never gets a null one.
  if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0.0f;
  // The system counts in window points; a high-density drawable has more pixels to each.
  int points = 0;
  SDL_GetWindowSize(w, &points, nullptr);
  const int pixels = window_->drawable_size().x;
  // For example, 110 dpi with 1440 points across 2880 pixels becomes 220.
  if (points > 0 && pixels > 0) diagonal *= static_cast<float>(pixels) / static_cast<float>(points);
  return sane_dpi(diagonal);
}

bool Device::touch_screen() const {
  return window_ ? SDL_GetNumTouchDevices() > 0 : headless_touch_;
}

void Device::set_headless_screen_dpi(float dpi, bool touch_screen) {
  headless_dpi_ = dpi;
  headless_touch_ = touch_screen;
}

void Device::set_target_frame_rate(int fps) {
  // Zero or less is kept as -1, which attach_window passes over, and reaches the window as a cap
  // of 0.
  target_frame_rate_ = fps > 0 ? fps : -1;
  if (window_) window_->set_frame_cap(fps > 0 ? fps : 0);
}

void Device::set_report(const std::filesystem::path& path, CaptureState state) {
  std::lock_guard lock(report_mutex_);
  report_ = {path, state};
}

CaptureReport Device::last_capture() const {
  std::lock_guard lock(report_mutex_);
  return report_;
}

// True means queued, not written: the outcome comes later through last_capture. A frames_later of
// 0 or less takes the next frame presented.
bool Device::capture_screenshot(const std::string& filename, int frames_later) {
  if (!is_plain_file_name(filename)) {
    Log::warn("device", "screenshot refused: \"" + filename + "\" is not a plain file name");
    set_report(filename, CaptureState::rejected);
    return false;
  }
  std::filesystem::path path = data_dir() / filename;
  if (!window_) {
    Log::info("device", "screenshot " + filename + " not written: nothing is drawn in a headless run");
    set_report(path, CaptureState::not_written);
    return false;
  }
  pending_.push_back({path, std::max(frames_later, 0), false});
  set_report(path, CaptureState::pending);
  return true;
}

// Uses the path as given, not under the data folder. When this returns false nothing was queued,
// so no quit will follow from it.
bool Device::capture_to_path(const std::filesystem::path& path, bool quit_after) {
  if (!window_) {
    Log::info("device", "screenshot " + path.string() + " not written: nothing is drawn in a headless run");
    set_report(path, CaptureState::not_written);
    return false;
  }
  pending_.push_back({path, 0, quit_after});
  set_report(path, CaptureState::pending);
  return true;
}

void Device::on_present() {
  // The index moves on only past entries still waiting, because erasing shifts the next one into
  // place. With frames_left at 2, two presents count down and the third captures.
  for (size_t i = 0; i < pending_.size();) {
    if (pending_[i].frames_left > 0) {
      --pending_[i].frames_left;
      ++i;
      continue;
    }
    // Copied out because the erase would invalidate a reference into the list.
    Pending p = pending_[i];
    pending_.erase(pending_.begin() + static_cast<long>(i));
    capture_now(p);
  }
  // Drops finished jobs, so the list holds only writes still running.
  std::erase_if(writes_, [](std::future<void>& f) { return jobs::ready(f); });
}

void Device::capture_now(const Pending& p) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!window_ || !window_->read_pixels(rgba, w, h)) {
    Log::warn("device", "screenshot " + p.path.string() + " failed: the frame could not be read");
    set_report(p.path, CaptureState::failed);
    return;
  }
  // The job owns its pixels and path, as it may run long after this frame's buffers are gone.
  auto write = [this, path = p.path, rgba = std::move(rgba), w, h] {
    std::string why;
    bool ok = write_png_atomically(path, rgba, w, h, &why);
    if (ok)
      Log::info("device", "screenshot written: " + path.string());
    else
      Log::warn("device", "screenshot " + path.string() + " could not be written (" + why + ")");
    set_report(path, ok ? CaptureState::written : CaptureState::failed);
  };
  if (p.quit_after) {
    // The developer's capture: written before the program is asked to end.
    write();
    // Set whether or not the write succeeded; the report tells which.
    engine_.quit_requested = true;
  } else {
    // Encoding a PNG takes a while; the game goes on meanwhile and looks for the file.
    writes_.push_back(jobs::start(std::move(write)));
  }
}

// Takes no lock, so it must be called from the thread that runs the frames.
void Device::post(std::function<void()> task) { posted_.push_back(std::move(task)); }

void Device::on_frame_start() {
  reap_children();
  if (posted_.empty()) return;
  // Taken out before running, so a task that posts another adds it to the next frame instead of
  // growing the list being walked.
  auto tasks = std::move(posted_);
  posted_.clear();
  for (auto& t : tasks) t();
}

// Covers writes already started; captures still counting down frames stay queued.
void Device::wait_for_background() {
  for (auto& w : writes_) jobs::wait(w);
  writes_.clear();
}

}  // namespace engine
