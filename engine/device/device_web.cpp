// The page's browser: a web address opens in a new tab, which never sees this page
// (noopener). The browser may refuse a tab that no tap asked for; the answer is known at once.
#include "engine/device/device.h"

#include "engine/core/log.h"
#include "engine/device/file_names.h"

extern "C" int quendal_open_url(const char* url);

namespace engine {

bool Device::open_url(const std::string& url, std::function<void(bool opened)> when_done) {
  if (!is_web_address(url)) {
    Log::warn("device", "not opening \"" + url + "\": only http and https addresses are opened");
    return false;
  }
  const bool opened = quendal_open_url(url.c_str()) != 0;
  if (opened)
    Log::info("device", "opening " + url);
  else
    Log::warn("device", "the browser did not open a tab for " + url);
  if (when_done) post([done = std::move(when_done), opened] { done(opened); });
  return opened;
}

void Device::reap_children() {}

}  // namespace engine
