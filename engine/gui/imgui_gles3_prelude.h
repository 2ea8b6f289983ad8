#pragma once
// Put in front of a second copy of Dear ImGui's OpenGL 3 renderer, built for OpenGL ES 3.0
// (the phone's GL, also drawn on the desktop with --gles): our GL loader instead of the
// system's ES header, no desktop-only polygon mode, and its functions renamed so both
// copies live in one program and the GUI picks the one its context speaks.
#include <epoxy/gl.h>

#undef GL_POLYGON_MODE          // desktop GL only: the backend skips it when undefined
#define __gles2_gl3_h_ 1        // <GLES3/gl3.h> would declare what epoxy already has

#define ImGui_ImplOpenGL3_Data ImGui_ImplOpenGLES3_Data
#define ImGui_ImplOpenGL3_Init ImGui_ImplOpenGLES3_Init
#define ImGui_ImplOpenGL3_Shutdown ImGui_ImplOpenGLES3_Shutdown
#define ImGui_ImplOpenGL3_NewFrame ImGui_ImplOpenGLES3_NewFrame
#define ImGui_ImplOpenGL3_RenderDrawData ImGui_ImplOpenGLES3_RenderDrawData
#define ImGui_ImplOpenGL3_CreateFontsTexture ImGui_ImplOpenGLES3_CreateFontsTexture
#define ImGui_ImplOpenGL3_DestroyFontsTexture ImGui_ImplOpenGLES3_DestroyFontsTexture
#define ImGui_ImplOpenGL3_CreateDeviceObjects ImGui_ImplOpenGLES3_CreateDeviceObjects
#define ImGui_ImplOpenGL3_DestroyDeviceObjects ImGui_ImplOpenGLES3_DestroyDeviceObjects
