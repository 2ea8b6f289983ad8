// The desktop has no share sheet: the picture stays in the data folder and the text is
// written beside it, for the player to copy.
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/device/desktop_services.h"

namespace engine {

bool DesktopShareSheet::share(const std::string& text, const std::filesystem::path& image,
                              const std::string& subject) {
  // Always inside the data folder, whatever folder the picture came from.
  std::filesystem::path note = data_dir() / (image.stem().string() + "-share.txt");
  std::ofstream out(note, std::ios::trunc);
  if (!subject.empty()) out << subject << '\n';
  out << text << '\n';
  bool ok = static_cast<bool>(out);
  kept_ = {image};
  if (ok) kept_.push_back(note);
  Log::info("share", "sharing " + image.string() + " with \"" + text + "\"" +
                         (ok ? " (text saved to " + note.string() + ")" : std::string(" (text not saved)")));
  return true;
}

}  // namespace engine
