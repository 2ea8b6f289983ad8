#pragma once
// Screen-relative layout shared by every screen: rectangles as fractions of the screen,
// screen-space positions as percentages of a 1024 x 768 design screen, the three font
// scale forms, and the choice between the normal and the retina skin. Products are formed
// in single precision after converting the screen size, as the screens expect.
#include <cmath>

namespace quendal {

struct ScreenRect {  // GUI rectangle: pixels from the top-left corner
  float x, y, width, height;
};

// Fraction form: (W*fx, H*fy, W*fw, H*fh), evaluated in every GUI pass.
inline ScreenRect fraction_rect(int w, int h, float fx, float fy, float fw, float fh) {
  float W = static_cast<float>(w), H = static_cast<float>(h);
  return {W * fx, H * fy, W * fw, H * fh};
}

// Percent form of screen-space elements: (W / 100) * p, division first.
inline float percent_x(int w, float p) { return (static_cast<float>(w) / 100.0f) * p; }
inline float percent_y(int h, float p) { return (static_cast<float>(h) / 100.0f) * p; }

// The width the type is scaled for: the screen's own up to a 21:9 shape; a wider screen
// (a 5:1 desktop) sets its type as a 21:9 screen of its height would, or every text
// would grow with the width until it stood out of the screen's height.
inline int type_width(int w, int h) {
  const int widest = static_cast<int>(std::floor(static_cast<float>(h) * 7.0f / 3.0f));
  return w < widest ? w : widest;
}

constexpr float kFontUnit = 0.0009765625f;  // 1 / 1024: base sizes are for a 1024 px screen

// Menu screens: scale = W * 40 / 1024 as a float.
inline float menu_scale(int w) { return static_cast<float>(w) * 40.0f * kFontUnit; }
// A style's size on a menu screen: the scale times the style's factor, truncated.
inline int style_font_size(float scale, float factor = 1.0f) {
  return static_cast<int>(std::trunc(scale * factor));
}
// Race and tutorial controllers: the scale as a whole number, rounded down.
inline int controller_scale(int w) {
  return static_cast<int>(std::floor(static_cast<float>(w) * 40.0f * kFontUnit));
}
// Screen-space texts: floor(W * base / 1024), set once when the scene starts.
inline int screen_text_font_size(int w, float base) {
  return static_cast<int>(std::floor(static_cast<float>(w) * base * kFontUnit));
}

// The retina skin (or font) from 960 pixels of width.
inline bool use_retina(int w) { return w >= 960; }
template <class T>
T& choose_by_width(int w, T& normal, T& retina) {
  return use_retina(w) ? retina : normal;
}

}  // namespace quendal
