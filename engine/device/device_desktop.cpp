// The desktop: the screen saver is SDL's to hold off, and web addresses are opened with
// xdg-open, started directly.
#include "engine/device/device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/device/file_names.h"

extern char** environ;

namespace engine {

bool Device::offers_quit() { return true; }

void Device::set_sleep_allowed(bool allowed) {
  sleep_allowed_ = allowed;
  // Both are harmless without a video subsystem.
  if (allowed)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
}

bool Device::open_url(const std::string& url, std::function<void(bool opened)> when_done) {
  if (!is_web_address(url)) {
    Log::warn("device", "not opening \"" + url + "\": only http and https addresses are opened");
    return false;
  }
  reap_children();
  std::string program = "xdg-open";
  std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Log::warn("device", "cannot start xdg-open: " + std::string(std::strerror(rc)));
    return false;
  }
  children_.push_back({pid, std::move(when_done)});
  Log::info("device", "opening " + url);
  return true;
}

void Device::reap_children() {
  // Never blocks: a program still running is looked at again next frame.
  std::vector<std::pair<std::function<void(bool)>, bool>> ended;
  std::erase_if(children_, [&ended](Child& child) {
    int status = 0;
    pid_t r = ::waitpid(child.pid, &status, WNOHANG);
    if (r == child.pid) {
      ended.emplace_back(std::move(child.when_done), WIFEXITED(status) && WEXITSTATUS(status) == 0);
      return true;
    }
    if (r < 0 && errno != EINTR) {  // not our child any more: its outcome is unknown
      ended.emplace_back(std::move(child.when_done), false);
      return true;
    }
    return false;
  });
  for (auto& [done, opened] : ended) {
    if (!opened) Log::warn("device", "the program opening an address ended without opening it");
    if (done) done(opened);
  }
}

}  // namespace engine
