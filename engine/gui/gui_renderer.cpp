#include "engine/gui/gui_renderer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>  // compiled with our GL loader: see CMakeLists.txt
#include <epoxy/gl.h>
#include <imgui.h>

#include "engine/core/log.h"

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
  // The backend gives the atlas its texture's id; the draw lists keep using font_id_, so
  // lists drawn before an upload stay valid. The CPU copy is not needed once uploaded.
  backend().destroy_fonts_texture();
  backend().create_fonts_texture();
  font_texture_ = atlas.TexID;
  atlas.SetTexID(font_id_);
  atlas.ClearTexData();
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
    if (SDL_GL_GetCurrentContext()) backend().shutdown();
  }
  ImGui::DestroyContext(context_);
  context_ = nullptr;
  font_texture_ = nullptr;
}

}  // namespace engine
