#pragma once
// Draws the GUI's draw lists with OpenGL through Dear ImGui's OpenGL 3 renderer. Made
// lazily on the first draw (a GL context must be current then) and released by shutdown,
// which must run while that context still exists.
struct ImDrawData;
struct ImFontAtlas;
struct ImGuiContext;

namespace engine {

class GuiRenderer {
 public:
  GuiRenderer() = default;
  GuiRenderer(const GuiRenderer&) = delete;
  GuiRenderer& operator=(const GuiRenderer&) = delete;
  ~GuiRenderer();

  // `font_id` is the handle the draw lists use for the font atlas.
  void render(ImDrawData& data, ImFontAtlas& atlas, void* font_id);
  // The atlas was rebuilt: upload it again (when already running).
  void fonts_changed(ImFontAtlas& atlas);
  void shutdown();
  bool ready() const { return context_ != nullptr; }
  // Whether the GL version lets draw lists pass 65536 vertices.
  bool supports_vertex_offset() const { return vertex_offset_; }

 private:
  bool start(ImFontAtlas& atlas);
  void upload_fonts(ImFontAtlas& atlas);
  void delete_font_texture();

  ImGuiContext* context_ = nullptr;
  void* font_texture_ = nullptr;
  unsigned int font_gl_ = 0;  // the atlas's texture
  void* font_id_ = nullptr;
  bool vertex_offset_ = true;
  bool failed_ = false;
};

}  // namespace engine
