#pragma once
// A file written as it grows (a recording): every write is checked to its last byte, and
// finish() flushes it to the disk and closes it, so a full disk or a lost folder is a
// failure with the system's reason, never a short file reported as whole.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Creates (or empties) `file`.
  bool open(const std::filesystem::path& file);
  bool is_open() const { return fd_ >= 0; }
  // Appends at the end.
  bool write(std::string_view bytes);
  // Writes over what is at `offset` (a header whose sizes are known only at the end);
  // the next write() still goes at the end.
  bool write_at(std::uint64_t offset, std::string_view bytes);
  // Flushes to the disk and closes; false when any write, the flush or the close failed.
  bool finish();

  bool ok() const { return error_.empty(); }
  // What went wrong first ("write: No space left on device"), empty while all is well.
  const std::string& error() const { return error_; }

 private:
  bool fail(const char* step);
  int fd_ = -1;
  std::string error_;
};

}  // namespace engine
