#pragma once
// Keyboard and gamepad focus for the immediate-mode GUI. Every pass registers the
// controls that can take the focus, in the order the screen draws them; the next pass
// moves the focus over that list (arrows, d-pad and stick by where the controls are on
// the screen, Tab and Shift+Tab in drawing order), presses the focused control (Return,
// Space, GamepadA) and clicks the control a screen marked as its Back (Escape, GamepadB)
// or its pause (Escape, P, GamepadStart, GamepadB), the keys being those of the input's
// bindings (the standard ones named here). When a window is open, only the controls of
// the topmost window take part.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/rect.h"

namespace engine {

// What the player asked of the focus in one pass.
struct FocusCommands {
  int move_x = 0;  // -1 left, +1 right
  int move_y = 0;  // -1 up, +1 down (screen direction)
  int tab = 0;     // +1 Tab, -1 Shift+Tab
  bool activate = false;
  bool back = false;
  bool pause = false;
  bool start = false;  // GamepadStart: pause where a screen has one, else a press
};

struct FocusEntry {
  using Id = std::uint64_t;
  Id id = 0;
  std::string text;
  Rect rect;               // on the screen, as drawn (unclipped)
  unsigned container = 0;  // 0: the screen; a window's id + 1 inside it
  bool is_default = false;
  bool back = false;
  bool pause = false;
  bool slider = false;
  bool focusable = true;  // false: only its Back or pause key reaches it
  Id scroll_view = 0;  // the scroll view it sits in, 0 for none
  Rect content_rect;   // its rectangle in that scroll view's content
};

class GuiFocus {
 public:
  using Id = FocusEntry::Id;

  // Applies this pass's commands to the controls of the last pass.
  void begin_pass(const FocusCommands& commands);
  void add(FocusEntry entry) { current_.push_back(std::move(entry)); }
  // Settles the focus on this pass's controls: it stays where it was when that control
  // is still drawn, else it goes to the screen's default (or the first control).
  // `top_container` is the container of the topmost window, 0 when none is open.
  void end_pass(unsigned top_container);

  bool focused(Id id) const { return id != 0 && id == focus_; }
  bool any() const { return focus_ != 0; }
  // The control a key pressed in this pass (Return, Escape, Start...).
  bool pressed_by_key(Id id) const { return id != 0 && id == pressed_; }
  // Left (-1) or Right (+1) on a focused slider in this pass.
  int slider_steps(Id id) const { return focused(id) ? slider_steps_ : 0; }
  // A pointer press sets the focus on what it clicked.
  void take(Id id, const std::string& text);
  // The content rectangle a scroll view should bring into view in this pass, if any.
  const Rect* wanted_in_view(Id scroll_view) const;
  void brought_into_view() { keep_in_view_ = false; }

  const std::vector<FocusEntry>& controls() const { return last_; }
  const FocusEntry* focused_entry() const;

 private:
  bool in_scope(const FocusEntry& e) const { return top_container_ == 0 || e.container == top_container_; }
  const FocusEntry* find(Id id) const;
  Id step_by_direction(const FocusEntry& from, int dx, int dy) const;
  Id step_in_order(Id from, int direction) const;

  std::vector<FocusEntry> last_, current_;
  unsigned top_container_ = 0;
  Id focus_ = 0;
  std::string focus_text_;
  Id pressed_ = 0;
  int slider_steps_ = 0;
  bool keep_in_view_ = false;
};

}  // namespace engine
