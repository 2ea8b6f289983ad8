/*
 * Writes a file piece by piece and remembers the first failure in error_, after which further
 * writes are refused until the next open(). fd_ is -1 whenever nothing is open, and finish()
 * leaves error_ in place so the outcome can still be asked for.
 */
#include "engine/prefs/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

OutputFile::~OutputFile() {
  // The result is lost here, so a caller who needs it calls finish() first.
  if (fd_ >= 0) finish();
}

// Reads errno, so it must directly follow the failed call.
bool OutputFile::fail(const char* step) {
  if (error_.empty()) error_ = std::string(step) + ": " + std::strerror(errno);
  return false;
}

bool OutputFile::open(const std::filesystem::path& file) {
  if (fd_ >= 0) finish();
  error_.clear();
  fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  return fd_ >= 0 || fail("create");
}

bool OutputFile::write(std::string_view bytes) {
  if (fd_ < 0 || !ok()) return false;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write");
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool OutputFile::write_at(std::uint64_t offset, std::string_view bytes) {
  if (fd_ < 0 || !ok()) return false;
  while (!bytes.empty()) {
    // pwrite leaves the file position alone, which keeps the next write() at the end.
    const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write");
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool OutputFile::finish() {
  if (fd_ < 0) return ok();
  // After a failed write the flush is skipped, but the descriptor is still closed.
  while (ok() && ::fsync(fd_) != 0) {
    if (errno == EINTR) continue;
    if (errno != EINVAL && errno != ENOTSUP) fail("flush");  // a pipe or a device cannot sync
    break;
  }
  if (::close(fd_) != 0) fail("close");
  fd_ = -1;
  return ok();
}

}  // namespace engine
