#include "engine/gui/gui_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// The gap between two ranges (0 when they overlap).
float gap(float a0, float a1, float b0, float b1) {
  if (b0 >= a1) return b0 - a1;
  if (a0 >= b1) return a0 - b1;
  return 0.0f;
}

}  // namespace

const FocusEntry* GuiFocus::find(Id id) const {
  for (const FocusEntry& e : last_)
    if (e.id == id && in_scope(e) && e.focusable) return &e;
  return nullptr;
}

const FocusEntry* GuiFocus::focused_entry() const { return find(focus_); }

void GuiFocus::begin_pass(const FocusCommands& c) {
  current_.clear();
  pressed_ = 0;
  slider_steps_ = 0;

  // The screen's Back and pause buttons answer their keys wherever the focus is.
  auto first_with = [&](bool FocusEntry::*role) -> Id {
    for (const FocusEntry& e : last_)
      if (e.*role && in_scope(e)) return e.id;
    return 0;
  };
  if (c.back) pressed_ = first_with(&FocusEntry::back);
  if (!pressed_ && (c.pause || c.start)) pressed_ = first_with(&FocusEntry::pause);

  const FocusEntry* at = find(focus_);
  if (!pressed_ && at && (c.activate || c.start)) pressed_ = at->id;
  if (pressed_) return;

  if (at && at->slider && c.move_x != 0) {
    slider_steps_ = c.move_x;  // Left and Right move a focused slider
    return;
  }
  Id next = 0;
  if (c.tab != 0) next = step_in_order(focus_, c.tab);
  else if (at && (c.move_x != 0 || c.move_y != 0)) next = step_by_direction(*at, c.move_x, c.move_y);
  else if (!at && (c.move_x != 0 || c.move_y != 0)) next = step_in_order(0, 1);
  if (next) {
    focus_ = next;
    focus_text_ = find(next)->text;
    keep_in_view_ = true;
  }
}

GuiFocus::Id GuiFocus::step_in_order(Id from, int direction) const {
  std::vector<const FocusEntry*> order;
  for (const FocusEntry& e : last_)
    if (in_scope(e) && e.focusable) order.push_back(&e);
  if (order.empty()) return 0;
  auto it = std::find_if(order.begin(), order.end(), [&](const FocusEntry* e) { return e->id == from; });
  const int n = static_cast<int>(order.size());
  if (it == order.end()) return direction > 0 ? order.front()->id : order.back()->id;
  int i = static_cast<int>(it - order.begin());
  return order[static_cast<size_t>(((i + direction) % n + n) % n)]->id;
}

// The nearest control on that side: the distance between centres along the direction
// counts once, the gap across it three times, so a control straight ahead wins over a
// nearer one off to a side.
GuiFocus::Id GuiFocus::step_by_direction(const FocusEntry& from, int dx, int dy) const {
  const Rect& a = from.rect;
  Id best = 0;
  float best_score = std::numeric_limits<float>::max();
  for (const FocusEntry& e : last_) {
    if (e.id == from.id || !in_scope(e) || !e.focusable) continue;
    const Rect& b = e.rect;
    float along_centre = dx != 0 ? (b.center().x - a.center().x) * static_cast<float>(dx)
                                 : (b.center().y - a.center().y) * static_cast<float>(dy);
    if (along_centre <= 0.5f) continue;
    float centre_across = dx != 0 ? std::abs(b.center().y - a.center().y) : std::abs(b.center().x - a.center().x);
    float across_gap = dx != 0 ? gap(a.y, a.y_max(), b.y, b.y_max()) : gap(a.x, a.x_max(), b.x, b.x_max());
    // A control far off to the side is not "that way": Right from a button at the bottom
    // does not jump to one at the top edge a little further right.
    if (across_gap > 0.0f && along_centre < 0.25f * centre_across) continue;
    float across = across_gap;
    float score = along_centre + 3.0f * across + 0.5f * centre_across;
    if (score < best_score) {
      best_score = score;
      best = e.id;
    }
  }
  return best;
}

void GuiFocus::take(Id id, const std::string& text) {
  focus_ = id;
  focus_text_ = text;
}

const Rect* GuiFocus::wanted_in_view(Id scroll_view) const {
  if (!keep_in_view_) return nullptr;
  const FocusEntry* e = find(focus_);
  return e && e->scroll_view == scroll_view ? &e->content_rect : nullptr;
}

void GuiFocus::end_pass(unsigned top_container) {
  keep_in_view_ = false;  // this pass's scroll views have had their chance
  last_.swap(current_);
  current_.clear();
  top_container_ = top_container;
  for (const FocusEntry& e : last_)
    if (e.id == focus_ && e.text == focus_text_ && in_scope(e) && e.focusable) return;
  // The focused control is gone (a new page, a box opened or closed): the default.
  const FocusEntry* pick = nullptr;
  for (const FocusEntry& e : last_) {
    if (!in_scope(e) || !e.focusable) continue;
    if (!pick) pick = &e;
    if (e.is_default) {
      pick = &e;
      break;
    }
  }
  focus_ = pick ? pick->id : 0;
  focus_text_ = pick ? pick->text : std::string();
}

}  // namespace engine
