#pragma once
// One running game per data folder. Two games on the same folder would each save over the
// other's progress (races finished in one are lost when the other saves), so the program
// takes an advisory lock on "quendal.lock" in the folder for its whole run; a second one
// finds it taken, says so in one line and exits. The system drops the lock when the
// holder ends in any way, a crash included, so a stale lock file never blocks a start.
#include <filesystem>
#include <optional>
#include <string>

namespace quendal {

class InstanceLock {
 public:
  static constexpr const char* kFileName = "quendal.lock";

  // Takes the lock of `folder` (creating the folder and the file when needed). Nothing
  // when another process holds it (`taken` is then set) or it cannot be taken; `error`
  // then says why.
  static std::optional<InstanceLock> acquire(const std::filesystem::path& folder, std::string& error,
                                             bool* taken = nullptr);

  InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  InstanceLock& operator=(InstanceLock&&) = delete;
  InstanceLock(const InstanceLock&) = delete;
  ~InstanceLock();

 private:
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace quendal
