#pragma once
// A skin: a default font and a set of named styles ("Button", "Box", "Label", "Window",
// "Toggle", "musicSlider", "musicSliderThumb", ...). Skins are data: content/skins/*.json,
// described in skin.cpp. Styles keep their address for the life of the skin, so a screen
// may hold on to one and set its font size every pass.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gui/font.h"
#include "engine/gui/gui_style.h"

namespace engine {

class Skin {
 public:
  Skin() = default;
  Skin(const Skin& other);
  Skin& operator=(const Skin& other);
  Skin(Skin&&) = default;
  Skin& operator=(Skin&&) = default;

  std::string name;
  Font font;  // family and size of styles that do not name their own

  // The style of that name. A name the skin lacks gets a plain style made on the spot
  // (and one log line), so a screen never fails for want of a style.
  GuiStyle& style(std::string_view name);
  const GuiStyle* find(std::string_view name) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }
  GuiStyle& add(GuiStyle style);
  std::vector<std::string> style_names() const;

  // Font family and pixel size a style draws with.
  const std::string& family_of(const GuiStyle& style) const;
  int font_size_of(const GuiStyle& style) const;

  // Reading a skin; on failure the error names the problem (and the style it is in).
  static std::optional<Skin> from_json(std::string_view text, std::string* error = nullptr);
  static std::optional<Skin> load(const std::filesystem::path& file, std::string* error = nullptr);
  // A plain built-in skin, used until a screen sets its own.
  static Skin built_in();

 private:
  std::map<std::string, std::unique_ptr<GuiStyle>, std::less<>> styles_;
};

}  // namespace engine
