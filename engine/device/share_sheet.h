#pragma once
// The system's share sheet: hands a picture and a text to whatever the player chooses
// (a messenger, a social network). It opens over the game; nobody waits for it.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Returns whether the sheet was asked to open.
  virtual bool share(const std::string& text, const std::filesystem::path& image, const std::string& subject) = 0;
  // Where the last share was kept, for a system without a share sheet that keeps the
  // picture and its text in files (a desktop); empty where the system took them.
  virtual std::vector<std::filesystem::path> kept_files() const { return {}; }
};

}  // namespace engine
