// The desktop has no share sheet: the picture stays in the data folder and the text is
// written beside it, for the player to copy.
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/device/desktop_services.h"
#include "engine/prefs/atomic_file.h"

namespace engine {

bool DesktopShareSheet::share(const std::string& text, const std::filesystem::path& image,
                              const std::string& subject) {
  // Always inside the data folder, whatever folder the picture came from.
  std::filesystem::path note = data_dir() / (image.stem().string() + "-share.txt");
  // Written whole and flushed to the disk, or not at all (a full disk leaves no empty note).
  std::string error;
  const bool ok = replace_file_atomically(note, (subject.empty() ? "" : subject + "\n") + text + "\n", error);
  kept_ = {image};
  if (ok) kept_.push_back(note);
  const std::string line = "sharing " + image.string() + " with \"" + text + "\"";
  if (ok) Log::info("share", line + " (text saved to " + note.string() + ")");
  else Log::warn("share", line + " (text not saved: " + error + ")");
  return true;
}

}  // namespace engine
