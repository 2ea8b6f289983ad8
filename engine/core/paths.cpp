/*
 * Works out the content and data folders from the folders the program sets, the environment and
 * the location of the executable. The two setters only store a path, and each query goes through
 * its candidates again, so a later change shows up in the next call. The precedence differs: the
 * environment beats the set folder for content, while the set folder beats the environment for
 * data.
 */
#include "engine/core/paths.h"

#include <cstdlib>
#include <system_error>

namespace engine {
namespace {
std::filesystem::path g_content;
std::filesystem::path g_data;
}  // namespace

void set_content_dir(const std::filesystem::path& dir) { g_content = dir; }

std::filesystem::path content_dir() {
  if (const char* env = std::getenv("QUENDAL_CONTENT_DIR"); env && *env) return env;
  if (!g_content.empty()) return g_content;
  // An installed program finds its content in <prefix>/share/quendal/content, beside its
  // own <prefix>/bin; one run from the build tree uses the source tree's.
  static const std::filesystem::path installed = [] {
    // Probed once per process. For /usr/bin/game the two parent_path calls give /usr, hence
    // /usr/share/quendal/content; an unreadable link or missing folder gives an empty path, and
    // the search goes on below.
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::path();
    std::filesystem::path dir = exe.parent_path().parent_path() / "share" / "quendal" / "content";
    return std::filesystem::is_directory(dir, ec) ? dir : std::filesystem::path();
  }();
  if (!installed.empty()) return installed;
#ifdef QUENDAL_DEFAULT_CONTENT_DIR
  return QUENDAL_DEFAULT_CONTENT_DIR;
#else
  return "content";
#endif
}

void set_data_dir(const std::filesystem::path& dir) { g_data = dir; }

// Must test the same sources as data_dir(); a variable set to an empty string counts as unset in
// both.
bool data_dir_is_a_guess() {
  if (!g_data.empty()) return false;
  for (const char* name : {"QUENDAL_DATA_DIR", "XDG_DATA_HOME", "HOME"})
    if (const char* v = std::getenv(name); v && *v) return false;
  return true;
}

std::filesystem::path data_dir() {
  std::filesystem::path dir = g_data;
  if (dir.empty()) {
    if (const char* env = std::getenv("QUENDAL_DATA_DIR"); env && *env) {
      dir = env;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
      dir = std::filesystem::path(xdg) / "quendal";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
      dir = std::filesystem::path(home) / ".local/share/quendal";
    } else {
      dir = "quendal-data";
    }
  }
  // With the error code, a failed creation does not throw, and the path is returned either way.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

}  // namespace engine
