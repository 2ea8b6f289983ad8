#pragma once
// How big something a player presses must be, in pixels: a physical size where the
// display's density is known (a fingertip wants about 7 mm, a mouse pointer needs
// about 5 mm to be seen and hit without care), else a figure for an ordinary desktop
// screen or a share of the screen, whichever is larger. It never asks for more than a
// sixth of the screen's short side, so a small window keeps room for its controls.
namespace engine {

struct TapSizeSettings {
  float dots_per_inch = 0.0f;  // of the drawn pixels; 0 (or an absurd figure): unknown
  bool finger = false;         // a touch screen; otherwise the mouse
};

inline constexpr float kFingerTapMm = 7.0f;  // 44 points of a phone, 48 of its density-free pixels
inline constexpr float kMouseTapMm = 20.0f * 25.4f / 96.0f;  // 5.3 mm: 20 px on a 96 dpi desktop
// What displays report that no real one has (Xvfb and some monitors without their
// size give nonsense): such a figure counts as unknown.
inline constexpr float kLeastSaneDpi = 50.0f;
inline constexpr float kMostSaneDpi = 1000.0f;
inline constexpr float kDesktopDpi = 96.0f;  // the common figure where none is known

// The density to reckon with: `dpi` when it is sane, else 0.
float sane_dpi(float dpi);

// The least side, in pixels, of a control on a `width` x `height` screen.
float least_tap_size(const TapSizeSettings& settings, int width, int height);

}  // namespace engine
