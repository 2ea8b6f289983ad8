#include "app/TiltNotice.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/overlay/screen_text.h"
#include "engine/prefs/pref_store.h"
#include "engine/text/texts.h"
#include "shell/SceneNames.h"

namespace quendal {

namespace {
constexpr int kArrowScheme = 0;
constexpr int kTiltScheme = 2;
}  // namespace

void TiltNotice::race_coming(engine::Input& input, engine::PrefStore& store) {
  if (told_ || !input.has_accelerometer()) return;
  const auto state = input.tilt_state();
  if (state != engine::accelerometer::State::refused && state != engine::accelerometer::State::missing) return;
  if (store.get_int("ControlSystem") != kTiltScheme) return;
  store.set_int("ControlSystem", kArrowScheme);
  store.save();
  told_ = true;
  text_ = engine::text_of("tilt.unavailable");
  left_ = kShownFor;
  lay_out();
}

void TiltNotice::lay_out() {
  auto* t = object().get<engine::ScreenText>();
  if (!t) t = &object().add<engine::ScreenText>();
  int width = 1024, height = 768;
  if (auto* device = engine().services.get<engine::Device>()) {
    width = device->screen_width();
    height = device->screen_height();
  }
  t->text = text_;
  t->font = engine::Font::bold();
  t->font_size = std::max(14, height / 26);
  t->color = {1.0f, 0.86f, 0.3f, 1.0f};
  t->shadow = {0.0f, 0.0f, 0.0f, 0.8f};
  t->anchor = engine::TextAnchor::upper_center;
  // Under the clock's plate, clear of the pause button's corner.
  t->pixel_offset = {0.5f * static_cast<float>(width), 0.80f * static_cast<float>(height)};
  t->depth = 1000;
  t->enabled = showing();
}

void TiltNotice::update() {
  if (left_ <= 0.0f) return;
  left_ -= engine().clock.unscaled_delta_time();
  lay_out();
}

TiltNotice& attach_tilt_notice(engine::Engine& engine, engine::Input& input, engine::PrefStore& store) {
  engine::GameObject& o = engine.world.create("TiltNotice");
  o.keep_across_loads();
  TiltNotice& notice = o.add<TiltNotice>();
  engine::ComponentRef<TiltNotice> ref(o.ref(), &notice);
  engine.scenes.on_requested.push_back([ref, &input, &store](const std::string& scene) {
    const bool race = scene.size() > 5 && scene.rfind("Level", 0) == 0 &&
                      scene.find_first_not_of("0123456789", 5) == std::string::npos;
    if (!race) return;
    if (TiltNotice* n = ref.get()) n->race_coming(input, store);
  });
  return notice;
}

}  // namespace quendal
