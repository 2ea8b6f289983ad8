#pragma once
// The browser's GL header, standing in for libepoxy's: in the browser the context is always
// WebGL 2, which is OpenGL ES 3.0, and emscripten links every GL function directly, so
// there is nothing to load. The engine includes <epoxy/gl.h> on every platform; the
// browser build puts this folder first on the include path (cmake/WebDeps.cmake).
#include <stdbool.h>

#define GL_GLEXT_PROTOTYPES 1   // declare the extension functions too, as epoxy does
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

// What epoxy answers about the context, for the one kind a browser gives.
static inline bool epoxy_is_desktop_gl(void) { return false; }
static inline int epoxy_gl_version(void) { return 30; }
