// The desktop's file systems: the rename is made durable by flushing the folder that holds it.
#include "engine/prefs/durable_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

bool make_replacement_durable(const std::filesystem::path& file, std::string_view, std::string& error) {
  const auto parent = file.parent_path();
  const auto dir = parent.empty() ? std::filesystem::path(".") : parent;
  int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) {
    error = std::string("open folder: ") + std::strerror(errno);
    return false;
  }
  bool ok = true;
  while (::fsync(dir_fd) != 0) {
    if (errno == EINTR) continue;
    // Some file systems cannot sync a folder; the rename itself has still happened.
    ok = errno == EINVAL || errno == ENOTSUP;
    if (!ok) error = std::string("flush folder: ") + std::strerror(errno);
    break;
  }
  ::close(dir_fd);
  return ok;
}

}  // namespace engine
