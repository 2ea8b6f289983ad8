#pragma once
// GLSL sources of the renderer (bodies only: gl_program.cpp adds the version header).

namespace engine::shaders {

extern const char* const lit_vertex;
extern const char* const lit_fragment;
extern const char* const sky_vertex;
extern const char* const sky_fragment;
extern const char* const sun_vertex;
extern const char* const sun_fragment;
extern const char* const depth_vertex;
extern const char* const depth_fragment;
extern const char* const mask_fragment;

}  // namespace engine::shaders
