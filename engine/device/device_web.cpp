// The page: the screen is kept on through the browser's wake lock, and a web address opens
// in a new tab, which never sees this page (noopener). The browser may refuse a tab no
// tap asked for; the answer is known at once.
#include "engine/device/device.h"

#include "engine/core/log.h"
#include "engine/device/file_names.h"

extern "C" {
int quendal_open_url(const char* url);
void quendal_keep_awake(int on);  // the screen wake lock, where the browser has one
}

namespace engine {

bool Device::offers_quit() { return false; }

void Device::set_sleep_allowed(bool allowed) {
  sleep_allowed_ = allowed;
  quendal_keep_awake(allowed ? 0 : 1);
}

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
