// Skins as data. A skin file is one JSON object:
//
//   {
//     "name": "normal",
//     "font": "DejaVuSans", "font_size": 18,
//     "colors": { "panel": "#1f2b3aee", "accent": "#ff9d3c" },       named colours
//     "styles": {
//       "Box":    { "corner_radius": 12, "normal": { "background": ["@panel", "#17212d"] } },
//       "Button": { "extends": "Box", "font": "DejaVuSans-Bold", "alignment": "middle_center",
//                   "hover": { ... }, "active": { ... } }
//     }
//   }
//
// Style fields: font, font_size, alignment (upper_left ... lower_right), word_wrap,
// padding (one number or [left, right, top, bottom]), corner_radius, border_width,
// content_offset [x, y], text_shadow (colour), text_shadow_distance, drop_shadow (colour),
// drop_shadow_size, highlight (colour), fixed_width, fixed_height, and the looks normal,
// hover, active and on, each with text, background (one colour or [top, bottom]) and
// border. What "normal" gives holds for every look, so hover, active and on name only
// what changes; "extends" starts the whole style as a copy of another one.
// Colours: "#rrggbb", "#rrggbbaa", "@name" from "colors", or [r, g, b, a] in 0..1.
#include "engine/gui/skin.h"

#include <fstream>
#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/atomic_file.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Carries every complaint the reader makes about the content of a skin. The helpers throw it from
// any depth and from_json catches it, so none of them passes an error code back. Its text is what
// the caller of from_json gets, which is why each throw names the place it was reading.
struct SkinError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The value 0 to 15 of one hex digit in either case, or -1 for any other character, which colour
// turns into an error.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Turns the parsed JSON into finished styles. The constructor reads the palette first, because
// every later colour may refer to it by "@name"; style then builds one style at a time, bases
// first, and keeps each in built_. Errors leave as exceptions, so a Reader that has thrown holds
// only part of the skin.
class Reader {
 public:
  explicit Reader(const json& root) : root_(root) {
    if (auto it = root.find("colors"); it != root.end()) {
      if (!it->is_object()) throw SkinError("\"colors\" must be an object");
      // A palette entry may itself be "@name", but only of an entry already stored. nlohmann's
      // json walks an object in key order, so "b": "@a" resolves while "a": "@b" is an unknown
      // colour, whatever their order in the text.
      for (auto& [k, v] : it->items()) palette_[k] = colour(v, "colors." + k);
    }
  }

  // Accepts the spellings of a colour and gives red, green, blue and alpha. `where` is the path
  // shown in the error, such as colors.panel.
  glm::vec4 colour(const json& v, const std::string& where) const {
    if (v.is_string()) {
      const std::string& s = v.get_ref<const std::string&>();
      if (!s.empty() && s[0] == '@') {
        auto it = palette_.find(s.substr(1));
        if (it == palette_.end()) throw SkinError(where + ": unknown colour " + s);
        return it->second;
      }
      if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
        // Alpha starts at 1, so the six-digit form is opaque.
        float c[4] = {0, 0, 0, 1};
        // i steps over pairs of digits, with the '#' shifting them by one: i = 0, 2, 4 fill c[0],
        // c[1], c[2], and nine characters add i = 6 for alpha. "#ff9d3c" gives 255, 157 and 60,
        // that is about 1.0, 0.616 and 0.235.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
          int hi = hex_digit(s[i + 1]), lo = i + 2 < s.size() ? hex_digit(s[i + 2]) : -1;
          if (hi < 0 || lo < 0) throw SkinError(where + ": bad colour " + s);
          c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return {c[0], c[1], c[2], c[3]};
      }
      throw SkinError(where + ": bad colour " + s);
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
      // All four parts start at 1, so an array of three numbers leaves alpha opaque.
      glm::vec4 c{1.0f};
      for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) throw SkinError(where + ": colour parts must be numbers");
        c[static_cast<int>(i)] = v[i].get<float>();
      }
      return c;
    }
    throw SkinError(where + ": a colour is \"#rrggbb\", \"#rrggbbaa\", \"@name\" or [r, g, b, a]");
  }

  static float number(const json& v, const std::string& where) {
    if (!v.is_number()) throw SkinError(where + " must be a number");
    // A number beyond what a float holds is no colour, size or radius (and converting it
    // would be undefined).
    const double d = v.get<double>();
    // Written as a negated "within range", so that a NaN, which fails every comparison, is refused
    // too.
    if (!(std::abs(d) <= 1e30)) throw SkinError(where + " is out of range");
    return static_cast<float>(d);
  }
  // A text size in pixels: a whole number the type can be drawn at.
  static int font_size(const json& v, const std::string& where) {
    const float size = number(v, where);
    if (!(size >= 0.0f && size <= 2000.0f)) throw SkinError(where + " must be from 0 to 2000");
    return static_cast<int>(size);
  }

  // Writes only the fields present in v and leaves the rest of `out` as it was. That is what lets
  // style lay one look over another: inherited values first, then "normal", then the look's own.
  void look(const json& v, StyleLook& out, const std::string& where) const {
    if (!v.is_object()) throw SkinError(where + " must be an object");
    for (auto& [k, f] : v.items()) {
      std::string at = where + "." + k;
      if (k == "text") out.text_color = colour(f, at);
      else if (k == "border") out.border_color = colour(f, at);
      else if (k == "background") {
        // Two entries are a top and bottom pair unless the first is a number. A colour given as
        // [r, g, b] or [r, g, b, a] has another length and goes to the branch below, as do two
        // bare numbers, which colour then refuses.
        if (f.is_array() && f.size() == 2 && !f[0].is_number()) {
          out.background_top = colour(f[0], at);
          out.background_bottom = colour(f[1], at);
        } else {
          out.background_top = out.background_bottom = colour(f, at);
        }
      } else {
        throw SkinError(at + ": unknown field");
      }
    }
  }

  static TextAnchor anchor(const json& v, const std::string& where) {
    static const std::pair<const char*, TextAnchor> names[] = {
        {"upper_left", TextAnchor::upper_left},     {"upper_center", TextAnchor::upper_center},
        {"upper_right", TextAnchor::upper_right},   {"middle_left", TextAnchor::middle_left},
        {"middle_center", TextAnchor::middle_center}, {"middle_right", TextAnchor::middle_right},
        {"lower_left", TextAnchor::lower_left},     {"lower_center", TextAnchor::lower_center},
        {"lower_right", TextAnchor::lower_right}};
    // A value that is not a string skips the search and ends in the same error as an unknown name.
    if (v.is_string())
      for (auto& [n, a] : names)
        if (v.get_ref<const std::string&>() == n) return a;
    throw SkinError(where + ": alignment is one of upper_left ... lower_right");
  }

  // Builds the style of that name, first the one it extends.
  const GuiStyle& style(const std::string& name, std::set<std::string>& visiting) {
    // Each style is built once, so a base shared by several styles is not read again. The returned
    // reference stays good while more styles are added, since a std::map does not move its
    // elements.
    if (auto it = built_.find(name); it != built_.end()) return it->second;
    const json& styles = root_.at("styles");
    auto found = styles.find(name);
    if (found == styles.end()) throw SkinError("no style \"" + name + "\" to extend");
    const json& v = *found;
    std::string where = "style \"" + name + "\"";
    if (!v.is_object()) throw SkinError(where + " must be an object");
    // `visiting` holds the styles begun but not finished on this chain. If A extends B and B
    // extends A, building A enters A, then B, then meets A again and throws here instead of
    // recursing without end.
    if (!visiting.insert(name).second) throw SkinError(where + " extends itself");

    GuiStyle s;
    if (auto base = v.find("extends"); base != v.end()) {
      if (!base->is_string()) throw SkinError(where + ": \"extends\" names a style");
      // Copies the finished base, with its four looks and its name, so the fields read below
      // override it.
      s = style(base->get<std::string>(), visiting);
    }
    // Set after the copy, which would otherwise leave the base's name here, and add files a style
    // under this name.
    s.name = name;
    // What "normal" says holds for every look; the other looks then say what differs.
    if (auto n = v.find("normal"); n != v.end())
      for (StyleLook* l : {&s.normal, &s.hover, &s.active, &s.on}) look(*n, *l, where + ".normal");
    // "normal" had to come before this loop: keys arrive in alphabetical order, so "active" and
    // "hover" would be read first and then overwritten by it. It also overrides inherited looks:
    // if the base's hover text is red and this style's normal text is white, hover text is white
    // unless "hover" says otherwise.
    for (auto& [k, f] : v.items()) {
      std::string at = where + "." + k;
      // Both are already dealt with; without this skip they would count as unknown fields.
      if (k == "extends" || k == "normal") continue;
      if (k == "hover") look(f, s.hover, at);
      else if (k == "active") look(f, s.active, at);
      else if (k == "on") look(f, s.on, at);
      else if (k == "font") {
        if (!f.is_string()) throw SkinError(at + " must be a font name");
        s.font_family = f.get<std::string>();
      } else if (k == "font_size") s.font_size = font_size(f, at);
      else if (k == "alignment") s.alignment = anchor(f, at);
      else if (k == "word_wrap") {
        if (!f.is_boolean()) throw SkinError(at + " must be true or false");
        s.word_wrap = f.get<bool>();
      } else if (k == "padding") {
        if (f.is_number()) {
          float p = f.get<float>();
          s.padding = {p, p, p, p};
        } else if (f.is_array() && f.size() == 4) {
          s.padding = {number(f[0], at), number(f[1], at), number(f[2], at), number(f[3], at)};
        } else {
          throw SkinError(at + " is a number or [left, right, top, bottom]");
        }
      } else if (k == "content_offset") {
        if (!f.is_array() || f.size() != 2) throw SkinError(at + " is [x, y]");
        s.content_offset = {number(f[0], at), number(f[1], at)};
      } else if (k == "corner_radius") s.corner_radius = number(f, at);
      else if (k == "border_width") s.border_width = number(f, at);
      else if (k == "text_shadow") s.text_shadow = colour(f, at);
      else if (k == "text_shadow_distance") s.text_shadow_distance = number(f, at);
      else if (k == "drop_shadow") s.drop_shadow = colour(f, at);
      else if (k == "drop_shadow_size") s.drop_shadow_size = number(f, at);
      else if (k == "highlight") s.highlight = colour(f, at);
      else if (k == "fixed_width") s.fixed_width = number(f, at);
      else if (k == "fixed_height") s.fixed_height = number(f, at);
      else throw SkinError(at + ": unknown field");
    }
    // The style is complete, so it leaves the chain; from now on built_ answers for it.
    visiting.erase(name);
    return built_.emplace(name, std::move(s)).first->second;
  }

  std::map<std::string, GuiStyle>& built() { return built_; }

 private:
  // Refers to the caller's document without owning it, so the document must outlive the Reader.
  const json& root_;
  std::map<std::string, glm::vec4> palette_;
  std::map<std::string, GuiStyle> built_;
};

}  // namespace

// Each style is held by a unique_ptr, so a copy needs its own GuiStyle objects. Changing a style
// in one skin therefore leaves the other alone.
Skin::Skin(const Skin& other) : name(other.name), font(other.font) {
  for (auto& [k, v] : other.styles_) styles_.emplace(k, std::make_unique<GuiStyle>(*v));
}

Skin& Skin::operator=(const Skin& other) {
  if (this != &other) {
    // The copy is made in full before anything here changes, so an exception while copying leaves
    // this skin as it was. The move then replaces the whole map: references to styles this skin
    // held before the assignment are no longer valid.
    Skin copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// Not const, because a missing name is added to the skin. The next request finds it, which keeps
// the warning to one per name.
GuiStyle& Skin::style(std::string_view style_name) {
  if (auto it = styles_.find(style_name); it != styles_.end()) return *it->second;
  Log::warn("gui", "skin \"" + name + "\" has no style \"" + std::string(style_name) +
                       "\"; drawing it plain");
  GuiStyle plain;
  plain.name = std::string(style_name);
  return add(std::move(plain));
}

// The lookup that changes nothing: null for a missing name, no log line and no new style.
const GuiStyle* Skin::find(std::string_view style_name) const {
  auto it = styles_.find(style_name);
  return it == styles_.end() ? nullptr : it->second.get();
}

// Adds the style under its own name or replaces the one there. An existing object is assigned in
// place rather than reallocated, so references to it stay valid and see the new values.
GuiStyle& Skin::add(GuiStyle s) {
  auto& slot = styles_[s.name];
  if (slot) *slot = std::move(s);
  else slot = std::make_unique<GuiStyle>(std::move(s));
  return *slot;
}

std::vector<std::string> Skin::style_names() const {
  std::vector<std::string> names;
  for (auto& [k, v] : styles_) names.push_back(k);
  return names;
}

// The reference points into either the style or this skin, so it lasts no longer than the one it
// came from.
const std::string& Skin::family_of(const GuiStyle& s) const {
  return s.font_family.empty() ? font.family : s.font_family;
}

int Skin::font_size_of(const GuiStyle& s) const { return s.font_size > 0 ? s.font_size : font.size; }

// Either the whole text yields a skin or nothing does. Parse errors from the JSON library and
// SkinErrors end in the same handler, and `error` is written only on failure.
std::optional<Skin> Skin::from_json(std::string_view text, std::string* error) {
  try {
    json root = json::parse(text);
    if (!root.is_object()) throw SkinError("a skin is a JSON object");
    Skin skin;
    // A name of the wrong type is ignored, unlike the font below; load then fills the empty name
    // from the file.
    if (auto it = root.find("name"); it != root.end() && it->is_string()) skin.name = it->get<std::string>();
    if (auto it = root.find("font"); it != root.end()) {
      if (!it->is_string()) throw SkinError("\"font\" must be a font name");
      skin.font.family = it->get<std::string>();
    }
    if (auto it = root.find("font_size"); it != root.end())
      skin.font.size = Reader::font_size(*it, "font_size");
    auto styles = root.find("styles");
    // Checked before the Reader starts, since Reader::style takes "styles" for granted.
    if (styles == root.end() || !styles->is_object()) throw SkinError("\"styles\" must be an object");
    Reader reader(root);
    for (auto& [k, v] : styles->items()) {
      // A new chain for each style. One already built as another's base returns at once.
      std::set<std::string> visiting;
      reader.style(k, visiting);
    }
    for (auto& [k, v] : reader.built()) skin.add(v);
    return skin;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::optional<Skin> Skin::load(const std::filesystem::path& file, std::string* error) {
  std::string text, why;
  if (!read_whole_file(file, 4u << 20, text, why)) {
    if (error) *error = "cannot read " + file.string() + ": " + why;
    return std::nullopt;
  }
  std::string inner;
  // The message goes to a local string first, so that the file name can be put before it.
  auto skin = from_json(text, &inner);
  if (!skin && error) *error = file.filename().string() + ": " + inner;
  // A skin without a name takes the file's, so normal.json becomes "normal".
  if (skin && skin->name.empty()) skin->name = file.stem().string();
  return skin;
}

Skin Skin::built_in() {
  Skin skin;
  skin.name = "built-in";
  // Makes a style whose looks are all alike; callers change single looks afterwards.
  auto make = [&](const char* n, glm::vec4 top, glm::vec4 bottom, TextAnchor a, float radius) {
    GuiStyle s;
    s.name = n;
    s.normal.background_top = top;
    s.normal.background_bottom = bottom;
    s.alignment = a;
    s.corner_radius = radius;
    s.padding = {6, 6, 4, 4};
    // Comes after the background is set, as the other looks copy it from normal.
    s.hover = s.active = s.on = s.normal;
    return s;
  };
  glm::vec4 panel{0.13f, 0.18f, 0.24f, 0.92f}, panel_dark{0.09f, 0.12f, 0.17f, 0.92f};
  // A zero vector has zero alpha, so the label's background is fully transparent.
  skin.add(make("Label", glm::vec4(0), glm::vec4(0), TextAnchor::upper_left, 0));
  skin.add(make("Box", panel, panel_dark, TextAnchor::upper_center, 8));
  skin.add(make("Window", panel, panel_dark, TextAnchor::upper_center, 8));
  GuiStyle button = make("Button", {1.0f, 0.62f, 0.25f, 1}, {0.87f, 0.40f, 0.12f, 1},
                         TextAnchor::middle_center, 8);
  // Hover changes only the top colour and keeps the bottom one from normal; active uses one flat
  // colour for both.
  button.hover.background_top = {1.0f, 0.70f, 0.35f, 1};
  button.active.background_top = button.active.background_bottom = {0.75f, 0.33f, 0.1f, 1};
  skin.add(button);
  skin.add(make("Toggle", glm::vec4(0), glm::vec4(0), TextAnchor::middle_left, 0));
  skin.add(make("musicSlider", panel_dark, panel, TextAnchor::middle_center, 100));
  for (const char* thumb : {"musicSliderThumb", "soundSliderThumb", "onOffSliderThumb",
                            "verticalScrollbarThumb", "horizontalScrollbarThumb"})
    skin.add(make(thumb, {0.95f, 0.95f, 0.95f, 1}, {0.75f, 0.78f, 0.82f, 1}, TextAnchor::middle_center, 100));
  for (const char* bar : {"verticalScrollbar", "horizontalScrollbar"}) {
    GuiStyle s = make(bar, {0, 0, 0, 0.25f}, {0, 0, 0, 0.25f}, TextAnchor::middle_center, 100);
    s.fixed_width = s.fixed_height = 10;
    skin.add(s);
  }
  skin.add(make("ScrollView", glm::vec4(0), glm::vec4(0), TextAnchor::upper_left, 0));
  return skin;
}

}  // namespace engine
