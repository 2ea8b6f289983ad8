#include "engine/device/error_box.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace engine {

bool show_error_box(const std::string& title, const std::string& text) {
  if (const char* off = std::getenv("QUENDAL_NO_DIALOGS"); off && std::strcmp(off, "0") != 0 && *off) return false;
  // No display at all: nothing to show it on (SDL would only fail after a while).
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace engine
