// The page: the phone's share sheet takes the picture and the text where the browser has
// one; elsewhere the picture is downloaded and the text put on the clipboard.
#include "engine/core/log.h"
#include "engine/device/desktop_services.h"

extern "C" int quendal_share(const char* text, const char* subject, const char* image);

namespace engine {

bool DesktopShareSheet::share(const std::string& text, const std::filesystem::path& image,
                              const std::string& subject) {
  const int how = quendal_share(text.c_str(), subject.c_str(), image.c_str());
  kept_.clear();
  if (how == 2) kept_ = {image};  // downloaded: the picture is the player's file now
  Log::info("share", "sharing " + image.string() + " with \"" + text + "\"" +
                         (how == 1 ? " (the browser's share sheet)" : how == 2 ? " (downloaded)" : " (not shared)"));
  return how != 0;
}

}  // namespace engine
