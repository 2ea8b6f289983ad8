#pragma once
// What the current GL context can do beyond what OpenGL 3.3 and OpenGL ES 3.0 share.
namespace engine {

// Texture swizzles (GL_TEXTURE_SWIZZLE_*): in desktop GL and OpenGL ES 3.0, but not in
// WebGL 2, the browser's OpenGL ES 3.0.
bool gl_has_texture_swizzle();

}  // namespace engine
