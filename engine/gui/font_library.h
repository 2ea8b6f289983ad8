#pragma once
// The fonts of the GUI and the screen texts, baked into one Dear ImGui atlas with
// FreeType. Any whole pixel size can be asked for: a size not baked yet is drawn with the
// nearest baked one (scaled) and baked before the next frame, so text is sharp from its
// second frame on. Sizes that were not used for a while make room for new ones.
// Headless runs build the atlas on the CPU only.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace engine {

class FontLibrary {
 public:
  static constexpr int min_size = 4;
  static constexpr int max_size = 320;
  // The atlas texture never grows past this on a side (the smallest limit of the GPUs
  // the game runs on).
  static constexpr int max_atlas_side = 4096;

  FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;
  ~FontLibrary();

  // Sizes are em sizes, as type is usually measured: at size 40 a capital letter of
  // DejaVu Sans stands about 29 pixels tall, and lines are the font's own line height
  // apart (about 1.16 em for DejaVu).
  struct Face {
    ImFont* font = nullptr;
    float em = 0.0f;           // the size asked for, within the limits
    float line_height = 0.0f;  // what Dear ImGui calls the font size: pass it to AddText
    bool exact = false;        // baked at exactly this size
  };
  // The font of that family for drawing at `pixel_size`. Families are system TrueType
  // files by name ("DejaVuSans-Bold"); a missing one falls back to DejaVuSans, then to
  // any common sans face, then to Dear ImGui's own small font.
  Face get(std::string_view family, int pixel_size);

  // Between frames: bakes the sizes asked for since the last call and rebuilds the atlas.
  // Returns true when the atlas changed (its texture has to be uploaded again, its fonts
  // looked up again).
  bool prepare_frame();

  // Texts of other languages than the one in use, drawn among its texts: each language's
  // own name, in its own script, on the language page. Each comes with its language and
  // the faces (regular, bold) cut to hold just its glyphs, merged under the usual faces
  // from the next frame on; a right-to-left one is shaped with its regular face while the
  // language in use shapes nothing itself. Without faces (`family` empty) the usual faces
  // draw it. A text of the language in use needs none: the language's own face holds it.
  struct ForeignText {
    std::string language, text, family, family_bold;
    bool operator==(const ForeignText&) const = default;
  };
  void set_foreign_texts(std::vector<ForeignText> texts);

  // Where nothing draws the glyphs (a run without a window), the atlas can hold their
  // measures alone: every glyph as a drawn atlas measures it, without its pixels (no
  // rendering, no texture). Switching rebuilds what is baked, between frames.
  void set_measures_only(bool on);
  bool measures_only() const { return measures_only_; }

  ImFontAtlas& atlas() { return *atlas_; }
  int baked_count() const { return static_cast<int>(baked_.size()); }
  bool is_baked(std::string_view family, int pixel_size) const;
  int rebuild_count() const { return rebuilds_; }
  // The file a family is drawn from; empty when it falls back to the built-in font.
  std::filesystem::path file_of(std::string_view family);

  // Where TrueType files are looked for (QUENDAL_FONT_DIR first, then system folders).
  static std::vector<std::filesystem::path> search_folders();

 private:
  struct Source {
    std::string family;        // as asked for
    std::filesystem::path file;  // empty: built-in font
    std::shared_ptr<std::vector<char>> bytes;
    float line_per_em = 1.0f;  // the face's ascender less descender, in ems
    // The largest sizes the face bakes at (its glyphs must fit the builder's scratch
    // blocks); larger text is drawn from the largest, scaled.
    int largest_large = 200, largest_full = 200;
    int private_glyphs = 0;  // a face cut for shaped text: its glyphs from U+E000 on
    int largest_language = 320;  // the same for the characters of the language in use
    float descent_per_em = 0.2f;
    int bake_size(int size) const;
  };
  struct Baked {
    const Source* source;
    int size;
    ImFont* font = nullptr;
    long last_used = 0;
  };
  const Source& source(std::string_view family);
  static int clamp_size(int size);
  void start();
  bool bake_requested();
  void build();
  void bake_all();
  void take_back_font_files();
  void prepare_script();

  std::unique_ptr<ImFontAtlas> atlas_;
  std::vector<std::unique_ptr<Source>> sources_;
  const Source* last_source_ = nullptr;  // the one asked for last
  std::vector<Baked> baked_;
  std::vector<Baked> requested_;
  long frame_ = 0;
  int rebuilds_ = 0;
  bool started_ = false;  // the first sizes asked for
  bool measures_only_ = false;
  bool changed_ = false;  // rebuilt outside prepare_frame
  // What the language in use draws: its characters added to the usual ranges, and the
  // face of its script (regular and bold) with that face's own ranges.
  unsigned text_generation_ = ~0u;
  std::vector<unsigned short> full_ranges_, large_ranges_, script_ranges_, script_ranges_private_[2];
  const Source* script_[2] = {nullptr, nullptr};
  std::pair<float, float> script_fit_[2] = {{1.0f, 0.0f}, {1.0f, 0.0f}};  // its scale and raise (ems)
  // The faces of the foreign texts, with the glyphs each bakes.
  struct ForeignFace {
    const Source* source = nullptr;
    int bold = 0;
    std::vector<unsigned short> ranges;
    std::pair<float, float> fit{1.0f, 0.0f};
    int largest = 320;
  };
  std::vector<ForeignText> foreign_texts_;
  std::vector<ForeignFace> foreign_faces_;
  bool foreign_changed_ = false;
  void prepare_foreign(const Source* shaping);
  std::pair<float, float> fit_below_lines(int bold, const std::vector<char>& bytes, const unsigned short* ranges);
};

}  // namespace engine
