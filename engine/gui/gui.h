#pragma once
// The immediate-mode GUI: widgets at absolute rectangles in screen pixels (from the
// top-left, y downward), drawn in the look of the current skin's styles, called from the
// components' on_gui in the engine's GUI pass.
//
//   label, box          text (and the style's backdrop); they take no input
//   button              true once, when a press that began on it is released over it
//   toggle              flips when clicked
//   horizontal_slider   drag the thumb, or press the track to jump there
//   begin/end_scroll_view   a clipped view of a larger content, dragged like a phone
//                       list, with scrollbars and the mouse wheel
//   window              a panel drawn above everything else of the pass, whatever the
//                       call order; it takes the pointer from what lies beneath it
//
// The pointer is the input layer's newest touch (the mouse is finger 0), so the GUI
// receives the same touches as the rest of the game; buttons and toggles follow every
// finger on its own, so a tap is not lost to another finger going down at the same time.
// The touches the keyboard and gamepad stand in for (pedals, camera) never press a widget.
//
// Keyboard and gamepad: one control has the focus and is drawn highlighted (gui_focus.h);
// the arrows, the d-pad, the left stick and Tab move it, Return, Space and GamepadA press
// it, Left and Right move a focused slider, and Escape/GamepadB (P/GamepadStart) click the
// button a screen marks as its Back (its pause) through `next`. Dear ImGui supplies the font atlas,
// the draw lists and the OpenGL renderer, none of its own widgets. Headless, everything
// but the GL upload runs, so tests can click and then read what was drawn.
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/gui/font_library.h"
#include "engine/gui/gui_focus.h"
#include "engine/gui/gui_pointer.h"
#include "engine/gui/gui_style.h"
#include "engine/gui/rect.h"
#include "engine/gui/skin.h"

struct ImDrawData;
struct ImDrawList;
struct ImDrawListSharedData;

namespace engine {

class Engine;
class GuiRenderer;

struct ScrollViewOptions {
  bool always_show_horizontal = false;
  bool always_show_vertical = false;
  // Dragging the content with the pointer scrolls it. A screen that moves the scroll
  // position from the touches itself turns this off, or the list would move twice.
  bool drag_content = true;
};

class Gui {
 public:
  Gui();
  Gui(const Gui&) = delete;
  Gui& operator=(const Gui&) = delete;
  ~Gui();

  // Registers the service and its gui_begin, gui_end and draw hooks; detach (also run by
  // the destructor) undoes them and releases the GL objects while the context still
  // exists. Attach to an engine that outlives this object.
  void attach(Engine& engine);
  void detach();
  // Deletes the GL objects (the window is closing and its context is still current).
  // Drawing again later makes them anew.
  void release_gl();

  // --- widgets: call them from on_gui ---
  void label(const Rect& rect, std::string_view text, const GuiStyle& style);
  void label(const Rect& rect, std::string_view text, std::string_view style = "Label");
  // A label whose text keeps to a part of it (a title centred over the whole screen that
  // must keep clear of a button beside it).
  void label(const Rect& rect, std::string_view text, const Rect& text_area, std::string_view style = "Label");
  // The pixel size a label draws `text` at in `rect`: the style's at the text size, or the
  // largest that fits. A style given that size keeps it (set follows_text_scale false).
  int fitting_size(const Rect& rect, std::string_view text, const GuiStyle& style);
  void box(const Rect& rect, std::string_view text, const GuiStyle& style);
  void box(const Rect& rect, std::string_view text, std::string_view style = "Box");
  // A box whose text keeps to a part of it (the part above the buttons a panel holds).
  void box(const Rect& rect, std::string_view text, const Rect& text_area, std::string_view style = "Box");
  bool button(const Rect& rect, std::string_view text, const GuiStyle& style);
  bool button(const Rect& rect, std::string_view text, std::string_view style = "Button");
  // A button whose caption keeps to a part of it (a list row with a status beside it).
  bool button(const Rect& rect, std::string_view text, const Rect& text_area, std::string_view style);
  bool toggle(const Rect& rect, bool value, std::string_view text, const GuiStyle& style);
  bool toggle(const Rect& rect, bool value, std::string_view text, std::string_view style = "Toggle");
  float horizontal_slider(const Rect& rect, float value, float min, float max,
                          const GuiStyle& track, const GuiStyle& thumb);
  float horizontal_slider(const Rect& rect, float value, float min, float max,
                          std::string_view track = "musicSlider",
                          std::string_view thumb = "musicSliderThumb");
  // Returns the scroll position after the pointer's dragging, the scrollbars and the
  // wheel, kept within the content. Widgets until end_scroll_view are placed in the
  // content's coordinates and clipped to the view.
  glm::vec2 begin_scroll_view(const Rect& view, glm::vec2 scroll_position, const Rect& content,
                              ScrollViewOptions options = {});
  void end_scroll_view();
  // The window's contents run at the end of the pass, inside the window (coordinates
  // from its top-left corner), with the skin and content colour of this call.
  using WindowFunction = std::function<void(int id)>;
  Rect window(int id, const Rect& rect, WindowFunction contents, std::string_view text,
              const GuiStyle& style);
  Rect window(int id, const Rect& rect, WindowFunction contents, std::string_view text,
              std::string_view style = "Window");

  // Tints the text of the widgets that follow. White at the start of every pass.
  glm::vec4 content_color{1.0f};
  // False: the widgets that follow are drawn but take no pointer, no key and no focus
  // (a panel shown under a box). True at the start of every pass.
  bool interactive = true;
  // False where nobody sees the screen (a program without a window): every pass still lays
  // out, hit-tests and takes keys, pedals and focus, but paints nothing and records no
  // drawn texts, so a race played that way costs what the game does, not its pictures.
  bool painting = true;
  // What the next button, toggle or slider is for the focus; cleared by that widget.
  struct NextWidget {
    bool default_focus = false;  // the control the screen's focus starts on
    bool focusable = true;       // false: pointer only (a HUD button)
    bool back = false;           // clicked by Escape and GamepadB
    bool pause = false;          // clicked by P and GamepadStart
    // The focus comes to this control in this pass (a choice made elsewhere leads on to it).
    bool take_focus = false;
    // The name the focus knows the control by, when its caption changes as it is used (an
    // on/off switch): the focus stays on it. Empty: its caption.
    std::string_view focus_as;
  };
  NextWidget next;
  const GuiFocus& focus() const { return focus_; }
  // The skin the widgets draw with (nullptr: the built-in one). The built-in skin is
  // back at the start of every pass, so each screen sets its own.
  void set_skin(const Skin* skin) { skin_ = skin ? skin : &built_in_; }
  const Skin& skin() const { return *skin_; }
  // The skin content/skins/<name>.json, read once and shared by every screen that asks
  // (screens set its style font sizes each pass). nullptr when it cannot be read.
  Skin* load_skin(std::string_view name);

  // The player's text size: every text is drawn at this many times its style's size (1 to
  // 2; 1 as the styles give it), or at the largest size that fits its box where that is
  // less, so a larger text grows where there is room and wraps or stays within its box
  // where there is not. Screen-space texts grow the same way (overlay.h).
  void set_text_scale(float scale);
  float text_scale() const { return text_scale_; }
  // A style's size as drawn at the text size (before fitting): the style's own where it
  // is already the drawn size (GuiStyle::follows_text_scale false).
  int scaled_size(int size, const GuiStyle& style) const;

  // --- the screen ---
  // The device's live size when a Device is registered, else the fixed size below
  // (1024 x 768 or what set_screen_size gives); screen_size_source overrides both.
  // Read at the start of every pass.
  std::function<glm::ivec2()> screen_size_source;
  void set_screen_size(int width, int height) { fixed_screen_ = {width, height}; }
  int screen_width() const { return screen_.x; }
  int screen_height() const { return screen_.y; }
  // The least side of a control a player presses on this screen, in pixels (see
  // tap_size.h): from the Device's display density and touch screen, read with the size.
  float tap_size() const { return tap_size_; }

  // --- the pass (the hooks call these; a test without the frame may too) ---
  void begin_pass();
  void end_pass();
  // Renders the pass with OpenGL (the draw hook, in a window only).
  void draw();

  // --- what was drawn, for the renderer and for tests ---
  // Layers in drawing order: screen-space images and texts, the widgets, the windows.
  ImDrawList& overlay_layer() { return *layers_[0]; }
  ImDrawList& widget_layer() { return *layers_[1]; }
  ImDrawList& window_layer() { return *layers_[2]; }
  ImDrawData& draw_data();
  FontLibrary& fonts() { return fonts_; }
  // Every text drawn in the last pass: the box it belongs to and where its glyphs went,
  // so a test can see that no text stands out of its box; and every button, toggle and
  // slider, so it can see that none is drawn over a text. `order` is the drawing order
  // (screen-space texts, then the widgets, then the windows); `clip` the part of the
  // screen the item may show in (a scroll view's inside).
  struct TextRecord {
    Rect box;
    Rect drawn;  // the glyphs that were drawn (those outside the screen are not)
    Rect block;  // where all its lines were laid out, the undrawn ones too
    Rect clip;
    std::string text;
    float font_size = 0.0f;
    glm::vec4 color{0.0f};  // of its first glyph, as drawn (text colour and content colour)
    float shadow = 1.0f;  // how far its shadow may reach past the glyphs
    int control = -1;     // the control it is the caption of (an index of drawn_controls)
    unsigned order = 0;
    bool in_scroll_view = false;
  };
  struct ControlRecord {
    Rect rect;
    Rect clip;
    std::string text;
    unsigned order = 0;
    bool in_scroll_view = false;
    bool picture = false;  // a pressable screen-space image, not a widget
  };
  std::span<const TextRecord> drawn_texts() const { return {texts_.data(), text_count_}; }
  std::span<const ControlRecord> drawn_controls() const { return {controls_.data(), control_count_}; }
  // The part of the focus ring that showed in the last pass (empty when none did).
  const Rect& focus_ring() const { return focus_ring_; }
  // What hides the items drawn before it: every window, and every label or box whose
  // backdrop is opaque (a panel drawn over a page).
  struct CoverRecord {
    Rect rect;
    unsigned order = 0;
  };
  const std::vector<CoverRecord>& drawn_covers() const { return covers_; }
  // A text drawn outside the widgets (the screen-space texts of the overlay): recorded
  // with the screen as its box, beneath every widget.
  void record_screen_text(const Rect& drawn, const Rect& block, std::string_view text, float font_size);
  // A pressable screen-space image (rect from the top-left, like the widgets'): recorded
  // as a control named `name`, beneath every widget.
  void record_screen_picture(const Rect& rect, std::string_view name);
  const GuiPointer& pointer() const { return pointer_; }
  // How far a press may travel inside a scroll view and still be a tap, in pixels.
  float tap_slop() const;
  // The font texture's handle in the draw lists (the renderer maps it to its texture).
  static void* font_texture_id();

 private:
  using Id = unsigned long long;
  enum class Kind : unsigned { button = 1, toggle, slider, scroll_view, scrollbar_v, scrollbar_h };
  struct Interaction {
    bool hit = false;      // the pointer is over it and may act on it
    bool active = false;   // it holds the press
    bool clicked = false;  // the press was released over it in this pass
  };
  struct ScrollFrame {
    Id id;
    Rect clip;
    glm::vec2 origin_before;
  };
  struct WindowEntry {
    int id;
    Rect rect;
    WindowFunction contents;
    std::string text;
    const GuiStyle* style;
    const Skin* skin;
    glm::vec4 content_color;
  };

  struct Finger {
    int finger = 0;
    glm::vec2 position{0.0f};  // GUI pixels
    bool began = false, ended = false, canceled = false;
    bool claimed = false;  // its press went to a widget in this pass
  };

  Id next_id(Kind kind);
  Interaction interact(Id id, const Rect& screen_rect);
  // Buttons and toggles: every finger presses on its own.
  Interaction interact_tap(Id id, const Rect& screen_rect, std::string_view text, bool* by_key);
  bool blocked_at(glm::vec2 p) const;
  void register_focus(Id id, const Rect& screen_rect, std::string_view text, bool slider);
  void draw_focus_ring(const Rect& r, const GuiStyle& style);
  bool button_in(const Rect& rect, std::string_view text, const GuiStyle& style, const Rect* text_area);
  FocusCommands read_focus_commands();
  const GuiStyle& named(std::string_view name);
  FontLibrary::Face face_of(const GuiStyle& style);
  FontLibrary::Face fitting_face(const GuiStyle& style, const Rect& area, std::string_view text);
  static Rect text_area(const Rect& box, const GuiStyle& style);
  void record_text(const Rect& box, const Rect& block, std::string_view text, int first_vertex,
                   const FontLibrary::Face& face);
  TextRecord& next_text_record();
  int record_control(const Rect& r, std::string_view text);
  unsigned draw_order();
  const StyleLook& look_of(const GuiStyle& style, const Interaction& i) const;
  void draw_styled(const Rect& screen_rect, std::string_view text, const GuiStyle& style,
                   const StyleLook& look, const Rect* text_rect = nullptr);
  void record_cover(const Rect& r, const StyleLook& look);
  Rect to_screen(const Rect& r) const { return r.translated(origin_); }
  const Rect& clip() const { return clips_.back(); }
  void push_clip(const Rect& r);
  void pop_clip();
  void reset_layers();
  void refresh_font_data();
  void run_windows();

  Engine* engine_ = nullptr;
  std::shared_ptr<Gui*> hook_target_;
  FontLibrary fonts_;
  // A text fitted lately (see fitting_face): the question and the faces asked for.
  struct FitMemo {
    static constexpr int kFaces = 4;
    bool used = false;
    const std::string* family = nullptr;
    int wanted = 0;
    float width = 0.0f, height = 0.0f;
    bool wrap = false;
    int rebuilds = 0;
    uint8_t text_size = 0;
    char text[32] = {};
    int count = 0;
    int sizes[kFaces] = {};
    FontLibrary::Face faces[kFaces];
    bool same_question(const FitMemo& o) const {
      return used && family == o.family && wanted == o.wanted && width == o.width && height == o.height &&
             wrap == o.wrap && rebuilds == o.rebuilds && text_size == o.text_size &&
             std::equal(text, text + text_size, o.text);
    }
  };
  std::array<FitMemo, 8> fit_memo_;
  size_t fit_next_ = 0;
  std::unique_ptr<ImDrawListSharedData> shared_;
  std::unique_ptr<ImDrawList> layers_[3];
  std::unique_ptr<ImDrawData> draw_data_;
  ImDrawList* list_pointers_[3] = {};
  std::unique_ptr<GuiRenderer> renderer_;

  Skin built_in_;
  const Skin* skin_ = nullptr;
  std::map<std::string, std::unique_ptr<Skin>, std::less<>> loaded_skins_;
  std::map<std::string, GuiStyle, std::less<>> missing_styles_;

  glm::ivec2 fixed_screen_{1024, 768};
  glm::ivec2 screen_{1024, 768};
  GuiPointer pointer_;
  bool in_pass_ = false;

  ImDrawList* layer_ = nullptr;  // where widgets draw now
  glm::vec2 origin_{0.0f};       // added to widget rectangles
  std::vector<Rect> clips_;
  std::vector<ScrollFrame> scrolls_;
  unsigned container_ = 0;  // 0: the screen; a window's id + 1 inside it
  unsigned sequence_ = 0;
  bool blocked_ = false;    // the pointer belongs to a window above
  bool press_claimed_ = false;
  Id active_ = 0;
  float drag_offset_ = 0.0f;
  Id scroll_candidate_ = 0;  // the scroll view a press began in
  bool scroll_dragging_ = false;

  // Kept from pass to pass with their strings, so recording takes no new memory.
  std::vector<TextRecord> texts_;
  size_t text_count_ = 0;
  std::vector<ControlRecord> controls_;
  size_t control_count_ = 0;
  unsigned draw_count_ = 0;
  int caption_of_ = -1;
  Rect focus_ring_;  // the control whose caption is being drawn
  std::vector<Finger> fingers_;
  std::map<int, Id> claims_;  // finger -> the button its press went to
  int window_index_ = -1;     // the window whose contents run now
  GuiFocus focus_;
  NextWidget current_next_;   // `next` as taken by the widget being drawn
  float repeat_time_[4] = {};  // how long each direction has been held
  bool repeat_held_[4] = {};

  std::vector<WindowEntry> windows_;
  std::vector<Rect> last_window_rects_;
  std::vector<CoverRecord> covers_;  // this pass's
  float tap_size_ = 20.0f;
  float text_scale_ = 1.0f;
  glm::vec2 wheel_{0.0f};
};

}  // namespace engine
