#include "engine/gui/gui_renderer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>  // compiled with our GL loader: see CMakeLists.txt
#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdint>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/gl_caps.h"

namespace engine {
namespace {

// The backend's two builds (see CMakeLists.txt): desktop OpenGL 3.3 and OpenGL ES 3.0.
struct Backend {
  bool (*init)(const char*);
  void (*shutdown)();
  void (*new_frame)();
  void (*render_draw_data)(ImDrawData*);
  bool (*create_fonts_texture)();
  void (*destroy_fonts_texture)();
  const char* glsl;
};

}  // namespace
}  // namespace engine

bool ImGui_ImplOpenGLES3_Init(const char* glsl_version);
void ImGui_ImplOpenGLES3_Shutdown();
void ImGui_ImplOpenGLES3_NewFrame();
void ImGui_ImplOpenGLES3_RenderDrawData(ImDrawData* draw_data);
bool ImGui_ImplOpenGLES3_CreateFontsTexture();
void ImGui_ImplOpenGLES3_DestroyFontsTexture();

namespace engine {
namespace {

const Backend kDesktop{ImGui_ImplOpenGL3_Init, ImGui_ImplOpenGL3_Shutdown, ImGui_ImplOpenGL3_NewFrame,
                       ImGui_ImplOpenGL3_RenderDrawData, ImGui_ImplOpenGL3_CreateFontsTexture,
                       ImGui_ImplOpenGL3_DestroyFontsTexture, "#version 330 core"};
const Backend kEs3{ImGui_ImplOpenGLES3_Init, ImGui_ImplOpenGLES3_Shutdown, ImGui_ImplOpenGLES3_NewFrame,
                   ImGui_ImplOpenGLES3_RenderDrawData, ImGui_ImplOpenGLES3_CreateFontsTexture,
                   ImGui_ImplOpenGLES3_DestroyFontsTexture, "#version 300 es"};

// The build that speaks the current context's GL.
const Backend& backend() { return epoxy_is_desktop_gl() ? kDesktop : kEs3; }

// Makes a context current for a scope and puts the previous one back.
struct ContextScope {
  ImGuiContext* previous;
  explicit ContextScope(ImGuiContext* c) : previous(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
  ~ContextScope() { ImGui::SetCurrentContext(previous); }
};

}  // namespace

GuiRenderer::~GuiRenderer() { shutdown(); }

bool GuiRenderer::start(ImFontAtlas& atlas) {
  if (failed_) return false;
  context_ = ImGui::CreateContext(&atlas);
  ContextScope scope(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  if (!backend().init(backend().glsl)) {
    Log::error("gui", "the GUI renderer could not start");
    failed_ = true;
    ImGui::DestroyContext(context_);
    context_ = nullptr;
    return false;
  }
  vertex_offset_ = (io.BackendFlags & ImGuiBackendFlags_RendererHasVtxOffset) != 0;
  return true;
}

void GuiRenderer::upload_fonts(ImFontAtlas& atlas) {
  // The atlas goes up as one byte of coverage a pixel, read back as white with that alpha
  // (what the backend's four-byte copy holds, in a quarter of the memory, and without the
  // four-byte copy on the CPU). WebGL 2 has no swizzle: there it goes up as white and
  // coverage, two bytes a pixel, which a texture of luminance and alpha reads the same.
  // The backend made its own copy when it started: it goes.
  backend().destroy_fonts_texture();
  delete_font_texture();
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  GLint previous = 0, alignment = 4, row_length = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length);
  glGenTextures(1, &font_gl_);
  glBindTexture(GL_TEXTURE_2D, font_gl_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (gl_has_texture_swizzle()) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  } else {
    std::vector<unsigned char> white_and_coverage(static_cast<size_t>(width) * height * 2, 255);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) white_and_coverage[i * 2 + 1] = pixels[i];
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, width, height, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                 white_and_coverage.data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  // The draw lists keep using font_id_, so lists drawn before an upload stay valid. The
  // CPU copy is not needed once uploaded.
  font_texture_ = reinterpret_cast<void*>(static_cast<intptr_t>(font_gl_));
  atlas.SetTexID(font_id_);
  atlas.ClearTexData();
}

void GuiRenderer::delete_font_texture() {
  if (font_gl_) glDeleteTextures(1, &font_gl_);
  font_gl_ = 0;
  font_texture_ = nullptr;
}

void GuiRenderer::render(ImDrawData& data, ImFontAtlas& atlas, void* font_id) {
  if (!SDL_GL_GetCurrentContext()) return;
  font_id_ = font_id;
  if (!context_) {
    if (!start(atlas)) return;
    ContextScope scope(context_);
    backend().new_frame();  // shaders and buffers
    upload_fonts(atlas);
  }
  ContextScope scope(context_);
  backend().new_frame();
  // Point the font handle at the real texture for this draw, then put it back.
  for (int n = 0; n < data.CmdListsCount; ++n)
    for (ImDrawCmd& cmd : data.CmdLists[n]->CmdBuffer)
      if (cmd.TextureId == font_id) cmd.TextureId = font_texture_;
  backend().render_draw_data(&data);
  for (int n = 0; n < data.CmdListsCount; ++n)
    for (ImDrawCmd& cmd : data.CmdLists[n]->CmdBuffer)
      if (cmd.TextureId == font_texture_) cmd.TextureId = font_id;
}

void GuiRenderer::fonts_changed(ImFontAtlas& atlas) {
  if (!context_ || !SDL_GL_GetCurrentContext()) return;
  ContextScope scope(context_);
  upload_fonts(atlas);
}

void GuiRenderer::shutdown() {
  if (!context_) return;
  {
    ContextScope scope(context_);
    // Without a current GL context the GL objects cannot be deleted (they went with it).
    if (SDL_GL_GetCurrentContext()) {
      delete_font_texture();
      backend().shutdown();
    }
  }
  ImGui::DestroyContext(context_);
  context_ = nullptr;
  font_texture_ = nullptr;
}

}  // namespace engine
