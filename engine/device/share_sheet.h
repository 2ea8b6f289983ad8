#pragma once
// The system's share sheet: hands a picture and a text to whatever the player chooses
// (a messenger, a social network). It opens over the game; nobody waits for it.
#include <filesystem>
#include <string>

namespace engine {

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Returns whether the sheet was asked to open.
  virtual bool share(const std::string& text, const std::filesystem::path& image, const std::string& subject) = 0;
};

}  // namespace engine
