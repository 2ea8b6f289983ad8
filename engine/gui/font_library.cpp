#include "engine/gui/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>
#include <imgui_freetype.h>
#include <imgui_internal.h>

#include <algorithm>
#include <optional>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/text/text_shaper.h"
#include "engine/text/texts.h"
#include "engine/prefs/atomic_file.h"

namespace engine {
namespace {

// Latin text with the usual typographic extras: dashes, quotes, bullet, ellipsis, euro,
// arrows. Very large sizes (countdowns, titles) keep to plain ASCII and the extras, to
// spare the atlas.
const ImWchar kFullRanges[] = {0x0020, 0x007E, 0x00A0, 0x00FF, 0x2013, 0x2014, 0x2018, 0x201D,
                               0x2022, 0x2022, 0x2026, 0x2026, 0x20AC, 0x20AC, 0x2190, 0x2193, 0};
const ImWchar kLargeRanges[] = {0x0020, 0x007E, 0x00B0, 0x00B0, 0x2026, 0x2026, 0};
const ImWchar kNoRanges[] = {0};
constexpr int kLargeFrom = 72;

// Atlas budget in pixels; past it the least recently used sizes are dropped.
constexpr double kAtlasBudget = 4096.0 * 4096.0;
// A size unused for this many frames (two seconds) is dropped at the next rebuild: a
// screen left behind takes its sizes with it, so the race's atlas is not the sum of every
// menu passed through on the way (a size that shows again is baked again).
constexpr long kUnusedFrames = 120;


// Dear ImGui's FreeType builder renders each glyph into 256 KB scratch blocks of 32-bit
// pixels and does not check that a glyph fits one: a bigger glyph writes past the block.
// Glyphs are kept under this many pixels (with a margin for hinting and rounding).
constexpr double kGlyphPixelLimit = 256.0 * 1024.0 / 4.0;
constexpr double kGlyphMarginPixels = 4.0;
// The built-in font has no file to measure; its glyphs are narrow and at most an em tall.
constexpr int kBuiltInLargest = 200;

// `base` with every character of `extra` added that it lacks (within Dear ImGui's 16 bits),
// as the zero-terminated pairs Dear ImGui takes.
std::vector<ImWchar> ranges_with(const ImWchar* base, const std::u32string& extra) {
  std::vector<ImWchar> out;
  for (const ImWchar* r = base; r[0] != 0; r += 2) out.insert(out.end(), {r[0], r[1]});
  auto covered = [base](char32_t c) {
    for (const ImWchar* r = base; r[0] != 0; r += 2)
      if (c >= r[0] && c <= r[1]) return true;
    return false;
  };
  for (char32_t c : extra)  // sorted, each once
    if (c >= 0x20 && c <= 0xFFFF && !covered(c)) {
      if (out.size() >= 2 && out.back() + 1u == c)
        out.back() = static_cast<ImWchar>(c);
      else
        out.insert(out.end(), {static_cast<ImWchar>(c), static_cast<ImWchar>(c)});
    }
  out.push_back(0);
  return out;
}

// The largest em size at which every glyph of `ranges` fits the builder's scratch block:
// for a glyph of w x h ems at size s, (w s + margin) (h s + margin) <= limit.
int largest_size_for(FT_Face face, const ImWchar* ranges) {
  double largest = FontLibrary::max_size;
  const double m = kGlyphMarginPixels;
  for (const ImWchar* r = ranges; r[0] != 0; r += 2) {
    for (unsigned c = r[0]; c <= r[1]; ++c) {
      FT_UInt index = FT_Get_Char_Index(face, c);
      if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) continue;
      double w = static_cast<double>(face->glyph->metrics.width) / face->units_per_EM;
      double h = static_cast<double>(face->glyph->metrics.height) / face->units_per_EM;
      double a = w * h, b = m * (w + h), k = m * m - kGlyphPixelLimit;
      double s = a > 1e-9 ? (-b + std::sqrt(b * b - 4.0 * a * k)) / (2.0 * a)
                          : (b > 1e-9 ? -k / b : largest);
      largest = std::min(largest, s);
    }
  }
  return std::max(FontLibrary::min_size, static_cast<int>(std::floor(largest)));
}

constexpr std::size_t kMaxFontFile = 64u << 20;  // the largest CJK faces are about 20 MB

struct FaceMeasure {
  float line_per_em = 1.0f;
  float descent_per_em = 0.2f;  // below the baseline
  int private_glyphs = 0;  // glyphs reachable from U+E000 on (a face cut for shaping)
  int largest_large = kBuiltInLargest;  // at sizes from kLargeFrom (fewer glyphs)
  int largest_full = kBuiltInLargest;   // below it
};

// How far the glyphs of `ranges` reach above and below the baseline, in ems.
std::pair<float, float> reach_of(const std::vector<char>& bytes, const ImWchar* ranges) {
  float top = 0.0f, bottom = 0.0f;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return {top, bottom};
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()), 0,
                         &face) == 0) {
    const float em = static_cast<float>(std::max<FT_UShort>(face->units_per_EM, 1));
    for (const ImWchar* r = ranges; r[0] != 0; r += 2)
      for (unsigned c = r[0]; c <= r[1]; ++c) {
        FT_UInt index = FT_Get_Char_Index(face, c);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) continue;
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        top = std::max(top, static_cast<float>(m.horiBearingY) / em);
        bottom = std::min(bottom, static_cast<float>(m.horiBearingY - m.height) / em);
      }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return {top, bottom};
}

// The largest em size at which every glyph of `ranges` in the face fits the builder.
int largest_size_in(const std::vector<char>& bytes, const ImWchar* ranges) {
  int largest = FontLibrary::max_size;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return largest;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()), 0,
                         &face) == 0) {
    largest = largest_size_for(face, ranges);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return largest;
}

// What the atlas needs to know of a face before baking it: its line height in ems, as
// FreeType measures it when Dear ImGui's builder asks for a pixel height (the ascender
// less the descender), and the largest sizes its glyphs can be baked at.
// Nothing when FreeType cannot read the bytes as a face with a size (a broken or foreign
// file): the atlas would fail to build with it, and every text would lose its face.
std::optional<FaceMeasure> measure_face(const std::vector<char>& bytes) {
  std::optional<FaceMeasure> m;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return FaceMeasure{};
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                         static_cast<FT_Long>(bytes.size()), 0, &face) == 0) {
    if (face->units_per_EM > 0 && face->ascender - face->descender > 0 && FT_IS_SCALABLE(face)) {
      m.emplace();
      m->line_per_em = static_cast<float>(face->ascender - face->descender) /
                       static_cast<float>(face->units_per_EM);
      m->descent_per_em = static_cast<float>(-face->descender) / static_cast<float>(face->units_per_EM);
      m->largest_large = largest_size_for(face, kLargeRanges);
      m->largest_full = largest_size_for(face, kFullRanges);
      if (FT_Get_Char_Index(face, 0xE001) == 1)  // glyph 1 at U+E001: glyph 0 is the missing-glyph box
        m->private_glyphs = static_cast<int>(std::min<FT_Long>(face->num_glyphs, 0x1900));
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return m;
}

double estimated_area(int size, double extra_glyphs) {
  double glyphs = (size >= kLargeFrom ? 100.0 : 230.0) + extra_glyphs;
  return glyphs * (0.7 * size + 2.0) * (1.3 * size + 2.0);
}

std::vector<std::string> fallbacks_for(std::string_view family) {
  bool bold = family.find("Bold") != std::string_view::npos;
  if (bold) return {"DejaVuSans-Bold", "Roboto-Bold", "DroidSans-Bold", "LiberationSans-Bold",
                    "DejaVuSans", "Roboto-Regular", "DroidSans", "LiberationSans-Regular"};
  return {"DejaVuSans", "Roboto-Regular", "DroidSans", "LiberationSans-Regular"};
}

// FreeType's 26.6 fixed-point distances, rounded up to whole pixels.
float whole_pixels_up(FT_Pos x) { return static_cast<float>(((x + 63) & -64) / 64); }

// What one size of one face measures, as FreeType gives it: the atlas is built whole again
// each time a size is added or dropped, and without a window nearly all of a build was
// loading the same glyphs of the same sizes again. A size is measured once and kept.
struct MeasuredGlyph {
  ImWchar c;
  FT_Int left, top;
  unsigned width, rows;
  FT_Pos advance;
};
struct MeasuredSize {
  FT_Pos ascender = 0, descender = 0;
  std::vector<MeasuredGlyph> glyphs;  // every glyph of the ranges the face has, by code point
};
// The face's bytes (where, how many, a fingerprint of their start and end, so another file
// read to the same place is not taken for this one), the face number, the size, the
// builder's flags and the code points asked for.
using MeasureKey = std::tuple<const void*, int, uint64_t, int, float, unsigned, std::vector<ImWchar>>;

uint64_t fingerprint(const void* data, int size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  const size_t n = static_cast<size_t>(std::max(size, 0)), part = std::min<size_t>(n, 4096);
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  auto mix = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  };
  mix(0, part);
  mix(n - part, n);
  return h;
}

constexpr size_t kMeasuredSizesKept = 256;
std::mutex measured_mutex;
std::map<MeasureKey, MeasuredSize>& measured_sizes() {
  static std::map<MeasureKey, MeasuredSize> sizes;
  return sizes;
}

// Measures `codepoints` (sorted, each once) of `face` at its requested size.
MeasuredSize measure_size(FT_Face face, FT_Int32 load, const std::vector<ImWchar>& codepoints) {
  MeasuredSize out;
  out.ascender = face->size->metrics.ascender;
  out.descender = face->size->metrics.descender;
  for (ImWchar c : codepoints) {
    FT_UInt index = FT_Get_Char_Index(face, c);
    if (index == 0 || FT_Load_Glyph(face, index, load) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    out.glyphs.push_back({c, g->bitmap_left, g->bitmap_top, g->bitmap.width, g->bitmap.rows, g->advance.x});
  }
  return out;
}

// The atlas of a run that draws nothing: every glyph with the measures Dear ImGui's
// FreeType builder gives it (the same size request, hinting, bounds and advance), but
// neither rendered nor packed into a texture. FreeType knows a glyph's bitmap bounds as
// soon as the glyph is loaded (hinted outline, rounded out to whole pixels), so nothing
// needs to be rasterised. Layout, wrapping and hit-testing see the same fonts.
bool build_measures_only(ImFontAtlas* atlas) {
  ImFontAtlasBuildInit(atlas);
  atlas->TexID = nullptr;
  atlas->TexWidth = atlas->TexHeight = 0;
  atlas->TexUvScale = ImVec2(0.0f, 0.0f);
  atlas->TexUvWhitePixel = ImVec2(0.0f, 0.0f);
  atlas->ClearTexData();
  FT_Library library = nullptr;
  bool ok = true;
  std::vector<ImWchar> codepoints;
  std::lock_guard lock(measured_mutex);
  for (ImFontConfig& cfg : atlas->ConfigData) {
    const unsigned flags = cfg.FontBuilderFlags | atlas->FontBuilderFlags;
    // The glyphs of the ranges, each once, by code point.
    codepoints.clear();
    const ImWchar* ranges = cfg.GlyphRanges ? cfg.GlyphRanges : atlas->GetGlyphRangesDefault();
    for (const ImWchar* r = ranges; r[0] && r[1]; r += 2)
      for (unsigned c = r[0]; c <= r[1]; ++c) codepoints.push_back(static_cast<ImWchar>(c));
    std::sort(codepoints.begin(), codepoints.end());
    codepoints.erase(std::unique(codepoints.begin(), codepoints.end()), codepoints.end());
    MeasureKey key{cfg.FontData, cfg.FontDataSize, fingerprint(cfg.FontData, cfg.FontDataSize), cfg.FontNo,
                   cfg.SizePixels, flags, codepoints};
    auto found = measured_sizes().find(key);
    if (found == measured_sizes().end()) {
      // A run asks for a few dozen sizes at most; past that many, start afresh.
      if (measured_sizes().size() >= kMeasuredSizesKept) measured_sizes().clear();
      if (!library && FT_Init_FreeType(&library) != 0) return false;
      FT_Face face = nullptr;
      if (FT_New_Memory_Face(library, static_cast<const FT_Byte*>(cfg.FontData), static_cast<FT_Long>(cfg.FontDataSize),
                             cfg.FontNo, &face) != 0) {
        ok = false;
        break;
      }
      FT_Int32 load = 0;
      if (!(flags & ImGuiFreeTypeBuilderFlags_Bitmap)) load |= FT_LOAD_NO_BITMAP;
      if (flags & ImGuiFreeTypeBuilderFlags_NoHinting) load |= FT_LOAD_NO_HINTING;
      if (flags & ImGuiFreeTypeBuilderFlags_NoAutoHint) load |= FT_LOAD_NO_AUTOHINT;
      if (flags & ImGuiFreeTypeBuilderFlags_ForceAutoHint) load |= FT_LOAD_FORCE_AUTOHINT;
      load |= (flags & ImGuiFreeTypeBuilderFlags_LightHinting)  ? FT_LOAD_TARGET_LIGHT
              : (flags & ImGuiFreeTypeBuilderFlags_MonoHinting) ? FT_LOAD_TARGET_MONO
                                                                 : FT_LOAD_TARGET_NORMAL;
      FT_Size_RequestRec request{};
      request.type =
          (flags & ImGuiFreeTypeBuilderFlags_Bitmap) ? FT_SIZE_REQUEST_TYPE_NOMINAL : FT_SIZE_REQUEST_TYPE_REAL_DIM;
      request.height = static_cast<FT_Long>(static_cast<uint32_t>(cfg.SizePixels) * 64);
      if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 || FT_Request_Size(face, &request) != 0) {
        FT_Done_Face(face);
        ok = false;
        break;
      }
      found = measured_sizes().emplace(std::move(key), measure_size(face, load, codepoints)).first;
      FT_Done_Face(face);
    }
    const MeasuredSize& size = found->second;
    ImFont* font = cfg.DstFont;
    ImFontAtlasBuildSetupFont(atlas, font, &cfg, whole_pixels_up(size.ascender), whole_pixels_up(size.descender));
    const float left = cfg.GlyphOffset.x, top = cfg.GlyphOffset.y + IM_ROUND(font->Ascent);
    for (const MeasuredGlyph& g : size.glyphs) {
      if (font->FindGlyphNoFallback(g.c)) continue;
      const float x0 = static_cast<float>(g.left) + left, y0 = static_cast<float>(-g.top) + top;
      font->AddGlyph(&cfg, g.c, x0, y0, x0 + static_cast<float>(g.width), y0 + static_cast<float>(g.rows), 0.0f, 0.0f,
                     0.0f, 0.0f, whole_pixels_up(g.advance));
    }
  }
  if (library) FT_Done_FreeType(library);
  if (!ok) return false;
  for (ImFont* font : atlas->Fonts) {
    if (font->DirtyLookupTables) font->BuildLookupTable();
    // Elided text ends in the face's own ellipsis where it has one, as in a drawn atlas.
    if (font->EllipsisChar != static_cast<ImWchar>(-1)) continue;
    for (ImWchar c : {static_cast<ImWchar>(0x2026), static_cast<ImWchar>(0x0085)})
      if (font->FindGlyphNoFallback(c)) {
        font->EllipsisChar = c;
        break;
      }
  }
  return true;
}

const ImFontBuilderIO kMeasuresOnly{build_measures_only};

}  // namespace

std::vector<std::filesystem::path> FontLibrary::search_folders() {
  std::vector<std::filesystem::path> folders;
  if (const char* dir = std::getenv("QUENDAL_FONT_DIR"); dir && *dir) folders.emplace_back(dir);
  // The program's own faces (the scripts' faces the build cuts): installed beside its
  // content, or in the build tree.
  static const std::filesystem::path installed = [] {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path().parent_path() / "share" / "quendal" / "fonts";
  }();
  if (!installed.empty()) folders.push_back(installed);
#ifdef QUENDAL_BUILD_FONT_DIR
  folders.emplace_back(QUENDAL_BUILD_FONT_DIR);
#endif
  for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
                        "/usr/share/fonts/dejavu", "/usr/share/fonts/truetype",
                        "/usr/share/fonts/truetype/liberation", "/usr/local/share/fonts",
                        "/system/fonts"})
    folders.emplace_back(d);
  return folders;
}

FontLibrary::FontLibrary() : atlas_(std::make_unique<ImFontAtlas>()) {
  atlas_->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  atlas_->FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
  // The atlas is as tall as its glyphs need: rounded up to a power of two it was up to
  // twice that, and held more than once while it is baked and uploaded (at 1920x1080 the
  // race's sizes fill 2048 x 2083, which made 2048 x 4096: 5 MB more at the race's peak).
  atlas_->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
}

// Two sizes to start from, so the first frame always has something near. They are baked
// when fonts are first asked for (or prepared), not when the library is made: by then it
// is known whether the glyphs are drawn or only measured, and a program's start does not
// wait for a font file to be read.
void FontLibrary::start() {
  started_ = true;
  const Source& s = source("DejaVuSans");
  requested_.push_back({&s, 16});
  requested_.push_back({&s, 32});
  bake_requested();
  changed_ = true;
}

FontLibrary::~FontLibrary() { take_back_font_files(); }

void FontLibrary::set_measures_only(bool on) {
  if (on == measures_only_) return;
  measures_only_ = on;
  atlas_->FontBuilderIO = on ? &kMeasuresOnly : ImGuiFreeType::GetBuilderForFreeType();
  if (baked_.empty()) return;
  build();
  changed_ = true;
}

int FontLibrary::clamp_size(int size) { return std::clamp(size, min_size, max_size); }

const FontLibrary::Source& FontLibrary::source(std::string_view family) {
  // A frame asks for the same family again and again.
  if (last_source_ && last_source_->family == family) return *last_source_;
  for (auto& s : sources_)
    if (s->family == family) return *(last_source_ = s.get());
  auto s = std::make_unique<Source>();
  s->family = std::string(family);
  std::vector<std::string> names{std::string(family)};
  for (auto& f : fallbacks_for(family))
    if (f != family) names.push_back(f);
  for (const std::string& name : names) {
    for (auto& folder : search_folders()) {
      std::filesystem::path file = folder / (name + ".ttf");
      std::error_code ec;
      if (!std::filesystem::is_regular_file(file, ec)) file.replace_extension(".otf");
      if (!std::filesystem::is_regular_file(file, ec)) continue;
      // Files shared by several families are read once.
      std::shared_ptr<std::vector<char>> bytes;
      for (auto& other : sources_)
        if (other->file == file) bytes = other->bytes;
      if (!bytes) {
        std::string text, error;
        if (!read_whole_file(file, kMaxFontFile, text, error)) {
          Log::warn("gui", "font file " + file.string() + " skipped: " + error);
          continue;
        }
        bytes = std::make_shared<std::vector<char>>(text.begin(), text.end());
      }
      // A file FreeType cannot read is passed over for the next candidate: one broken
      // file costs its own family at most, never the faces of every other text.
      const std::optional<FaceMeasure> measure = measure_face(*bytes);
      if (!measure) {
        Log::warn("gui", "font file " + file.string() + " is not a face FreeType can read; skipped");
        continue;
      }
      s->bytes = std::move(bytes);
      s->file = file;
      s->line_per_em = measure->line_per_em;
      s->largest_large = measure->largest_large;
      s->largest_full = measure->largest_full;
      s->private_glyphs = measure->private_glyphs;
      s->descent_per_em = measure->descent_per_em;
      break;
    }
    if (!s->file.empty()) break;
  }
  if (s->file.empty())
    Log::warn("gui", "no TrueType file for font \"" + s->family + "\"; using the built-in font");
  else if (s->file.stem() != family)
    Log::info("gui", "font \"" + s->family + "\" drawn with " + s->file.string());
  sources_.push_back(std::move(s));
  return *sources_.back();
}

std::filesystem::path FontLibrary::file_of(std::string_view family) { return source(family).file; }

int FontLibrary::Source::bake_size(int size) const {
  int bake = size >= kLargeFrom ? std::min(size, largest_large) : size;
  bake = std::min(bake, largest_language);
  return bake < kLargeFrom ? std::min(bake, largest_full) : bake;
}

FontLibrary::Face FontLibrary::get(std::string_view family, int pixel_size) {
  if (!started_) start();
  int size = clamp_size(pixel_size);
  const Source& src = source(family);
  // Past the face's largest bakeable size the text is drawn from that size, scaled.
  int bake = src.bake_size(size);
  Baked* nearest = nullptr;
  for (auto& b : baked_) {
    if (b.source != &src) continue;
    if (!nearest || std::abs(b.size - bake) < std::abs(nearest->size - bake)) nearest = &b;
  }
  if (!nearest || nearest->size != bake) {
    bool asked = std::any_of(requested_.begin(), requested_.end(),
                             [&](const Baked& r) { return r.source == &src && r.size == bake; });
    if (!asked) requested_.push_back({&src, bake});
  }
  if (!nearest) {
    // Nothing of this family yet: any baked font stands in for a frame.
    for (auto& b : baked_)
      if (!nearest || std::abs(b.size - bake) < std::abs(nearest->size - bake)) nearest = &b;
  }
  if (!nearest) return {};
  nearest->last_used = frame_;
  return {nearest->font, static_cast<float>(size), static_cast<float>(size) * src.line_per_em,
          nearest->size == size && nearest->source == &src};
}

bool FontLibrary::is_baked(std::string_view family, int pixel_size) const {
  for (auto& b : baked_)
    if (b.source->family == family && b.size == b.source->bake_size(clamp_size(pixel_size)))
      return true;
  return false;
}

bool FontLibrary::prepare_frame() {
  if (!started_) start();
  return bake_requested();
}

bool FontLibrary::bake_requested() {
  ++frame_;
  if (requested_.empty() && (texts().generation() != text_generation_ || foreign_changed_)) {
    // Another language: its characters (and its script's face) are baked in; or other
    // foreign texts with theirs.
    build();
    changed_ = false;
    return true;
  }
  if (requested_.empty()) return std::exchange(changed_, false);
  changed_ = false;
  // Keep what was used recently, add what was asked for, and stay within the budget by
  // dropping the least recently used.
  std::erase_if(baked_, [&](const Baked& b) { return frame_ - b.last_used > kUnusedFrames; });
  for (auto& r : requested_) {
    r.last_used = frame_;
    baked_.push_back(r);
  }
  requested_.clear();
  std::sort(baked_.begin(), baked_.end(),
            [](const Baked& a, const Baked& b) { return a.last_used > b.last_used; });
  double area = 0.0;
  size_t keep = 0;
  for (; keep < baked_.size(); ++keep) {
    area += estimated_area(baked_[keep].size, static_cast<double>(texts().characters().size()));
    if (area > kAtlasBudget && keep > 0) break;
  }
  baked_.resize(keep);
  build();
  return true;
}

void FontLibrary::build() {
  bake_all();
  // The budget is an estimate: when the real atlas comes out larger than a texture may
  // be, the least recently used sizes give way until it fits.
  while ((atlas_->TexWidth > max_atlas_side || atlas_->TexHeight > max_atlas_side) &&
         baked_.size() > 1) {
    baked_.pop_back();
    bake_all();
  }
  ++rebuilds_;
}

// The atlas copies a font file for every size added, unless it is told it owns the bytes;
// it is told so, and before it would free them (Clear, its destructor) it is told again
// that they are ours: the files are read once and shared by every size.
void FontLibrary::take_back_font_files() {
  for (ImFontConfig& config : atlas_->ConfigData)
    for (const auto& s : sources_)
      if (s->bytes && config.FontData == s->bytes->data()) config.FontDataOwnedByAtlas = false;
}

// The characters of the language in use, and the face of its script where the usual faces
// lack it (merged under them: the usual face's glyphs come first).
void FontLibrary::prepare_script() {
  const Texts& t = texts();
  text_generation_ = t.generation();
  // The usual faces also draw the foreign texts that need no face of their own (a name
  // in Cyrillic while English is in use).
  std::u32string usual = t.characters();
  for (const ForeignText& f : foreign_texts_)
    if (f.language != t.language() && f.family.empty()) usual += utf8_to_u32(f.text);
  std::sort(usual.begin(), usual.end());
  usual.erase(std::unique(usual.begin(), usual.end()), usual.end());
  full_ranges_ = ranges_with(kFullRanges, usual);
  large_ranges_ = ranges_with(kLargeRanges, usual);
  for (int bold = 0; bold < 2; ++bold) {
    script_[bold] = nullptr;
    const std::string family = t.script_family(bold != 0);
    if (family.empty()) continue;
    const Source& s = source(family);
    if (s.file.empty() || s.file.stem() != family) continue;  // not there: the usual faces draw what they can
    script_[bold] = &s;
  }
  script_ranges_.clear();
  std::u32string chars;
  for (char32_t c : t.characters())
    if (c > 0x7E) chars += c;
  // A face cut for shaping shapes the script's words; the glyphs its texts (and its own
  // name) come out as are baked (not the whole face). Without one, a foreign text's face
  // cut for shaping shapes that text.
  const Source* shaping = script_[0] && script_[0]->private_glyphs > 0 ? script_[0] : nullptr;
  prepare_foreign(shaping);
  if (shaping) {
    std::u32string drawn;
    auto add_drawn = [&drawn](const std::string& text) {
      if (holds_right_to_left(text))
        for (char32_t c : utf8_to_u32(display_text(text)))
          if (c >= 0xE000 && c < 0xF900) drawn += c;
    };
    add_drawn(t.table().about("name"));
    for (const auto& [key, text] : t.table().entries()) add_drawn(text);
    chars += drawn;
    std::sort(chars.begin(), chars.end());
    chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
  }
  script_ranges_ = ranges_with(kNoRanges, chars);
  // Each face bakes the language's glyphs only at the sizes where they fit the builder.
  const std::vector<ImWchar> language_ranges = ranges_with(kNoRanges, t.characters());
  for (auto& s : sources_) {
    if (!s->bytes) continue;
    const bool script = s.get() == script_[0] || s.get() == script_[1];
    s->largest_language = largest_size_in(*s->bytes, script ? script_ranges_.data() : language_ranges.data());
  }
  // A script face whose letters reach further below the baseline than the usual face's
  // lines (Arabic's tails) is drawn smaller (to 75 %) and raised, so its letters keep
  // within the lines every box is fitted by.
  for (int bold = 0; bold < 2; ++bold) {
    script_fit_[bold] = script_[bold] ? fit_below_lines(bold, *script_[bold]->bytes, script_ranges_.data())
                                      : std::pair{1.0f, 0.0f};
    script_ranges_private_[bold] = script_ranges_;
  }
}

std::pair<float, float> FontLibrary::fit_below_lines(int bold, const std::vector<char>& bytes,
                                                     const unsigned short* ranges) {
  const Source& main = source(bold ? "DejaVuSans-Bold" : "DejaVuSans");
  const auto [top, bottom] = reach_of(bytes, ranges);
  const float line = main.line_per_em, below = main.descent_per_em, above = line - below;
  if (-bottom <= below + 0.02f) return {1.0f, 0.0f};
  const float scale = std::clamp(line / std::max(top - bottom, 1e-3f), 0.75f, 1.0f);
  const float raise = std::clamp(-bottom * scale - below, 0.0f, std::max(0.0f, above - 0.7f * scale));
  return {scale, raise};
}

void FontLibrary::set_foreign_texts(std::vector<ForeignText> texts) {
  if (texts == foreign_texts_) return;
  foreign_texts_ = std::move(texts);
  foreign_changed_ = true;
}

// The faces of the foreign texts of languages not in use, each with the glyphs its texts
// are drawn with: their characters, or for a face cut for shaping the glyphs the texts are
// shaped into (with that face, while the language in use has no `shaping` face of its own:
// the game shapes with one face at a time).
void FontLibrary::prepare_foreign(const Source* shaping) {
  foreign_changed_ = false;
  foreign_faces_.clear();
  const std::string& now = texts().language();
  auto face_of = [this](const std::string& family) -> const Source* {
    if (family.empty()) return nullptr;
    const Source& s = source(family);
    return s.file.empty() || s.file.stem() != family ? nullptr : &s;
  };
  const Source* foreign_shaping = nullptr;
  if (!shaping)
    for (const ForeignText& f : foreign_texts_)
      if (const Source* s = face_of(f.family); f.language != now && s && s->private_glyphs > 0) {
        foreign_shaping = s;
        break;
      }
  set_shaping_face(shaping ? shaping->bytes : foreign_shaping ? foreign_shaping->bytes : nullptr);
  for (const ForeignText& f : foreign_texts_) {
    if (f.language == now) continue;
    const Source* regular = face_of(f.family);
    const bool shaped = regular && regular->private_glyphs > 0;
    if (shaped && regular != foreign_shaping) continue;  // another face shapes now
    std::u32string chars;
    for (char32_t c : utf8_to_u32(shaped ? display_text(f.text) : f.text))
      if (c > 0x7E && (!shaped || (c >= 0xE000 && c < 0xF900))) chars += c;
    std::sort(chars.begin(), chars.end());
    chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
    for (int bold = 0; bold < 2; ++bold) {
      const Source* s = bold ? face_of(f.family_bold.empty() ? f.family : f.family_bold) : regular;
      if (!s) continue;
      ForeignFace face{s, bold, ranges_with(kNoRanges, chars)};
      face.largest = largest_size_in(*s->bytes, face.ranges.data());
      face.fit = fit_below_lines(bold, *s->bytes, face.ranges.data());
      foreign_faces_.push_back(std::move(face));
    }
  }
}

void FontLibrary::bake_all() {
  take_back_font_files();
  atlas_->Clear();
  prepare_script();
  for (auto& b : baked_) {
    b.size = b.source->bake_size(b.size);  // within what the language's glyphs allow
    ImFontConfig config;
    config.FontDataOwnedByAtlas = true;  // no copy: see take_back_font_files
    config.SizePixels = std::round(static_cast<float>(b.size) * b.source->line_per_em);
    config.GlyphRanges = b.size >= kLargeFrom ? large_ranges_.data() : full_ranges_.data();
    config.OversampleH = config.OversampleV = 1;
    config.PixelSnapH = true;
    if (b.source->file.empty()) {
      b.font = atlas_->AddFontDefault(&config);
    } else {
      b.font = atlas_->AddFontFromMemoryTTF(b.source->bytes->data(),
                                            static_cast<int>(b.source->bytes->size()),
                                            config.SizePixels, &config, config.GlyphRanges);
      const int bold = b.source->family.find("Bold") != std::string::npos ? 1 : 0;
      auto merge = [&](const Source& face, std::pair<float, float> fit, const ImWchar* ranges) {
        ImFontConfig merged;
        merged.FontDataOwnedByAtlas = true;
        merged.MergeMode = true;
        // The same em: each face is asked for its own line height at this size.
        const auto [scale, raise] = fit;
        merged.SizePixels = std::round(static_cast<float>(b.size) * scale * face.line_per_em);
        merged.GlyphOffset.y = -std::round(raise * static_cast<float>(b.size));
        merged.OversampleH = merged.OversampleV = 1;
        merged.PixelSnapH = true;
        merged.GlyphRanges = ranges;
        atlas_->AddFontFromMemoryTTF(face.bytes->data(), static_cast<int>(face.bytes->size()), merged.SizePixels,
                                     &merged, merged.GlyphRanges);
      };
      if (const Source* script = script_[bold]; script && b.size <= script->largest_language)
        merge(*script, script_fit_[bold], script_ranges_private_[bold].data());
      for (const ForeignFace& f : foreign_faces_)
        if (f.bold == bold && b.size <= f.largest && f.ranges.size() > 1) merge(*f.source, f.fit, f.ranges.data());
    }
  }
  if (!atlas_->Build()) {
    // A font file FreeType cannot read: start again on the built-in font alone.
    Log::error("gui", "the font atlas could not be built; using the built-in font");
    take_back_font_files();
    atlas_->Clear();
    for (auto& b : baked_) {
      ImFontConfig config;
      config.SizePixels = static_cast<float>(std::min(b.size, kBuiltInLargest));
      b.font = atlas_->AddFontDefault(&config);
    }
    atlas_->Build();
  }
}

}  // namespace engine
