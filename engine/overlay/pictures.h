#pragma once
// Pictures for on-screen controls, drawn by code: anti-aliased shapes with gradients,
// soft shadows and a lit state, in the look of a polished mobile game (blue-grey metal,
// warm orange accents, white symbols). Each is made once and shared.
#include "engine/overlay/picture.h"

namespace engine::pictures {

enum class Direction { left, right, up, down };

// Whether the pictures below are painted (the default) or made at their size alone, with
// no pixels: a run without a window lays them out and hit-tests them but nobody sees
// them. For the whole program; a picture asked for later is made the new way.
void set_painting(bool on);
bool is_painting();

// A tall ribbed pedal with an upward chevron (160 x 256).
PictureRef pedal(bool pressed);
// A wider, shorter pedal with a red downward chevron (192 x 204).
PictureRef brake_pedal(bool pressed);
// A round button with an arrow (192 x 192).
PictureRef arrow(Direction direction, bool pressed);
// A round button with a camera symbol (192 x 192).
PictureRef camera_icon();
// Panels for choosing how to steer (768 x 428): a phone being tilted like a wheel, and a
// phone with on-screen arrow buttons and a pedal.
PictureRef panel_tilt(bool pressed = false);
PictureRef panel_buttons(bool pressed = false);
// A ring of fading dashes, for "loading" (256 x 256).
PictureRef loading_icon();

}  // namespace engine::pictures
