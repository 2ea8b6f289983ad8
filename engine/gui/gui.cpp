#include "engine/gui/gui.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/device/device.h"
#include "engine/gui/gui_painter.h"
#include "engine/gui/gui_renderer.h"
#include "engine/gui/reading_side.h"
#include "engine/gui/tap_size.h"
#include "engine/input/input.h"
#include "engine/input/input_settings.h"
#include "engine/text/texts.h"

namespace engine {
namespace {

// The font atlas stands for itself in the draw lists; the renderer maps it to its GL
// texture, which may be made (and remade) after the lists were drawn.
void* const kFontTexture = reinterpret_cast<void*>(static_cast<intptr_t>(-1));

constexpr float kWheelStep = 48.0f;  // pixels per wheel notch

// A held direction moves the focus once, then again after a pause, then steadily.
constexpr float kRepeatDelay = 0.45f;
constexpr float kRepeatEvery = 0.11f;
constexpr float kStickPush = 0.5f;  // how far the stick must lean to move the focus

// Touches the keyboard and the gamepad stand in for (pedals, camera) are not the
// player's finger on a menu: they never press a widget.
bool is_stand_in(const Touch& t) { return t.finger_id >= accelerator_finger; }

}  // namespace

void* Gui::font_texture_id() { return kFontTexture; }

Gui::Gui()
    : shared_(std::make_unique<ImDrawListSharedData>()),
      draw_data_(std::make_unique<ImDrawData>()),
      renderer_(std::make_unique<GuiRenderer>()),
      built_in_(Skin::built_in()) {
  skin_ = &built_in_;
  // A clip far larger than the screen; the real limit is the clip rectangle reset_layers pushes
  // from the screen size.
  shared_->ClipRectFullscreen = ImVec4(-8192.0f, -8192.0f, 8192.0f, 8192.0f);
  shared_->CurveTessellationTol = 1.25f;
  shared_->SetCircleTessellationMaxError(0.30f);
  shared_->InitialFlags = ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill |
                          ImDrawListFlags_AntiAliasedLinesUseTex | ImDrawListFlags_AllowVtxOffset;
  // Each draw list keeps a pointer to the shared data, so that object has to outlive the layers.
  for (auto& layer : layers_) layer = std::make_unique<ImDrawList>(shared_.get());
  // The font library has baked nothing yet, so this leaves the shared font null with a size of 16
  // until the first begin_pass refreshes it.
  refresh_font_data();
  reset_layers();
}

Gui::~Gui() { detach(); }

// Attaching while attached detaches first, so the old engine's hooks go quiet before new ones are
// added.
void Gui::attach(Engine& engine) {
  if (engine_) detach();
  engine_ = &engine;
  engine.services.put<Gui>(this);
  // The hooks reach this object through a shared slot that detach empties.
  hook_target_ = std::make_shared<Gui*>(this);
  // Each hook holds its own copy of the shared slot. Detaching leaves the hooks in the engine's
  // lists, where they find a null pointer and do nothing, even after this object is destroyed.
  engine.hooks.gui_begin.push_back([t = hook_target_] { if (*t) (*t)->begin_pass(); });
  engine.hooks.gui_end.push_back([t = hook_target_] { if (*t) (*t)->end_pass(); });
  engine.hooks.draw.push_back([t = hook_target_] { if (*t) (*t)->draw(); });
}

void Gui::release_gl() { renderer_->shutdown(); }

void Gui::detach() {
  // Comes before the engine test, so a GUI that was never attached shuts its renderer down too.
  renderer_->shutdown();
  if (!engine_) return;
  // Another GUI may have registered itself since; its entry is left alone.
  if (engine_->services.get<Gui>() == this) engine_->services.remove<Gui>();
  *hook_target_ = nullptr;
  hook_target_.reset();
  engine_ = nullptr;
}

// Loaded skins are cached by name and owned here through pointers, so a returned skin keeps its
// address as more are added. A failed load returns null and is not cached: the next call reads the
// file and logs again.
Skin* Gui::load_skin(std::string_view name) {
  if (auto it = loaded_skins_.find(name); it != loaded_skins_.end()) return it->second.get();
  std::string error;
  auto skin = Skin::load(content_path("skins") / (std::string(name) + ".json"), &error);
  if (!skin) {
    Log::error("gui", "skin \"" + std::string(name) + "\": " + error);
    return nullptr;
  }
  auto& slot = loaded_skins_[std::string(name)];
  slot = std::make_unique<Skin>(std::move(*skin));
  return slot.get();
}

// The distance a press may travel before it counts as a drag: 1.2% of the shorter side, about 13
// pixels at 1080, with a floor of 6 that applies below 500.
float Gui::tap_slop() const {
  return std::max(6.0f, 0.012f * static_cast<float>(std::min(screen_.x, screen_.y)));
}

// --- the pass ---

void Gui::refresh_font_data() {
  ImFontAtlas& atlas = fonts_.atlas();
  // A measures-only build resets the texture id, so it is set again after each rebuild.
  atlas.SetTexID(kFontTexture);
  shared_->TexUvWhitePixel = atlas.TexUvWhitePixel;
  shared_->TexUvLines = atlas.TexUvLines;
  // A rebuild clears the atlas and frees its fonts, so this pointer must be renewed before
  // anything draws again.
  shared_->Font = atlas.Fonts.Size > 0 ? atlas.Fonts[0] : nullptr;
  shared_->FontSize = shared_->Font ? shared_->Font->FontSize : 16.0f;
}

// Empties the lists and gives each a base texture and a base clip of the whole screen. screen_
// must be current, and the base clip matches the bottom entry of clips_, which pop_clip leaves in
// place.
void Gui::reset_layers() {
  float w = static_cast<float>(screen_.x), h = static_cast<float>(screen_.y);
  for (auto& layer : layers_) {
    layer->_ResetForNewFrame();
    layer->PushTextureID(kFontTexture);
    layer->PushClipRect(ImVec2(0, 0), ImVec2(w, h));
  }
}

void Gui::begin_pass() {
  // A pass left open is closed first, so its windows still run and its ended presses are dropped
  // before the state is reset.
  if (in_pass_) end_pass();
  in_pass_ = true;
  Device* device = engine_ ? engine_->services.get<Device>() : nullptr;
  screen_ = screen_size_source ? screen_size_source()
            : device           ? glm::ivec2(device->screen_width(), device->screen_height())
                               : fixed_screen_;
  // A size of zero, as of a minimised window, becomes one pixel, which keeps later sizes and
  // divisions away from zero.
  screen_ = glm::max(screen_, glm::ivec2(1));
  TapSizeSettings tap;
  if (device) tap = {device->screen_dpi(), device->touch_screen()};
  tap_size_ = least_tap_size(tap, screen_.x, screen_.y);

  // Headless, nothing draws the glyphs: only their measures are kept, and where nothing
  // is painted either, only their measures are made.
  const bool headless = engine_ && engine_->headless;
  // Has to precede prepare_frame: switching may rebuild the atlas at once, and prepare_frame is
  // what then reports that change.
  fonts_.set_measures_only(headless && !painting);
  if (fonts_.prepare_frame()) {
    renderer_->fonts_changed(fonts_.atlas());
    // Frees the pixels alone. The texture coordinates and font measures that refresh_font_data
    // reads next stay in the atlas.
    if (headless) fonts_.atlas().ClearTexData();
    refresh_font_data();
  }
  // Must come before reset_layers, because each list copies the initial flags when it is reset.
  // Once cleared, the flag is not set again.
  if (!renderer_->supports_vertex_offset()) shared_->InitialFlags &= ~ImDrawListFlags_AllowVtxOffset;
  reset_layers();

  Input* input = engine_ ? engine_->services.get<Input>() : nullptr;
  static thread_local std::vector<Touch> fingers_down;
  fingers_down.clear();
  if (input)
    for (const Touch& t : input->touches())
      if (!is_stand_in(t)) fingers_down.push_back(t);
  glm::vec2 mouse = input ? input->mouse_position() : glm::vec2(0.0f);
  pointer_.update(fingers_down, static_cast<float>(screen_.y),
                  input && input->has_mouse_position() ? &mouse : nullptr);
  fingers_.clear();
  for (const Touch& t : fingers_down) {
    Finger f;
    f.finger = t.finger_id;
    // Touches count y from the bottom and the GUI from the top: on a screen 1080 high, a touch at
    // y 1000 lies at 80.
    f.position = {t.position.x, static_cast<float>(screen_.y) - t.position.y};
    f.began = t.phase == TouchPhase::began;
    f.ended = t.phase == TouchPhase::ended;
    f.canceled = t.phase == TouchPhase::canceled;
    fingers_.push_back(f);
  }
  focus_.begin_pass(read_focus_commands());
  wheel_ = input ? input->wheel() : glm::vec2(0.0f);
  // A new or cancelled press ends whatever the last one held, so a slider or list cannot go on
  // following a pointer that has started afresh.
  if (pointer_.canceled || pointer_.pressed) {
    active_ = 0;
    scroll_dragging_ = false;
    scroll_candidate_ = 0;
  }

  // What callers set for skin, colour, interactivity and the next widget lasts for one pass at
  // most; each pass starts again from these defaults.
  skin_ = &built_in_;
  content_color = glm::vec4(1.0f);
  interactive = true;
  next = {};
  layer_ = &widget_layer();
  origin_ = {0.0f, 0.0f};
  // The bottom of the clip stack is the whole screen, so clip() has an entry to read throughout
  // the pass.
  clips_.assign(1, Rect{0, 0, static_cast<float>(screen_.x), static_cast<float>(screen_.y)});
  scrolls_.clear();
  container_ = 0;
  sequence_ = 0;
  press_claimed_ = false;
  text_count_ = control_count_ = 0;
  focus_ring_ = {};
  draw_count_ = 0;
  caption_of_ = -1;
  covers_.clear();
  last_window_rects_.clear();
  // The windows of this pass are not known while the widgets beneath them are called, so those
  // widgets are tested against the windows of the pass before. A window that has just appeared
  // starts to shield them one pass later.
  for (auto& w : windows_) last_window_rects_.push_back(w.rect);
  windows_.clear();
  blocked_ = std::any_of(last_window_rects_.begin(), last_window_rects_.end(),
                         [&](const Rect& r) { return pointer_.present && r.contains(pointer_.position); });
}

void Gui::end_pass() {
  if (!in_pass_) return;
  while (!scrolls_.empty()) {
    // A view left open would leave its clip and origin in force, so it is closed here before the
    // windows run.
    Log::warn("gui", "a scroll view was not ended in this pass");
    end_scroll_view();
  }
  // Has to come before the presses are dropped below: a slider or scroll bar in a window must
  // still find itself active in the pass where the pointer is released.
  run_windows();
  if (!pointer_.down) {
    active_ = 0;
    scroll_dragging_ = false;
    scroll_candidate_ = 0;
  }
  // A finger that lifted, was taken away or vanished presses nothing any more.
  std::erase_if(claims_, [&](const auto& claim) {
    // Claims go at the end of the pass, after the widgets have seen the lift and turned it into a
    // click. A finger missing from this pass loses its claim without a click.
    auto f = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& x) { return x.finger == claim.first; });
    return f == fingers_.end() || f->ended || f->canceled;
  });
  // Passes the container number of the window queued last, the one on top, by the same id + 1 that
  // run_windows uses; 0 stands for the plain widgets when no window is open.
  focus_.end_pass(windows_.empty() ? 0u : static_cast<unsigned>(windows_.back().id) + 1u);
  in_pass_ = false;
}

FocusCommands Gui::read_focus_commands() {
  FocusCommands c;
  Input* input = engine_ ? engine_->services.get<Input>() : nullptr;
  if (!input) return c;
  auto held = [&](std::initializer_list<Key> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](Key k) { return input->key_held(k); });
  };
  const glm::vec2 stick = input->stick();
  const bool dir[4] = {
      input->action_held(actions::menu_left) || stick.x < -kStickPush,
      input->action_held(actions::menu_right) || stick.x > kStickPush,
      input->action_held(actions::menu_up) || stick.y < -kStickPush,
      input->action_held(actions::menu_down) || stick.y > kStickPush,
  };
  const float dt = engine_ ? engine_->clock.unscaled_delta_time() : 0.0f;
  for (int d = 0; d < 4; ++d) {
    bool step = false;
    if (dir[d] && !repeat_held_[d]) {
      step = true;
      repeat_time_[d] = 0.0f;
    } else if (dir[d]) {
      repeat_time_[d] += dt;
      if (repeat_time_[d] >= kRepeatDelay) {
        step = true;
        repeat_time_[d] -= kRepeatEvery;
      }
    }
    repeat_held_[d] = dir[d];
    if (!step) continue;
    if (d < 2) c.move_x = d == 0 ? -1 : 1;
    else c.move_y = d == 2 ? -1 : 1;
  }
  if (input->key_pressed(Key::tab)) c.tab = held({Key::left_shift, Key::right_shift}) ? -1 : 1;
  c.activate = input->action_pressed(actions::menu_confirm);
  c.back = input->action_pressed(actions::menu_back);
  // The pause's keys; GamepadStart among them also presses the focused control on a
  // screen without a pause.
  for (Key k : input->bindings().slots(actions::pause)) {
    if (k == Key::unknown || !input->key_pressed(k)) continue;
    (k == Key::gamepad_start ? c.start : c.pause) = true;
  }
  return c;
}

void Gui::run_windows() {
  // Windows are drawn after everything else, in call order; the pointer belongs to the
  // topmost window under it.
  int topmost = -1;
  // Later windows lie above earlier ones, so the last one that contains the pointer wins.
  for (size_t i = 0; i < windows_.size(); ++i)
    if (pointer_.present && windows_[i].rect.contains(pointer_.position)) topmost = static_cast<int>(i);
  // The size is read again each time round, so a window queued by another window's contents runs
  // in this same pass.
  for (size_t i = 0; i < windows_.size(); ++i) {
    WindowEntry w = windows_[i];  // the contents may add windows, moving the list
    const Skin* saved_skin = skin_;
    glm::vec4 saved_colour = content_color;
    skin_ = w.skin;
    content_color = w.content_color;
    layer_ = &window_layer();
    // One more than the window's id, so that window 0 is not mistaken for the plain widgets'
    // container 0.
    container_ = static_cast<unsigned>(w.id) + 1u;
    // Numbering restarts in each window, so its widgets keep their ids when the number of widgets
    // outside it changes.
    sequence_ = 0;
    blocked_ = static_cast<int>(i) != topmost;
    window_index_ = static_cast<int>(i);
    origin_ = {0.0f, 0.0f};
    clips_.assign(1, Rect{0, 0, static_cast<float>(screen_.x), static_cast<float>(screen_.y)});
    // Taken before the window paints its title and contents, so their order numbers are higher and
    // they do not count as lying under their own window.
    covers_.push_back({w.rect.intersect(clip()), draw_order()});
    draw_styled(w.rect, w.text, *w.style, w.style->normal);
    push_clip(w.rect);
    // From here the contents' coordinates count from the window's corner. The window itself was
    // drawn with a zero origin because its rectangle is in screen pixels.
    origin_ = w.rect.position();
    if (w.contents) w.contents(w.id);
    while (!scrolls_.empty()) end_scroll_view();
    pop_clip();
    skin_ = saved_skin;
    content_color = saved_colour;
  }
  // Index -1 marks code outside any window; blocked_at chooses the list of windows to test by it.
  window_index_ = -1;
  layer_ = &widget_layer();
  container_ = 0;
  origin_ = {0.0f, 0.0f};
}

void Gui::push_clip(const Rect& r) {
  // Clips nest by intersection, so an inner area cannot show outside the outer one. The result is
  // already intersected, which is why the draw list is told not to do it again.
  Rect c = r.intersect(clip());
  clips_.push_back(c);
  layer_->PushClipRect(ImVec2(c.x, c.y), ImVec2(c.x_max(), c.y_max()), false);
}

void Gui::pop_clip() {
  // Protects the whole-screen entry, which reset_layers matches with a clip of its own in each
  // list.
  if (clips_.size() <= 1) return;
  clips_.pop_back();
  layer_->PopClipRect();
}

// --- interaction ---

Gui::Id Gui::next_id(Kind kind) {
  // Container from bit 40, kind from bit 32, call number below. An id matches between passes as
  // long as the same widgets are called in the same order; a widget that comes or goes ahead of
  // others in its container shifts theirs and can lose a press in progress.
  return (static_cast<Id>(container_) << 40) | (static_cast<Id>(kind) << 32) | sequence_++;
}

bool Gui::blocked_at(glm::vec2 p) const {
  // A plain widget can be covered by any window, known from the last pass. A widget in a window
  // can be covered just by the windows queued after its own.
  if (window_index_ < 0)
    return std::any_of(last_window_rects_.begin(), last_window_rects_.end(),
                       [&](const Rect& r) { return r.contains(p); });
  for (size_t j = static_cast<size_t>(window_index_) + 1; j < windows_.size(); ++j)
    if (windows_[j].rect.contains(p)) return true;
  return false;
}

// The press logic of buttons and toggles, followed finger by finger so that several can be held at
// once. A finger belongs to the widget it came down on until it ends, and clicks when it lifts
// over that same widget. A key press on the focused widget clicks as well and is reported through
// by_key.
Gui::Interaction Gui::interact_tap(Id id, const Rect& r, std::string_view text, bool* by_key) {
  Interaction i;
  *by_key = false;
  if (!interactive) return i;
  i.hit = pointer_.present && !blocked_ && !scroll_dragging_ && clip().contains(pointer_.position) &&
          r.contains(pointer_.position);
  bool pressed_over = false;
  for (Finger& f : fingers_) {
    bool over = !blocked_at(f.position) && clip().contains(f.position) && r.contains(f.position) &&
                !(scroll_dragging_ && f.finger == pointer_.finger);
    // The first widget called under a new finger claims it, so overlapping widgets do not share a
    // press.
    if (f.began && over && !f.claimed) {
      f.claimed = true;
      claims_[f.finger] = id;
      // Keeps interact from giving the same press to a slider or scroll bar called later in the
      // pass.
      if (f.finger == pointer_.finger) press_claimed_ = true;
    }
    auto c = claims_.find(f.finger);
    // A finger that slid here from another widget presses nothing. A list drag erases the claim,
    // so lifting after it ends here too.
    if (c == claims_.end() || c->second != id) continue;
    if (over && !f.ended && !f.canceled) pressed_over = true;
    if (f.ended && over) i.clicked = true;
  }
  i.active = pressed_over;
  if (pressed_over) i.hit = true;
  if (focus_.pressed_by_key(id)) {
    i.clicked = true;
    *by_key = true;
  }
  // A click by touch moves the focus along, so the keys carry on from the control last tapped.
  if (i.clicked && !*by_key) focus_.take(id, std::string(text));
  return i;
}

void Gui::register_focus(Id id, const Rect& r, std::string_view text, bool slider) {
  if (!interactive) return;
  FocusEntry e;
  e.focusable = current_next_.focusable;
  e.id = id;
  e.text = std::string(text);
  e.rect = r;
  e.container = container_;
  e.is_default = current_next_.default_focus;
  e.back = current_next_.back;
  e.pause = current_next_.pause;
  e.slider = slider;
  if (current_next_.take_focus && e.focusable) focus_.take(id, e.text);
  if (!scrolls_.empty()) {
    e.scroll_view = scrolls_.back().id;
    e.content_rect = r.translated(-origin_);
  }
  focus_.add(std::move(e));
}

// A ring just outside the control, light on a dark edge, so the focus shows on any
// control's own look and on any backdrop.
// A control that hangs over the screen's edge gets its ring around the part that shows.
void Gui::draw_focus_ring(const Rect& control, const GuiStyle& style) {
  float width = std::max(3.0f, 0.006f * static_cast<float>(std::min(screen_.x, screen_.y)));
  const float edge = 2.0f * width;
  // Shrinking the allowed area by the ring's full thickness of two widths leaves room for the ring
  // at the screen's edge. With a shorter side of 1080 a width is about 6.5 pixels.
  Rect r = control.intersect(Rect{edge, edge, static_cast<float>(screen_.x) - 2.0f * edge,
                                  static_cast<float>(screen_.y) - 2.0f * edge});
  if (r.width <= 0.0f || r.height <= 0.0f) r = control;
  // Negative insets grow the rectangle. The ring's place is stored before the painting test, so it
  // is known even when nothing is painted.
  focus_ring_ = r.inset(-2.0f * width, -2.0f * width, -2.0f * width, -2.0f * width).intersect(clip());
  Rect outer = r.inset(-2.0f * width, -2.0f * width, -2.0f * width, -2.0f * width);
  Rect inner = r.inset(-width, -width, -width, -width);
  if (!painting) return;
  paint::border(*layer_, outer, style.corner_radius + 2.0f * width, width, glm::vec4(0.05f, 0.07f, 0.1f, 0.85f));
  paint::border(*layer_, inner, style.corner_radius + width, width, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
}
// The press logic of sliders and scroll bars, which follow one pointer. The widget that takes the
// press stays active until end_pass sees the pointer up, even when it moves off the widget, so a
// drag may leave the track.
Gui::Interaction Gui::interact(Id id, const Rect& r) {
  Interaction i;
  if (!interactive) return i;
  i.hit = pointer_.present && !blocked_ && !scroll_dragging_ && clip().contains(pointer_.position) &&
          r.contains(pointer_.position);
  // press_claimed_ gives a press to the first taker alone, whether that was a button through
  // interact_tap or a widget here.
  if (pointer_.pressed && i.hit && !press_claimed_) {
    press_claimed_ = true;
    active_ = id;
  }
  i.active = active_ == id;
  i.clicked = i.active && pointer_.released && i.hit;
  return i;
}

// A missing style is stood in for by a plain one, kept under its name so the warning appears once
// and not every frame.
const GuiStyle& Gui::named(std::string_view name) {
  if (const GuiStyle* s = skin_->find(name)) return *s;
  auto it = missing_styles_.find(name);
  if (it == missing_styles_.end()) {
    Log::warn("gui", "skin \"" + skin_->name + "\" has no style \"" + std::string(name) + "\"");
    GuiStyle plain;
    plain.name = std::string(name);
    it = missing_styles_.emplace(std::string(name), std::move(plain)).first;
  }
  return it->second;
}

FontLibrary::Face Gui::face_of(const GuiStyle& style) {
  return fonts_.get(skin_->family_of(style), scaled_size(skin_->font_size_of(style), style));
}

void Gui::set_text_scale(float scale) {
  text_scale_ = std::isfinite(scale) ? std::clamp(scale, 1.0f, 2.0f) : 1.0f;
}

int Gui::scaled_size(int size, const GuiStyle& style) const {
  if (!style.follows_text_scale || text_scale_ == 1.0f) return size;
  return std::max(size, static_cast<int>(std::lround(static_cast<float>(size) * text_scale_)));
}

const StyleLook& Gui::look_of(const GuiStyle& style, const Interaction& i) const {
  // The pressed look shows while the pointer is still over the widget. Hover is held back while a
  // slider or scroll bar is being dragged, so passing over others does not light them up.
  if (i.active && i.hit) return style.active;
  if (i.hit && active_ == 0) return style.hover;
  return style.normal;
}

void Gui::draw_styled(const Rect& r, std::string_view text, const GuiStyle& style, const StyleLook& look,
                      const Rect* text_rect) {
  if (!painting) return;
  paint::background(*layer_, style, look, r);
  if (text.empty()) return;
  paint::TextOptions o;
  o.alignment = style.alignment;
  o.word_wrap = style.word_wrap;
  o.colour = look.text_color * content_color;
  o.shadow = style.text_shadow;
  o.shadow.a *= o.colour.a;
  o.shadow_distance = style.text_shadow_distance;
  const Rect& box = text_rect ? *text_rect : r;
  const Rect area = text_area(box, style);
  FontLibrary::Face face = fitting_face(style, area, text);
  const int first = layer_->VtxBuffer.Size;
  paint::text(*layer_, face, area, text, o);
  record_text(box, paint::text_block(face, area, text, o), text, first, face);
}

// The box less the style's padding. Where the padding would leave the text no room (a
// narrow box with a wide style's padding), it gives way: the text keeps the middle 80 %
// of the box, and fits there like any other.
Rect Gui::text_area(const Rect& box, const GuiStyle& style) {
  Edges p = style.padding;
  // A text starts on the right in a right-to-left language (see paint::text), and its
  // padding goes with it: the side a text starts from keeps the padding it has.
  if (texts().right_to_left()) std::swap(p.left, p.right);
  auto give_way = [](float& a, float& b, float room) {
    if (room <= 0.0f || a + b < 0.8f * room) return;
    const float k = 0.2f * room / std::max(a + b, 1e-3f);
    a *= k;
    b *= k;
  };
  if (box.width - p.left - p.right < 0.2f * box.width) give_way(p.left, p.right, box.width);
  if (box.height - p.top - p.bottom < 0.2f * box.height) give_way(p.top, p.bottom, box.height);
  return box.inset(p.left, p.right, p.top, p.bottom).translated(style.content_offset);
}

int Gui::fitting_size(const Rect& rect, std::string_view text, const GuiStyle& style) {
  const Rect area = text_area(rect, style);
  return static_cast<int>(std::lround(fitting_face(style, area, text).em));
}

// The style's size, unless the text would then stand out of its box: then the largest
// size at which it fits (the size follows the box where the width rule makes it too big).
FontLibrary::Face Gui::fitting_face(const GuiStyle& style, const Rect& area, std::string_view text) {
  const std::string& family = skin_->family_of(style);
  const int wanted = scaled_size(skin_->font_size_of(style), style);
  // A screen fits the same few texts into the same boxes frame after frame: the faces
  // found lately are asked for again in the same order (so the library keeps the same
  // sizes), and the search is skipped while the library hands out the same faces.
  FitMemo key;
  key.family = &family;
  key.wanted = wanted;
  key.width = area.width;
  key.height = area.height;
  key.wrap = style.word_wrap;
  key.rebuilds = fonts_.rebuild_count();
  const bool memo = text.size() <= sizeof(key.text);
  if (memo) {
    key.text_size = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), key.text);
    for (FitMemo& m : fit_memo_) {
      if (!m.same_question(key)) continue;
      FontLibrary::Face face;
      bool same = true;
      for (int k = 0; k < m.count && same; ++k) {
        face = fonts_.get(family, m.sizes[k]);
        same = face.font == m.faces[k].font && face.em == m.faces[k].em &&
               face.line_height == m.faces[k].line_height && face.exact == m.faces[k].exact;
      }
      if (same) return face;
      m.used = false;  // the library changed its answer: search again
      break;
    }
  }
  // Every face asked for, in order, for the memo.
  auto get = [&](int size) {
    FontLibrary::Face f = fonts_.get(family, size);
    if (key.count < FitMemo::kFaces) {
      key.sizes[key.count] = size;
      key.faces[key.count] = f;
    }
    ++key.count;
    return f;
  };
  auto remember = [&](const FontLibrary::Face& f) {
    if (!memo || key.count > FitMemo::kFaces) return f;
    key.used = true;
    fit_memo_[fit_next_] = key;
    fit_next_ = (fit_next_ + 1) % fit_memo_.size();
    return f;
  };
  FontLibrary::Face face = get(wanted);
  if (area.width <= 0.0f || area.height <= 0.0f || text.empty()) return remember(face);
  auto fits = [&](const FontLibrary::Face& f) {
    glm::vec2 m = paint::measure(f, text, style.word_wrap ? area.width : 0.0f);
    return m.y <= area.height + 0.5f && m.x <= area.width + 0.5f;
  };
  if (fits(face)) return remember(face);
  // The largest size that fits: wrapped text takes fewer lines as it shrinks, so a
  // search finds it where one step of the ratio would fall short. The search measures
  // with the wanted face scaled to each size (type scales with its size), so it makes no
  // face of every size it tries: each new size costs glyphs in the atlas, and at 8K a
  // search through faces of 100 px and more rebuilt it again and again.
  const float em = face.em > 0.0f ? face.em : static_cast<float>(wanted);
  auto fits_at = [&](int size) {
    const float k = static_cast<float>(size) / em;
    glm::vec2 m = paint::measure(face, text, style.word_wrap ? area.width / k : 0.0f) * k;
    return m.y <= area.height + 0.5f && m.x <= area.width + 0.5f;
  };
  int lo = FontLibrary::min_size, hi = wanted - 1;
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (fits_at(mid)) lo = mid;
    else hi = mid - 1;
  }
  // Glyphs are placed on whole pixels at each size: the face found is checked, and a
  // size or two less taken where the rounding makes it stand out.
  FontLibrary::Face found = get(lo);
  while (lo > FontLibrary::min_size && !fits(found)) found = get(--lo);
  return remember(found);
}

// Screen-space texts come before every widget, the windows after them.
unsigned Gui::draw_order() {
  const unsigned layer = layer_ == &window_layer() ? 2u : 1u;
  // The layer sits above the low 24 bits, so whatever is on the window layer sorts after the plain
  // widgets whenever it was drawn. The third item of a pass, on the widget layer, gets 16777219.
  return (layer << 24) | ++draw_count_;
}

Gui::TextRecord& Gui::next_text_record() {
  // Records are reused from pass to pass to spare their strings' memory. A reused one still holds
  // old values, so the caller has to set every field.
  if (text_count_ == texts_.size()) texts_.emplace_back();
  return texts_[text_count_++];
}

int Gui::record_control(const Rect& r, std::string_view text) {
  if (control_count_ == controls_.size()) controls_.emplace_back();
  ControlRecord& c = controls_[control_count_];
  c.rect = r;
  c.clip = clip();
  c.text.assign(text);
  c.order = draw_order();
  c.in_scroll_view = !scrolls_.empty();
  c.picture = false;
  // The index lets a text name the control it captions: button_in and toggle hold it in
  // caption_of_ while they draw their text.
  return static_cast<int>(control_count_++);
}

void Gui::record_screen_picture(const Rect& rect, std::string_view name) {
  if (control_count_ == controls_.size()) controls_.emplace_back();
  ControlRecord& c = controls_[control_count_++];
  c.rect = rect;
  c.clip = Rect{0, 0, static_cast<float>(screen_.x), static_cast<float>(screen_.y)};
  c.text.assign(name);
  c.order = ++draw_count_;  // layer 0: beneath every widget
  c.in_scroll_view = false;
  c.picture = true;
}

void Gui::record_text(const Rect& box, const Rect& block, std::string_view text, int first_vertex,
                      const FontLibrary::Face& face) {
  ImVec2 white = shared_->TexUvWhitePixel;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  ImU32 color = 0;
  bool coloured = false;
  for (int i = first_vertex; i < layer_->VtxBuffer.Size; ++i) {
    const ImDrawVert& v = layer_->VtxBuffer[i];
    if (v.uv.x == white.x && v.uv.y == white.y) continue;
    // The glyphs come after their shadow: the last glyph vertex has the text's colour.
    color = v.col;
    coloured = true;
    x0 = std::min(x0, v.pos.x), y0 = std::min(y0, v.pos.y);
    x1 = std::max(x1, v.pos.x), y1 = std::max(y1, v.pos.y);
  }
  if (x1 < x0 && block.width <= 0.0f) return;
  TextRecord& t = next_text_record();
  t.box = box;
  t.drawn = x1 < x0 ? Rect{} : Rect{x0, y0, x1 - x0, y1 - y0};  // empty: wholly off the screen
  t.block = block;
  t.clip = clip();
  t.text.assign(text);
  t.font_size = face.em;
  const ImVec4 c = ImGui::ColorConvertU32ToFloat4(color);
  t.color = coloured ? glm::vec4(c.x, c.y, c.z, c.w) : glm::vec4(0.0f);
  t.shadow = std::max(1.0f, std::round(face.em * 0.1f));
  t.control = caption_of_;
  t.order = draw_order();
  t.in_scroll_view = !scrolls_.empty();
}

void Gui::record_screen_text(const Rect& drawn, const Rect& block, std::string_view text, float font_size) {
  const Rect screen{0, 0, static_cast<float>(screen_.x), static_cast<float>(screen_.y)};
  TextRecord& t = next_text_record();
  // A screen text has no box of its own, so the whole screen serves as both box and clip.
  t.box = t.clip = screen;
  t.drawn = drawn;
  t.block = block;
  t.text.assign(text);
  t.font_size = font_size;
  t.shadow = std::max(1.0f, std::round(font_size * 0.1f));
  t.control = -1;
  t.order = ++draw_count_;
  t.in_scroll_view = false;  // layer 0: beneath every widget
}

// --- widgets ---

void Gui::record_cover(const Rect& r, const StyleLook& look) {
  // Both ends of the gradient must be nearly opaque for the area to count as hiding what is
  // beneath it; one fading from 1.0 to 0.5 does not.
  if (look.background_top.a >= 0.9f && look.background_bottom.a >= 0.9f)
    covers_.push_back({r.intersect(clip()), draw_order()});
}

void Gui::label(const Rect& rect, std::string_view text, const GuiStyle& style) {
  record_cover(to_screen(rect), style.normal);
  draw_styled(to_screen(rect), text, style, style.normal);
}
void Gui::label(const Rect& rect, std::string_view text, std::string_view style) {
  label(rect, text, named(style));
}
void Gui::label(const Rect& rect, std::string_view text, const Rect& text_area, std::string_view style) {
  const Rect area = to_screen(text_area);
  record_cover(to_screen(rect), named(style).normal);
  draw_styled(to_screen(rect), text, named(style), named(style).normal, &area);
}
void Gui::box(const Rect& rect, std::string_view text, const GuiStyle& style) {
  record_cover(to_screen(rect), style.normal);
  draw_styled(to_screen(rect), text, style, style.normal);
}
void Gui::box(const Rect& rect, std::string_view text, std::string_view style) {
  box(rect, text, named(style));
}
void Gui::box(const Rect& rect, std::string_view text, const Rect& text_area, std::string_view style) {
  Rect area = to_screen(text_area);
  record_cover(to_screen(rect), named(style).normal);
  draw_styled(to_screen(rect), text, named(style), named(style).normal, &area);
}

bool Gui::button(const Rect& rect, std::string_view text, const GuiStyle& style) {
  return button_in(rect, text, style, nullptr);
}
bool Gui::button(const Rect& rect, std::string_view text, const Rect& text_area, std::string_view style) {
  const Rect area = to_screen(text_area);
  return button_in(rect, text, named(style), &area);
}

bool Gui::button_in(const Rect& rect, std::string_view text, const GuiStyle& style, const Rect* text_area) {
  current_next_ = next;
  next = {};
  Rect r = to_screen(rect);
  Id id = next_id(Kind::button);
  bool by_key = false;
  const std::string_view focus_text = current_next_.focus_as.empty() ? text : current_next_.focus_as;
  Interaction i = interact_tap(id, r, focus_text, &by_key);
  register_focus(id, r, focus_text, false);
  bool focused = interactive && current_next_.focusable && focus_.focused(id);
  const StyleLook& look = i.active ? style.active : (i.hit || focused) ? style.hover : style.normal;
  caption_of_ = record_control(r, text);
  draw_styled(r, text, style, look, text_area);
  caption_of_ = -1;
  if (focused) draw_focus_ring(r, style);
  return i.clicked;
}
bool Gui::button(const Rect& rect, std::string_view text, std::string_view style) {
  return button(rect, text, named(style));
}

bool Gui::toggle(const Rect& rect, bool value, std::string_view text, const GuiStyle& style) {
  current_next_ = next;
  next = {};
  Rect r = to_screen(rect);
  Id id = next_id(Kind::toggle);
  bool by_key = false;
  const std::string_view focus_text = current_next_.focus_as.empty() ? text : current_next_.focus_as;
  Interaction i = interact_tap(id, r, focus_text, &by_key);
  register_focus(id, r, focus_text, false);
  if (focus_.focused(id) && interactive) i.hit = true;
  if (i.clicked) value = !value;
  // A check box on the left, the text beside it (on the right, before the text, in a
  // right-to-left language).
  float side = style.fixed_width > 0.0f ? std::min(style.fixed_width, r.height) : r.height * 0.7f;
  Rect check = reading_side({r.x + style.padding.left, r.y + (r.height - side) * 0.5f, side, side}, r.x, r.x_max());
  const StyleLook& base = look_of(style, i);
  const StyleLook& look = value ? style.on : base;
  if (painting) paint::background(*layer_, style, look, check);
  if (value && painting) {
    ImU32 c = paint::to_u32(look.text_color * content_color);
    ImVec2 a(check.x + side * 0.22f, check.y + side * 0.52f), b(check.x + side * 0.42f, check.y + side * 0.72f),
        e(check.x + side * 0.78f, check.y + side * 0.28f);
    layer_->AddLine(a, b, c, std::max(2.0f, side * 0.12f));
    layer_->AddLine(b, e, c, std::max(2.0f, side * 0.12f));
  }
  GuiStyle text_style = style;
  text_style.normal.background_top = text_style.normal.background_bottom = glm::vec4(0.0f);
  text_style.normal.border_color = glm::vec4(0.0f);
  text_style.drop_shadow = text_style.highlight = glm::vec4(0.0f);
  text_style.padding.left += side + side * 0.4f;
  StyleLook text_look = text_style.normal;
  text_look.text_color = base.text_color;
  caption_of_ = record_control(r, text);
  draw_styled(r, text, text_style, text_look);
  caption_of_ = -1;
  if (interactive && focus_.focused(id)) draw_focus_ring(r, style);
  return value;
}
bool Gui::toggle(const Rect& rect, bool value, std::string_view text, std::string_view style) {
  return toggle(rect, value, text, named(style));
}

float Gui::horizontal_slider(const Rect& rect, float value, float min, float max,
                             const GuiStyle& track, const GuiStyle& thumb) {
  current_next_ = next;
  next = {};
  Rect r = to_screen(rect);
  Id id = next_id(Kind::slider);
  register_focus(id, r, {}, true);
  float tw = thumb.fixed_width > 0.0f ? std::min(thumb.fixed_width, r.width) : r.height;
  float th = thumb.fixed_height > 0.0f ? std::min(thumb.fixed_height, r.height) : r.height;
  float travel = std::max(0.0f, r.width - tw);
  float span = max - min;
  float t = span != 0.0f ? std::clamp((value - min) / span, 0.0f, 1.0f) : 0.0f;
  Rect knob{r.x + t * travel, r.y + (r.height - th) * 0.5f, tw, th};

  bool was_active = active_ == id;
  // A thin track still takes a fingertip: it answers a little above and below itself.
  Rect hit = r;
  if (hit.height < tap_size_) hit = hit.inset(0.0f, 0.0f, hit.height * 0.5f - tap_size_ * 0.5f, hit.height * 0.5f - tap_size_ * 0.5f);
  Interaction i = interact(id, hit);
  if (i.active && !was_active) {
    // Grabbing the thumb keeps where it was held; pressing the track jumps the thumb's
    // middle to the finger.
    drag_offset_ = knob.contains(pointer_.position) ? pointer_.position.x - knob.x : tw * 0.5f;
  }
  if (i.active && (pointer_.down || pointer_.released)) {
    float x = std::clamp(pointer_.position.x - drag_offset_, r.x, r.x + travel);
    t = travel > 0.0f ? (x - r.x) / travel : 0.0f;
    value = min + t * span;
    knob.x = r.x + t * travel;
  }

  Rect bar = r;
  if (track.fixed_height > 0.0f) bar = {r.x, r.y + (r.height - track.fixed_height) * 0.5f, r.width, track.fixed_height};
  if (painting) paint::background(*layer_, track, track.normal, bar);
  StyleLook fill = track.on;
  if (painting && fill.has_background() && fill.background_top != track.normal.background_top) {
    // The part of the track left of the thumb, in the track's "on" look.
    Rect filled{bar.x, bar.y, knob.x + tw * 0.5f - bar.x, bar.height};
    paint::gradient_rect(*layer_, filled, track.corner_radius, fill.background_top, fill.background_bottom);
  }
  if (int steps = focus_.slider_steps(id); steps != 0 && span != 0.0f) {
    // Left and Right on a focused slider: a twentieth of its range per press.
    value = std::clamp(value + static_cast<float>(steps) * span / 20.0f, std::min(min, max), std::max(min, max));
    t = std::clamp((value - min) / span, 0.0f, 1.0f);
    knob.x = r.x + t * travel;
  }
  record_control(hit, {});
  Interaction on_knob = i;
  bool focused = interactive && focus_.focused(id);
  on_knob.hit = (i.hit && (i.active || knob.contains(pointer_.position))) || focused;
  draw_styled(knob, {}, thumb, i.active ? thumb.active : look_of(thumb, on_knob));
  if (focused) {
    // The ring goes round the whole slider, track and thumb: round the thumb alone it
    // was a faint circle that a player looking for the focus passed over.
    const float top = std::min(bar.y, knob.y), bottom = std::max(bar.y_max(), knob.y_max());
    GuiStyle rounded = thumb;
    rounded.corner_radius = 0.5f * (bottom - top);
    draw_focus_ring({r.x, top, r.width, bottom - top}, rounded);
  }
  return value;
}
float Gui::horizontal_slider(const Rect& rect, float value, float min, float max,
                             std::string_view track, std::string_view thumb) {
  return horizontal_slider(rect, value, min, max, named(track), named(thumb));
}

glm::vec2 Gui::begin_scroll_view(const Rect& view, glm::vec2 scroll, const Rect& content,
                                 ScrollViewOptions options) {
  Rect v = to_screen(view);
  // All three ids are taken whether or not the bars show, so the content's ids do not shift when a
  // bar appears.
  Id id = next_id(Kind::scroll_view);
  Id vbar_id = next_id(Kind::scrollbar_v);
  Id hbar_id = next_id(Kind::scrollbar_h);
  const GuiStyle& vbar = named("verticalScrollbar");
  const GuiStyle& vthumb = named("verticalScrollbarThumb");
  const GuiStyle& hbar = named("horizontalScrollbar");
  const GuiStyle& hthumb = named("horizontalScrollbarThumb");
  float bar_w = vbar.fixed_width > 0.0f ? vbar.fixed_width : 12.0f;
  float bar_h = hbar.fixed_height > 0.0f ? hbar.fixed_height : 12.0f;

  // Each bar takes room from the other direction. In a view of 300 by 200 with bars of 12, content
  // of 310 by 195 needs the horizontal bar; that leaves 188 of height, so the vertical one is
  // needed as well.
  bool need_v = options.always_show_vertical || content.height > v.height;
  bool need_h = options.always_show_horizontal || content.width > v.width - (need_v ? bar_w : 0.0f);
  if (need_h && !need_v) need_v = content.height > v.height - bar_h;
  Rect c{v.x, v.y, v.width - (need_v ? bar_w : 0.0f), v.height - (need_h ? bar_h : 0.0f)};
  glm::vec2 lo{content.x, content.y};
  // The far limit is never below the near one, so content smaller than the view stays at its
  // start.
  glm::vec2 hi = lo + glm::max(glm::vec2(0.0f), glm::vec2(content.width - c.width, content.height - c.height));

  bool over = pointer_.present && !blocked_ && clip().contains(pointer_.position) && c.contains(pointer_.position);
  // Phone-like dragging: a press that travels past the tap distance becomes a drag of the
  // content and clicks nothing inside it.
  if (pointer_.pressed && over && scroll_candidate_ == 0) scroll_candidate_ = id;
  if (scroll_candidate_ == id && pointer_.down) {
    if (!scroll_dragging_ && glm::length(pointer_.position - pointer_.press_position) > tap_slop()) {
      scroll_dragging_ = true;
      // Releases a slider inside the list that had taken the press, so it does not move along with
      // the drag.
      active_ = 0;
      claims_.erase(pointer_.finger);  // a drag of the list clicks nothing inside it
    }
    if (scroll_dragging_ && options.drag_content) scroll -= pointer_.delta;
  }
  if (over && (wheel_.x != 0.0f || wheel_.y != 0.0f)) {
    // One notch of +1 lowers the offset by 48 pixels, toward the start of the content.
    scroll.y -= wheel_.y * kWheelStep;
    scroll.x -= wheel_.x * kWheelStep;
  }

  // Scrollbars: drag the thumb, or press the track to move a page toward the finger.
  auto bar = [&](Id bar_id, bool vertical, Rect track_rect, const GuiStyle& track, const GuiStyle& thumb) {
    int axis = vertical ? 1 : 0;
    float length = vertical ? track_rect.height : track_rect.width;
    float visible = vertical ? c.height : c.width;
    float total = vertical ? content.height : content.width;
    float range = hi[axis] - lo[axis];
    // The thumb shows the visible share: a track of 200 with 200 of 800 pixels in view gets 50. It
    // is kept to at least twice the bar's thickness, so it can still be caught, but to no more
    // than the track.
    float thumb_len = std::clamp(total > 0.0f ? length * visible / total : length, std::min(length, 2.0f * (vertical ? bar_w : bar_h)), length);
    float travel = length - thumb_len;
    auto thumb_rect = [&](float s) {
      float f = range > 0.0f ? (s - lo[axis]) / range : 0.0f;
      float start = (vertical ? track_rect.y : track_rect.x) + f * travel;
      return vertical ? Rect{track_rect.x, start, track_rect.width, thumb_len}
                      : Rect{start, track_rect.y, thumb_len, track_rect.height};
    };
    Rect knob = thumb_rect(scroll[axis]);
    bool was_active = active_ == bar_id;
    Interaction i = interact(bar_id, track_rect);
    float p = pointer_.position[axis];
    float knob_start = vertical ? knob.y : knob.x;
    if (i.active && !was_active) {
      if (knob.contains(pointer_.position)) {
        drag_offset_ = p - knob_start;
      } else {
        scroll[axis] += (p < knob_start ? -visible : visible);
        // The drag branch below asks for an offset of zero or more, so holding the press after a
        // page jump does not pull the thumb along.
        drag_offset_ = -1.0f;  // a page jump, not a drag
      }
    } else if (i.active && pointer_.down && drag_offset_ >= 0.0f && travel > 0.0f) {
      float start = p - drag_offset_ - (vertical ? track_rect.y : track_rect.x);
      // Turns the thumb's place along its travel into an offset: halfway along 150 pixels of
      // travel over a range of 600 scrolls by 300.
      scroll[axis] = lo[axis] + std::clamp(start / travel, 0.0f, 1.0f) * range;
    }
    scroll[axis] = std::clamp(scroll[axis], lo[axis], hi[axis]);
    if (painting) paint::background(*layer_, track, track.normal, track_rect);
    draw_styled(thumb_rect(scroll[axis]), {}, thumb, i.active ? thumb.active : look_of(thumb, i));
  };
  // Brings a stale offset back into range, for instance after the content has shrunk, before the
  // focus and the bars work from it.
  scroll = glm::clamp(scroll, lo, hi);
  // Left out during a drag, which would otherwise be pulled back to the focused control.
  if (const Rect* want = scroll_dragging_ ? nullptr : focus_.wanted_in_view(id)) {
    // The focus moved by key onto a control of this view: scroll just enough to show it.
    if (want->y < scroll.y) scroll.y = want->y;
    // Tested after the top edge, so of a control taller than the view the lower end is shown.
    if (want->y_max() > scroll.y + c.height) scroll.y = want->y_max() - c.height;
    if (want->x < scroll.x) scroll.x = want->x;
    if (want->x_max() > scroll.x + c.width) scroll.x = want->x_max() - c.width;
    scroll = glm::clamp(scroll, lo, hi);
    // Marks the request as served, so the view does not return to this control when the player
    // scrolls away.
    focus_.brought_into_view();
  }
  const GuiStyle& frame = named("ScrollView");
  if (painting) paint::background(*layer_, frame, frame.normal, v);
  if (need_v) bar(vbar_id, true, Rect{v.x_max() - bar_w, v.y, bar_w, c.height}, vbar, vthumb);
  if (need_h) bar(hbar_id, false, Rect{v.x, v.y_max() - bar_h, c.width, bar_h}, hbar, hthumb);

  // The view's id and the origin outside it are kept here; register_focus reads the id,
  // end_scroll_view restores the origin.
  scrolls_.push_back({id, c, origin_});
  push_clip(c);
  // From here widgets are given content coordinates: with the view at y 80 and an offset of 30, an
  // item at 40 lands at 90. The caller must keep the returned offset and pass it in again next
  // pass.
  origin_ = c.position() - scroll;
  return scroll;
}

void Gui::end_scroll_view() {
  if (scrolls_.empty()) {
    Log::warn("gui", "end_scroll_view without a scroll view");
    return;
  }
  origin_ = scrolls_.back().origin_before;
  scrolls_.pop_back();
  pop_clip();
}

Rect Gui::window(int id, const Rect& rect, WindowFunction contents, std::string_view text,
                 const GuiStyle& style) {
  // Just queues the window: the contents run from end_pass, so whatever they refer to must live
  // until then. The style and skin are held by pointer and need the same. The rectangle is taken
  // in screen pixels, without the current origin.
  windows_.push_back({id, rect, std::move(contents), std::string(text), &style, skin_, content_color});
  return rect;
}
Rect Gui::window(int id, const Rect& rect, WindowFunction contents, std::string_view text,
                 std::string_view style) {
  return window(id, rect, std::move(contents), text, named(style));
}

// --- drawing ---

ImDrawData& Gui::draw_data() {
  // The draw data points at this array, so it is a member and not a local. The result is good
  // until the next pass resets the layers.
  ImDrawList** lists = list_pointers_;
  ImDrawData& d = *draw_data_;
  d.Clear();
  d.Valid = true;
  d.CmdListsCount = 0;
  for (auto& layer : layers_) {
    // Empty layers are passed over; the others keep their order in layers_, which decides what is
    // painted on top.
    if (layer->CmdBuffer.Size == 0 || layer->VtxBuffer.Size == 0) continue;
    lists[d.CmdListsCount++] = layer.get();
    d.TotalVtxCount += layer->VtxBuffer.Size;
    d.TotalIdxCount += layer->IdxBuffer.Size;
  }
  d.CmdLists = lists;
  d.DisplayPos = ImVec2(0, 0);
  d.DisplaySize = ImVec2(static_cast<float>(screen_.x), static_cast<float>(screen_.y));
  d.FramebufferScale = ImVec2(1, 1);
  return d;
}

void Gui::draw() {
  if (!engine_ || engine_->headless) return;
  renderer_->render(draw_data(), fonts_.atlas(), kFontTexture);
}

}  // namespace engine
