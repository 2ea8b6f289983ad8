/*
 * Replaces small files whole and reads them back within a size limit. A replacement is written to
 * a temporary in the target's own folder, flushed, renamed over the target and then handed to
 * make_replacement_durable; remove_stale_temporaries finds leftovers by the same name prefix.
 * Reading goes through read_small_file, which sorts the outcome into a ReadStatus, and
 * read_whole_file turns that into a bool and a short text. System failures come back as text for
 * the caller to log or show.
 */
#include "engine/prefs/atomic_file.h"
#include "engine/prefs/durable_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

std::string temp_prefix(const std::filesystem::path& file) {
  return file.filename().string() + ".tmp-";
}

// A bare file name has an empty parent path, which cannot be opened or created as a folder, so it
// becomes ".".
std::filesystem::path folder_of(const std::filesystem::path& file) {
  auto dir = file.parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

std::string describe(const char* what, int err) {
  return std::string(what) + ": " + std::strerror(err);
}

bool write_all(int fd, std::string_view data, std::string& error) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error = describe("write", errno);
      return false;
    }
    // The system may take fewer bytes than offered: of 10 bytes it may write 4, and the next round
    // offers the other 6.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// When this returns false, errno still holds the reason from fsync, and the caller builds its
// message from it.
bool sync_fd(int fd) {
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // Some file systems cannot sync a folder; the rename itself has still happened.
    return errno == EINVAL || errno == ENOTSUP;
  }
  return true;
}

}  // namespace

bool replace_file_atomically(const std::filesystem::path& file, std::string_view contents,
                             std::string& error) {
  // Together with the process id this gives each call its own name, even from several threads:
  // "a.json.tmp-812-0", then "a.json.tmp-812-1".
  static std::atomic<unsigned> counter{0};
  const auto dir = folder_of(file);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    // The folder's own fault (a file in its place, a read-only parent), not the temporary's.
    error = "create folder " + dir.string() + ": " + ec.message();
    return false;
  }

  const auto temp = dir / (temp_prefix(file) + std::to_string(::getpid()) + "-" +
                           std::to_string(counter.fetch_add(1)));
  // O_EXCL makes the open fail when the name is already taken, so an existing file or link is
  // never written through.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = describe("create temporary", errno);
    return false;
  }
  bool ok = write_all(fd, contents, error);
  // The data must be on disk before the rename; otherwise a crash could leave the final name on a
  // file whose contents never arrived.
  if (ok && !sync_fd(fd)) {
    error = describe("flush", errno);
    ok = false;
  }
  // The descriptor is closed on the failure path too, but its error is recorded only when nothing
  // failed earlier, so the first cause is the one told.
  if (::close(fd) != 0 && ok) {
    error = describe("close", errno);
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
    error = describe("rename", errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  return make_replacement_durable(file, contents, error);
}

bool check_writable_folder(const std::filesystem::path& folder, std::string& why) {
  std::error_code ec;
  const auto status = std::filesystem::status(folder, ec);
  // Asking about a missing folder may set ec as well; that is passed over here because
  // create_directories sets it afresh.
  if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
    why = "it is a file, not a folder";
    return false;
  }
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  // Creating a real file tests what permission bits alone cannot show, such as a read-only file
  // system.
  const auto probe = folder / (".write-check-" + std::to_string(::getpid()));
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

void remove_stale_temporaries(const std::filesystem::path& file) {
  const auto prefix = temp_prefix(file);
  std::error_code ec;
  std::filesystem::directory_iterator it(folder_of(file), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const auto name = it->path().filename().string();
    // The prefix ends before the process id, so temporaries left by earlier runs match too.
    if (name.starts_with(prefix)) {
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

ReadStatus read_small_file(const std::filesystem::path& file, std::size_t limit,
                           std::string& contents, std::string& error) {
  contents.clear();
  // O_NONBLOCK: a fifo in the file's place must not hang the game at start.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // ENOTDIR means a parent in the path is not a folder, so the file cannot exist there either.
    if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::missing;
    error = describe("open", errno);
    return ReadStatus::error;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = describe("stat", errno);
    ::close(fd);
    return ReadStatus::error;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadStatus::not_regular;
  }
  // Refusing here avoids reserving memory for an oversized file.
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    ::close(fd);
    return ReadStatus::too_large;
  }
  // Keep reading past the size fstat gave, so a file that grew since is still caught.
  contents.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[16384];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = describe("read", errno);
      ::close(fd);
      contents.clear();
      return ReadStatus::error;
    }
    if (n == 0) break;
    contents.append(chunk, static_cast<std::size_t>(n));
    // With a limit of 100, a file measured at 90 bytes that has grown to 120 is refused here, and
    // the caller gets no partial text.
    if (contents.size() > limit) {
      ::close(fd);
      contents.clear();
      return ReadStatus::too_large;
    }
  }
  ::close(fd);
  return ReadStatus::ok;
}

bool read_whole_file(const std::filesystem::path& file, std::size_t limit, std::string& contents,
                     std::string& error) {
  error.clear();
  switch (read_small_file(file, limit, contents, error)) {
    case ReadStatus::ok:
      return true;
    case ReadStatus::missing:
      error = "missing";
      break;
    case ReadStatus::too_large:
      // A limit of 16777216 reads "larger than 16 MiB"; one of 500 reads "larger than 500 bytes".
      error = limit >= (1u << 20) ? "larger than " + std::to_string(limit >> 20) + " MiB"
                                  : "larger than " + std::to_string(limit) + " bytes";
      break;
    case ReadStatus::not_regular:
      error = "not a regular file";
      break;
    case ReadStatus::error:
      if (error.empty()) error = "cannot be read";
      break;
  }
  return false;
}

}  // namespace engine
