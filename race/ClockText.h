#pragma once
// What the race clock and the tutorial clock share: the clock's text on the screen and the
// hand-over of a stopped clock's time to its controller. What they count (the race's
// remaining time down from a limit, the tutorial's time up with no limit) stays with each.
#include <string>

#include "engine/gui/font.h"
#include "race/RaceRules.h"

namespace engine {
class Component;
class ScreenText;
}  // namespace engine

namespace quendal {

// The clock's text component on the clock's object (added when missing), laid out for the
// current screen: white at half strength, a third in from the left, near the top edge.
engine::ScreenText& lay_out_clock_text(engine::Component& clock, const engine::Font& font);

// Where the clock's band along the top ends, in pixels from the top of a screen `h` tall:
// 12.5 % of the height, and lower at a larger text size (up to 20.7 % at 200 %), so the
// clock can grow; what stands under the clock (the ghost's gap, the tutorial's missed-gate
// note) starts there.
float clock_band_bottom(float h, float text_scale);

// A stopped clock hands its time to the controller, as a figure and as its text.
template <class Controller>
void hand_over_time(Controller& controller, float time) {
  controller.YourTime = time;
  controller.YourTimeString = race_time_text(time);
}

}  // namespace quendal
