#pragma once
// What is wrong with the layout of a screen's last GUI pass, one line per fault, empty
// when there is none:
//   - a text whose glyphs (and shadow) reach past its widget's rectangle;
//   - a text that a later button, toggle or slider is drawn over (not its own caption);
//   - two texts drawn over each other;
//   - a text or the focus ring cut by the screen's edge, a control mostly off the screen;
//   - a control too small to tap;
//   - two controls over each other, or a control partly under a panel or window drawn
//     over it (a finger there may press what it cannot see).
// Controls are the widgets (buttons, toggles, sliders) and the pressable screen pictures
// (pedals, arrows, the camera button); a text drawn over a picture counts as under it.
// Only what shows counts: the parts of texts inside their clip (a scroll view's inside),
// and nothing hidden under a window or an opaque panel drawn above it.
#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "engine/device/device.h"
#include "engine/gui/gui.h"

namespace gui_testing {

namespace detail {

inline bool overlap(const engine::Rect& a, const engine::Rect& b) {
  engine::Rect i = a.intersect(b);
  return i.width > 0.0f && i.height > 0.0f;
}

inline bool inside(const engine::Rect& a, const engine::Rect& b, float slack = 0.5f) {
  return a.x >= b.x - slack && a.y >= b.y - slack && a.x_max() <= b.x_max() + slack && a.y_max() <= b.y_max() + slack;
}

inline std::string describe(const engine::Gui::TextRecord& t) {
  char line[160];
  std::snprintf(line, sizeof line, "\"%.40s\" at %.0f px (glyphs %.0f,%.0f..%.0f,%.0f)", t.text.c_str(),
                t.font_size, t.drawn.x, t.drawn.y, t.drawn.x_max(), t.drawn.y_max());
  return line;
}

inline std::string describe(const engine::Rect& r) {
  char line[96];
  std::snprintf(line, sizeof line, "%.0f,%.0f..%.0f,%.0f", r.x, r.y, r.x_max(), r.y_max());
  return line;
}

// The glyphs that show: inside the clip, less the slack a shadow and rounding may take.
inline engine::Rect visible_core(const engine::Gui::TextRecord& t) {
  const float slack = t.shadow + 1.0f;
  engine::Rect v = t.drawn.inset(slack, slack, slack, slack);
  if (v.width <= 0.0f || v.height <= 0.0f) return {};
  return v.intersect(t.clip);
}

// An item wholly under an opaque panel or a window drawn after it does not show.
inline bool hidden(const engine::Gui& gui, const engine::Rect& v, unsigned order) {
  for (const engine::Gui::CoverRecord& c : gui.drawn_covers())
    if (c.order > order && inside(v, c.rect)) return true;
  return false;
}

}  // namespace detail

inline std::vector<std::string> texts_outside_their_boxes(const engine::Gui& gui) {
  std::vector<std::string> faults;
  const engine::Rect screen{0, 0, static_cast<float>(gui.screen_width()), static_cast<float>(gui.screen_height())};
  for (const engine::Gui::TextRecord& t : gui.drawn_texts()) {
    const float slack = t.shadow + 1.0f;
    // The lines as laid out, for the glyphs off the screen were never drawn. A line's
    // height reaches a little past its glyphs.
    const float above = 0.25f * t.font_size + slack;
    const engine::Rect lines = t.block.inset(slack, slack, above, above);
    if (!t.in_scroll_view && lines.width > 0.0f && lines.height > 0.0f && !detail::inside(lines, screen))
      faults.push_back(detail::describe(t) + " is cut by the edge of the screen");
    const engine::Rect d = t.drawn.intersect(t.clip);
    if (d.width <= 0.0f || d.height <= 0.0f) continue;  // scrolled out of its view
    if (!detail::inside(d, t.box, slack))
      faults.push_back(detail::describe(t) + " stands out of its box " + detail::describe(t.box));
  }
  return faults;
}

inline std::vector<std::string> covered_texts(const engine::Gui& gui) {
  std::vector<std::string> faults;
  std::span<const engine::Gui::TextRecord> texts = gui.drawn_texts();
  std::span<const engine::Gui::ControlRecord> controls = gui.drawn_controls();
  for (size_t i = 0; i < texts.size(); ++i) {
    const engine::Gui::TextRecord& t = texts[i];
    const engine::Rect v = detail::visible_core(t);
    if (v.width <= 0.0f || v.height <= 0.0f || detail::hidden(gui, v, t.order)) continue;
    for (size_t c = 0; c < controls.size(); ++c) {
      const engine::Gui::ControlRecord& k = controls[c];
      // A picture has no caption: a text drawn over it hides it as much as one under it.
      if (static_cast<int>(c) == t.control || (k.order < t.order && !k.picture)) continue;
      const engine::Rect shown = k.rect.intersect(k.clip);
      if (detail::hidden(gui, shown, k.order)) continue;
      if (detail::overlap(v, shown))
        faults.push_back(detail::describe(t) + " lies under the control \"" + k.text + "\" " + detail::describe(k.rect));
    }
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const engine::Gui::TextRecord& u = texts[j];
      const engine::Rect w = detail::visible_core(u);
      if (w.width <= 0.0f || w.height <= 0.0f || detail::hidden(gui, w, u.order)) continue;
      if (detail::overlap(v, w)) faults.push_back(detail::describe(t) + " and " + detail::describe(u) + " overlap");
    }
  }
  return faults;
}

inline std::vector<std::string> controls_off_screen(const engine::Gui& gui) {
  std::vector<std::string> faults;
  const engine::Rect screen{0, 0, static_cast<float>(gui.screen_width()), static_cast<float>(gui.screen_height())};
  for (const engine::Gui::ControlRecord& k : gui.drawn_controls()) {
    if (k.in_scroll_view) continue;  // it scrolls into view
    // A tab may hang over the edge; most of it shows.
    const engine::Rect on = k.rect.intersect(screen);
    if (on.width < 0.75f * k.rect.width || on.height < 0.75f * k.rect.height)
      faults.push_back("the control \"" + k.text + "\" " + detail::describe(k.rect) + " stands off the screen");
    // A fingertip needs about 7 mm, a mouse pointer 5 (in pixels of the screen's density,
    // or of a desktop's where it is not known: see engine/gui/tap_size.h).
    const float least = gui.tap_size() - 0.01f;
    if (std::min(on.width, on.height) < least)
      faults.push_back("the control \"" + k.text + "\" " + detail::describe(k.rect) + " is too small to tap");
  }
  const engine::Rect& ring = gui.focus_ring();
  if (ring.width > 0.0f && !detail::inside(ring, screen))
    faults.push_back("the focus ring " + detail::describe(ring) + " stands off the screen");
  return faults;
}

// Two controls that show over each other, and a control that shows only in part because
// a panel or window lies over the rest of it.
inline std::vector<std::string> overlapping_controls(const engine::Gui& gui) {
  std::vector<std::string> faults;
  std::span<const engine::Gui::ControlRecord> controls = gui.drawn_controls();
  auto shown = [&](const engine::Gui::ControlRecord& k) {
    const engine::Rect r = k.rect.intersect(k.clip);
    return r.width > 0.0f && r.height > 0.0f && !detail::hidden(gui, r, k.order) ? r : engine::Rect{};
  };
  for (size_t i = 0; i < controls.size(); ++i) {
    const engine::Gui::ControlRecord& a = controls[i];
    const engine::Rect ra = shown(a);
    if (ra.width <= 0.0f) continue;
    for (const engine::Gui::CoverRecord& c : gui.drawn_covers())
      if (c.order > a.order && detail::overlap(ra, c.rect.inset(1.0f, 1.0f, 1.0f, 1.0f)))
        faults.push_back("the control \"" + a.text + "\" " + detail::describe(a.rect) + " lies partly under the panel " +
                         detail::describe(c.rect));
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const engine::Rect rb = shown(controls[j]);
      if (rb.width > 0.0f && detail::overlap(ra.inset(0.5f, 0.5f, 0.5f, 0.5f), rb))
        faults.push_back("the controls \"" + a.text + "\" " + detail::describe(a.rect) + " and \"" + controls[j].text +
                         "\" " + detail::describe(controls[j].rect) + " overlap");
    }
  }
  return faults;
}

// Everything above.
inline std::vector<std::string> layout_faults(const engine::Gui& gui) {
  std::vector<std::string> faults = texts_outside_their_boxes(gui);
  for (auto* check : {covered_texts, controls_off_screen, overlapping_controls}) {
    std::vector<std::string> more = check(gui);
    faults.insert(faults.end(), more.begin(), more.end());
  }
  return faults;
}

// Faults gathered over many screens, states and sizes, each line led by where it was seen.
class FaultList {
 public:
  void add(const std::string& where, const std::vector<std::string>& faults) {
    for (const std::string& f : faults) lines_.push_back(where + ": " + f);
  }
  bool empty() const { return lines_.empty(); }
  std::string text() const {
    std::string all;
    for (const std::string& l : lines_) all += l + "\n";
    return all;
  }

 private:
  std::vector<std::string> lines_;
};

// The window sizes every screen is checked at: landscape from the smallest sane window
// (320x240) to 8K, 4:3, wide phones, 21:9-ish and 5:1 desktops, and portrait phones,
// each with the density and the pointer of a device that has it (0 dpi: the system does
// not say, as under Xvfb), so the controls are held to a fingertip's size on phones and
// tablets and to a mouse's on desktops.
struct ScreenSize {
  int w, h;
  float dpi = 0.0f;
  bool finger = false;
  // "800x480 ": the start of a fault's place in a report.
  std::string name() const { return std::to_string(w) + "x" + std::to_string(h) + " "; }
  // Makes the game's screen this one.
  void use(engine::Device& device) const {
    device.set_headless_screen_size(w, h);
    device.set_headless_screen_dpi(dpi, finger);
  }
};
inline const std::vector<ScreenSize>& checked_screen_sizes() {
  static const std::vector<ScreenSize> sizes = {
      {800, 480, 187, true},     // a 5-inch phone
      {1024, 768, 132, true},    // a 9.7-inch tablet
      {1600, 720, 270, true},    // a 6.5-inch phone
      {2400, 1080, 400, true},   // a 6.6-inch phone
      {720, 1280, 312, true},    // a 4.7-inch phone held upright
      {3840, 768, 0, false},     // a 5:1 desktop window
      {7680, 4320, 280, false},  // a 32-inch 8K monitor
      {3840, 2160, 163, false},  // a 27-inch 4K monitor
      {640, 360, 0, false},      // a small desktop window
      {640, 480, 192, false},    // a small window on a high-density laptop (a 40 px mouse)
      {480, 800, 233, true},     // a 4-inch phone upright
      {320, 240, 96, false},     // the smallest sane window
      {1080, 2400, 400, true},   // a 6.6-inch phone upright
      {360, 800, 160, true},     // a small phone upright
      {2560, 1080, 109, false}}; // a 29-inch ultrawide monitor
  return sizes;
}

// The shapes a slow check (a whole race per shape) takes at the larger text sizes: every
// kind of screen above (phones either way up, a tablet, the smallest window, a 5:1 and a
// 4K desktop) with one of each kind, as every shape at every size would take minutes.
inline std::vector<ScreenSize> one_screen_of_each_kind() {
  std::vector<ScreenSize> kinds;
  for (const ScreenSize& s : checked_screen_sizes()) {
    const bool kept = (s.w == 800 && s.h == 480) || (s.w == 1024 && s.h == 768) || (s.w == 1600 && s.h == 720) ||
                      (s.w == 720 && s.h == 1280) || (s.w == 3840 && s.h == 768) || (s.w == 3840 && s.h == 2160) ||
                      (s.w == 320 && s.h == 240) || (s.w == 360 && s.h == 800);
    if (kept) kinds.push_back(s);
  }
  return kinds;
}

}  // namespace gui_testing
