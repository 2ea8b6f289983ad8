#include "app/NoticeLine.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/gui/gui.h"
#include "engine/overlay/screen_text.h"

namespace quendal {

void NoticeLine::show_line(std::string text, float seconds) {
  text_ = std::move(text);
  left_ = seconds;
  lay_out();
}

void NoticeLine::lay_out() {
  auto* t = object().get<engine::ScreenText>();
  if (!t) t = &object().add<engine::ScreenText>();
  int width = 1024, height = 768;
  if (auto* device = engine().services.get<engine::Device>()) {
    width = device->screen_width();
    height = device->screen_height();
  }
  t->text = text_;
  t->font = engine::Font::bold();
  // Below a race's clock, the ghost's gap and the pause button in the corner, above the
  // boxes in the middle; narrow enough (a bold letter is about half as wide as it is tall)
  // to keep a tenth of the width free at each side.
  const int fits = static_cast<int>(0.8f * static_cast<float>(width) /
                                    (0.55f * static_cast<float>(std::max<size_t>(1, text_.size()))));
  t->font_size = std::max(10, std::min(height / 24, fits));
  t->color = {1.0f, 0.86f, 0.3f, 1.0f};
  t->shadow = {0.0f, 0.0f, 0.0f, 0.8f};
  t->anchor = engine::TextAnchor::upper_center;
  // At a larger text size the race's clock and the ghost's gap take more of the top (see
  // race/ClockText.h): the line moves down with them, by 15 % of the height at 200 %.
  const auto* gui = engine().services.get<engine::Gui>();
  const float lower = gui ? 0.15f * (gui->text_scale() - 1.0f) : 0.0f;
  t->pixel_offset = {0.5f * static_cast<float>(width), (top_ - lower) * static_cast<float>(height)};
  t->depth = 1000;  // over every screen's own texts
  t->enabled = showing();
}

void NoticeLine::update() {
  if (left_ <= 0.0f) return;
  left_ -= engine().clock.unscaled_delta_time();
  lay_out();  // follows a resized window; hides itself when the time is up
}

}  // namespace quendal
