/*
 * Looks for WebGL in the context's version string; a null string counts as swizzle-capable.
 */
#include "engine/render/gl_caps.h"

#include <cstring>

#include <epoxy/gl.h>

namespace engine {

bool gl_has_texture_swizzle() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return !(version && std::strstr(version, "WebGL"));
}

}  // namespace engine
