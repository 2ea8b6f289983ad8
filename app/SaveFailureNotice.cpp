#include "app/SaveFailureNotice.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/outside_text.h"
#include "engine/device/device.h"
#include "engine/overlay/screen_text.h"
#include "engine/prefs/pref_store.h"
#include "engine/text/texts.h"

namespace quendal {

void SaveFailureNotice::show(const std::string& why) {
  text_ = engine::text_format("save.failed", {engine::save_failure_reason(why)});
  left_ = kShownFor;
  lay_out();
}

void SaveFailureNotice::lay_out() {
  auto* t = object().get<engine::ScreenText>();
  if (!t) t = &object().add<engine::ScreenText>();
  int width = 1024, height = 768;
  if (auto* device = engine().services.get<engine::Device>()) {
    width = device->screen_width();
    height = device->screen_height();
  }
  t->text = text_;
  t->font = engine::Font::bold();
  // A fifth of the way down: below a race's clock, the ghost's gap and the pause button in
  // the corner, above the boxes in the middle; narrow enough (a bold letter is about half
  // as wide as it is tall) to keep a tenth of the width free at each side.
  const int fits = static_cast<int>(0.8f * static_cast<float>(width) /
                                    (0.55f * static_cast<float>(std::max<size_t>(1, text_.size()))));
  t->font_size = std::max(10, std::min(height / 24, fits));
  t->color = {1.0f, 0.86f, 0.3f, 1.0f};
  t->shadow = {0.0f, 0.0f, 0.0f, 0.8f};
  t->anchor = engine::TextAnchor::upper_center;
  t->pixel_offset = {0.5f * static_cast<float>(width), kTop * static_cast<float>(height)};
  t->depth = 1000;  // over every screen's own texts
  t->enabled = showing();
}

void SaveFailureNotice::update() {
  if (left_ <= 0.0f) return;
  left_ -= engine().clock.unscaled_delta_time();
  lay_out();  // follows a resized window; hides itself when the time is up
}

SaveFailureNotice& attach_save_failure_notice(engine::Engine& engine, engine::PrefStore& store) {
  engine::GameObject& o = engine.world.create("SaveFailureNotice");
  o.keep_across_loads();
  SaveFailureNotice& notice = o.add<SaveFailureNotice>();
  engine::ComponentRef<SaveFailureNotice> ref(o.ref(), &notice);
  store.on_save_failed = [ref](const std::string& why) {
    if (SaveFailureNotice* n = ref.get()) n->show(why);
  };
  return notice;
}

}  // namespace quendal
