#include "menus/AccessPage.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/pref_store.h"
#include "engine/text/number_text.h"
#include "engine/text/texts.h"
#include "menus/MenuScreen.h"
#include "shell/Layout.h"
#include "shell/TextSize.h"

namespace quendal {

using menu::frac;

namespace {

// "<name>: on" or "<name>: off" in the player's language.
std::string switch_caption(const char* name_key, bool on) {
  return engine::text_format(on ? "access.switch_on" : "access.switch_off", {engine::text_of(name_key)});
}

constexpr int kTextSizeStep = 10;  // per cent; the slider stops on whole tens

}  // namespace

void AccessPage::open(const engine::PrefStore& prefs) { settings_ = AccessSettings::from_prefs(prefs); }

std::vector<AccessPage::Row> AccessPage::rows() {
  AccessSettings& a = settings_;
  auto toggle = [](const char* focus, const char* name, bool& value) {
    return Row{focus, [name, &value] { return switch_caption(name, value); }, [&value] { value = !value; }};
  };
  return {
      toggle("auto accelerate", "access.auto_accelerate", a.auto_accelerate),
      toggle("steering assist", "access.steering_assist", a.steering_assist),
      toggle("reduced motion", "access.reduced_motion", a.reduced_motion),
      toggle("rumble", "access.rumble", a.rumble),
      // Every action on keys and gamepad buttons of the player's choice: its own page.
      Row{"keys and buttons", [] { return engine::text_of("bindings.open"); }, [this] { key_bindings_asked_ = true; }},
  };
}

void AccessPage::store(engine::PrefStore& prefs) const {
  settings_.store(prefs);
  prefs.save();
}

void AccessPage::draw(engine::Engine& e, engine::Skin& skin, float scale, engine::SoundPlayer* click,
                      engine::PrefStore& prefs) {
  engine::Gui& g = *menu::gui(e);
  menu::set_font(skin, "Button", scale, 0.85f);
  menu::set_font(skin, "Label", scale, 1.0f);
  menu::set_font(skin, "musicSlider", scale);
  menu::set_font(skin, "onOffSliderThumb", scale);

  // Two columns of switches from the top; the rows share the band above the slider.
  const std::vector<Row> grid = rows();
  const int lines = static_cast<int>((grid.size() + 1) / 2);
  const float top = 0.15f, band = 0.47f;
  const float step = band / static_cast<float>(std::max(lines, 1));
  for (size_t i = 0; i < grid.size(); ++i) {
    const float x = i % 2 == 0 ? 0.04f : 0.52f;
    const float y = top + step * static_cast<float>(i / 2);
    g.next.focus_as = grid[i].focus;
    if (g.button(frac(e, x, y, 0.44f, step * 0.85f), grid[i].caption())) {
      menu::play(click);
      grid[i].press();
      store(prefs);
    }
  }

  // The text size, its figure in the label above the slider.
  g.label(frac(e, 0.06f, 0.63f, 0.88f, 0.08f),
          engine::text_format("access.text_size", {engine::format_local(static_cast<float>(settings_.text_size))}));
  const float at = g.horizontal_slider(frac(e, 0.1f, 0.72f, 0.8f, 0.11f), static_cast<float>(settings_.text_size),
                                       static_cast<float>(AccessSettings::kMinTextSize),
                                       static_cast<float>(AccessSettings::kMaxTextSize), "musicSlider",
                                       "onOffSliderThumb");
  const int size = std::clamp(static_cast<int>(std::lround(at / kTextSizeStep)) * kTextSizeStep,
                              AccessSettings::kMinTextSize, AccessSettings::kMaxTextSize);
  if (size != settings_.text_size) {
    settings_.text_size = size;
    store(prefs);
    apply_text_size(e);  // the page itself shows the new size at once
  }
}

}  // namespace quendal
