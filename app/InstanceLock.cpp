/*
 * Opens the lock file, creating it if needed, and takes an exclusive flock on it without waiting;
 * the descriptor then belongs to the returned object, so the lock lasts as long as that object.
 */
#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quendal {

std::optional<InstanceLock> InstanceLock::acquire(const std::filesystem::path& folder, std::string& error,
                                                  bool* taken) {
  if (taken) *taken = false;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path file = folder / kFileName;
  // O_CLOEXEC keeps the descriptor, and the lock with it, out of programs started through exec.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot open " + file.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close() may overwrite errno.
    int err = errno;
    ::close(fd);
    if (taken) *taken = err == EWOULDBLOCK;
    error = err == EWOULDBLOCK ? "another Quendal is already running on the data folder " + folder.string()
                               : "cannot lock " + file.string() + ": " + std::strerror(err);
    return std::nullopt;
  }
  return InstanceLock(fd);
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

}  // namespace quendal
