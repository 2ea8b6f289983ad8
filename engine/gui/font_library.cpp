#include "engine/gui/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/core/log.h"

namespace engine {
namespace {

// Latin text with the usual typographic extras: dashes, quotes, bullet, ellipsis, euro,
// arrows. Very large sizes (countdowns, titles) keep to plain ASCII and the extras, to
// spare the atlas.
const ImWchar kFullRanges[] = {0x0020, 0x007E, 0x00A0, 0x00FF, 0x2013, 0x2014, 0x2018, 0x201D,
                               0x2022, 0x2022, 0x2026, 0x2026, 0x20AC, 0x20AC, 0x2190, 0x2193, 0};
const ImWchar kLargeRanges[] = {0x0020, 0x007E, 0x00B0, 0x00B0, 0x2026, 0x2026, 0};
constexpr int kLargeFrom = 72;

// Atlas budget in pixels; past it the least recently used sizes are dropped.
constexpr double kAtlasBudget = 4096.0 * 4096.0;
// A size unused for this many frames is dropped at the next rebuild.
constexpr long kUnusedFrames = 600;

// The face's line height in ems, as FreeType measures it when Dear ImGui's builder asks
// for a pixel height (the ascender less the descender).
float line_per_em(const std::vector<char>& bytes) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return 1.0f;
  float ratio = 1.0f;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                         static_cast<FT_Long>(bytes.size()), 0, &face) == 0) {
    if (face->units_per_EM > 0 && face->ascender - face->descender > 0)
      ratio = static_cast<float>(face->ascender - face->descender) / static_cast<float>(face->units_per_EM);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return ratio;
}

double estimated_area(int size) {
  double glyphs = size >= kLargeFrom ? 100.0 : 230.0;
  return glyphs * (0.7 * size + 2.0) * (1.3 * size + 2.0);
}

std::vector<std::string> fallbacks_for(std::string_view family) {
  bool bold = family.find("Bold") != std::string_view::npos;
  if (bold) return {"DejaVuSans-Bold", "Roboto-Bold", "DroidSans-Bold", "LiberationSans-Bold",
                    "DejaVuSans", "Roboto-Regular", "DroidSans", "LiberationSans-Regular"};
  return {"DejaVuSans", "Roboto-Regular", "DroidSans", "LiberationSans-Regular"};
}

}  // namespace

std::vector<std::filesystem::path> FontLibrary::search_folders() {
  std::vector<std::filesystem::path> folders;
  if (const char* dir = std::getenv("QUENDAL_FONT_DIR"); dir && *dir) folders.emplace_back(dir);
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
  // Two sizes to start from, so the first frame always has something near.
  const Source& s = source("DejaVuSans");
  requested_.push_back({&s, 16});
  requested_.push_back({&s, 32});
  prepare_frame();
}

FontLibrary::~FontLibrary() = default;

int FontLibrary::clamp_size(int size) { return std::clamp(size, min_size, max_size); }

const FontLibrary::Source& FontLibrary::source(std::string_view family) {
  for (auto& s : sources_)
    if (s->family == family) return *s;
  auto s = std::make_unique<Source>();
  s->family = std::string(family);
  std::vector<std::string> names{std::string(family)};
  for (auto& f : fallbacks_for(family))
    if (f != family) names.push_back(f);
  for (const std::string& name : names) {
    for (auto& folder : search_folders()) {
      std::filesystem::path file = folder / (name + ".ttf");
      std::error_code ec;
      if (!std::filesystem::is_regular_file(file, ec)) continue;
      // Files shared by several families are read once.
      for (auto& other : sources_)
        if (other->file == file) s->bytes = other->bytes;
      if (!s->bytes) {
        std::ifstream in(file, std::ios::binary);
        auto bytes = std::make_shared<std::vector<char>>(std::istreambuf_iterator<char>(in),
                                                         std::istreambuf_iterator<char>());
        if (bytes->empty()) continue;
        s->bytes = std::move(bytes);
      }
      s->file = file;
      s->line_per_em = line_per_em(*s->bytes);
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

FontLibrary::Face FontLibrary::get(std::string_view family, int pixel_size) {
  int size = clamp_size(pixel_size);
  const Source& src = source(family);
  Baked* nearest = nullptr;
  for (auto& b : baked_) {
    if (b.source != &src) continue;
    if (!nearest || std::abs(b.size - size) < std::abs(nearest->size - size)) nearest = &b;
  }
  if (!nearest || nearest->size != size) {
    bool asked = std::any_of(requested_.begin(), requested_.end(),
                             [&](const Baked& r) { return r.source == &src && r.size == size; });
    if (!asked) requested_.push_back({&src, size});
  }
  if (!nearest) {
    // Nothing of this family yet: any baked font stands in for a frame.
    for (auto& b : baked_)
      if (!nearest || std::abs(b.size - size) < std::abs(nearest->size - size)) nearest = &b;
  }
  if (!nearest) return {};
  nearest->last_used = frame_;
  return {nearest->font, static_cast<float>(size), static_cast<float>(size) * src.line_per_em,
          nearest->size == size && nearest->source == &src};
}

bool FontLibrary::is_baked(std::string_view family, int pixel_size) const {
  for (auto& b : baked_)
    if (b.source->family == family && b.size == clamp_size(pixel_size)) return true;
  return false;
}

bool FontLibrary::prepare_frame() {
  ++frame_;
  if (requested_.empty()) return false;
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
    area += estimated_area(baked_[keep].size);
    if (area > kAtlasBudget && keep > 0) break;
  }
  baked_.resize(keep);
  build();
  return true;
}

void FontLibrary::build() {
  atlas_->Clear();
  for (auto& b : baked_) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    config.SizePixels = std::round(static_cast<float>(b.size) * b.source->line_per_em);
    config.GlyphRanges = b.size >= kLargeFrom ? kLargeRanges : kFullRanges;
    config.OversampleH = config.OversampleV = 1;
    config.PixelSnapH = true;
    if (b.source->file.empty()) {
      b.font = atlas_->AddFontDefault(&config);
    } else {
      b.font = atlas_->AddFontFromMemoryTTF(b.source->bytes->data(),
                                            static_cast<int>(b.source->bytes->size()),
                                            config.SizePixels, &config, config.GlyphRanges);
    }
  }
  if (!atlas_->Build()) {
    // A font file FreeType cannot read: start again on the built-in font alone.
    Log::error("gui", "the font atlas could not be built; using the built-in font");
    atlas_->Clear();
    for (auto& b : baked_) {
      ImFontConfig config;
      config.SizePixels = static_cast<float>(b.size);
      b.font = atlas_->AddFontDefault(&config);
    }
    atlas_->Build();
  }
  ++rebuilds_;
}

}  // namespace engine
