#include "menus/VStoreLevel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/device/device.h"
#include "engine/gui/reading_side.h"
#include "engine/input/input.h"
#include "engine/text/number_text.h"
#include "engine/text/texts.h"
#include "menus/GameLinks.h"
#include "menus/MenuScreen.h"
#include "shell/GameServices.h"
#include "shell/Layout.h"
#include "shell/OwnBest.h"
#include "shell/SceneNames.h"
#include "shell/TimeFigure.h"

namespace quendal {

using menu::frac;
using menu::set_font;

namespace {
// The list stores, and "Continue >>" accepts, only levels the game has.
bool is_playable_number(int n) { return n >= 1 && n <= scenes::kLevelCount; }

// "QuendalHighwayLevel" as the list reads it: a value below 0 or past the last level (a
// damaged or hand-edited file) counts as no level or every level completed.
int completed_levels(engine::PrefStore& store) {
  return std::clamp(store.get_int("QuendalHighwayLevel"), 0, scenes::kLevelCount);
}

// The level after the last one completed; once every level is done the last level
// stays open and selected.
int next_level(int completed) { return std::min(completed + 1, scenes::kLevelCount); }

// This visit's count for the rating prompt. A count that can go no higher (or a negative
// one) starts again, so the prompt keeps its every-third-visit rhythm.
int next_rate_count(int stored) {
  if (stored < 0 || stored >= std::numeric_limits<int>::max() - 1) return 1;
  return stored + 1;
}
}  // namespace

void VStoreLevel::on_start() {
  engine::Engine& e = engine();
  e.clock.set_time_rate(1.0f);  // a race may have left the game paused
  TexturePos();
  optionsSkin = choose_by_width(menu::screen_width(e), NormalSkin, RetinaSkin);
  auto& store = prefs(*this);
  if (store.has_key("AudioV")) DVolume = store.get_float("AudioV");
  DAudio = &menu::add_click_player(object(), D, DVolume);
  LevelsCompletedT();

  if (store.get_int("RateGame") != 99) {
    rateCount = next_rate_count(store.get_int("CountRate"));
    store.set_int("CountRate", rateCount);
    store.save();
    if (levelsCompleted >= 7 && rateCount % 3 == 0) StartA = true;
  }
}

void VStoreLevel::TexturePos() {
  engine::Engine& e = engine();
  engine::Rect box = frac(e, 0.05f, 0.18f, 0.9f, 0.59f);
  engine::Rect left = frac(e, 0.05f, 0.8f, 0.4f, 0.12f);
  engine::Rect right = frac(e, 0.55f, 0.8f, 0.4f, 0.12f);
  A = box.x, B = box.y, C = box.width, D1 = box.height;
  E1 = left.x, Q1 = left.y, G1 = left.width, H1 = left.height;
  E2 = right.x, Q2 = right.y, G2 = right.width, H2 = right.height;
  windowRect = frac(e, 0.0f, 0.0f, 1.0f, 1.0f);
  prefs(*this).save();
}

void VStoreLevel::LevelsCompletedT() {
  auto& store = prefs(*this);
  levelsCompleted = completed_levels(store);
  numRows = 31;
  Circulation = next_level(levelsCompleted);
  MyLevelNumber = Circulation;
  // Back from a race, the level just played stays selected (to try it again, or to step
  // on to the next one).
  if (const int played = store.get_int(scenes::kLevelPlayedKey); played >= 1 && played <= Circulation)
    MyLevelNumber = played;
  if (store.has_key(scenes::kLevelPlayedKey)) store.set_int(scenes::kLevelPlayedKey, 0);
  store.set_int("LevelSelected", MyLevelNumber);
  store.save();
}

engine::Routine VStoreLevel::LevelsCompletedT2() {
  auto& store = prefs(*this);
  levelsCompleted = completed_levels(store);
  numRows = 31;
  Circulation = MyLevelNumber = next_level(levelsCompleted);
  store.set_int("LevelSelected", MyLevelNumber);
  store.save();
  co_await engine::wait(0.1);
  engine().scenes.load(scenes::kOldLevelList);
}

float VStoreLevel::getScale() {
  warLabelFontSize = menu_scale(type_width(menu::screen_width(engine()), menu::screen_height(engine())));
  return warLabelFontSize;
}

std::string VStoreLevel::level_info(int n) {
  auto& store = prefs(*this);
  std::string level = scenes::level(n);
  BestTime = store.has_key(level + "ST") ? store.get_float(level + "ST") : 200.0f;
  YourTime = store.has_key(level + "YT") ? store.get_float(level + "YT") : 0.0f;
  bool completed = store.has_key(level + "Completed") && store.get_int(level + "Completed") == 88;
  std::string head = engine::text_format("levels.info_head", {std::to_string(n)});
  std::string best = engine::text_format("levels.info_best", {time_figure(BestTime)});
  if (completed) return engine::text_format("levels.info_completed", {head, best, time_figure(YourTime)});
  return engine::text_format("levels.info_incomplete", {head, best});
}

namespace {

// The rows' paddings as a skin gives them. The skins are shared by every visit to the list
// and live for the program, so they are taken once per skin: read again on a later visit,
// they would be the last visit's scaled ones, and each visit at a small window (or after a
// language with longer texts) would shrink them further.
struct SkinPadding {
  engine::Edges row, chosen, locked, status;
};

const SkinPadding& design_padding(engine::Skin& skin) {
  static std::map<const engine::Skin*, SkinPadding> taken;
  auto [at, added] = taken.try_emplace(&skin);
  if (added)
    at->second = {skin.style("RowButton").padding, skin.style("ChosenRowButton").padding,
                  skin.style("LockedButton").padding, skin.style("RowStatus").padding};
  return at->second;
}

}  // namespace

void VStoreLevel::scale_row_padding(float fit) {
  engine::Skin& skin = *optionsSkin;
  const SkinPadding& design = design_padding(skin);
  auto scaled = [fit](const engine::Edges& e) {
    return engine::Edges{e.left * fit, e.right * fit, e.top * fit, e.bottom * fit};
  };
  skin.style("RowButton").padding = scaled(design.row);
  skin.style("ChosenRowButton").padding = scaled(design.chosen);
  skin.style("LockedButton").padding = scaled(design.locked);
  skin.style("RowStatus").padding = scaled(design.status);
}

std::string VStoreLevel::target_and_best(int n) {
  auto& store = prefs(*this);
  const std::string level = scenes::level(n);
  std::string text;
  if (n >= 1 && n < static_cast<int>(DesignedTimes.size()) && DesignedTimes[static_cast<size_t>(n)] > 0.0f)
    text = engine::text_format("levels.target", {time_figure(DesignedTimes[static_cast<size_t>(n)])}) + "\n";
  // A best driven with the steering help is marked, and a line under it says so.
  const OwnBest best = own_best(store, level);
  if (!best.has) return text + engine::text_of("levels.no_best");
  return text + engine::text_format(best.assisted ? "levels.your_best_assisted" : "levels.your_best",
                                    {time_figure(best.time)});
}

VStoreLevel::RowStatus VStoreLevel::row_status(int n) {
  auto& store = prefs(*this);
  const std::string level = scenes::level(n);
  const bool completed = store.has_key(level + "Completed") && store.get_int(level + "Completed") == 88;
  if (!completed) return {false, engine::text_of("levels.row_new")};
  // The player's own best (marked when driven with the steering help); a level finished
  // before it was kept shows its best time.
  const OwnBest own = own_best(store, level);
  const float best = own.has                       ? own.time
                     : store.has_key(level + "ST") ? store.get_float(level + "ST")
                                                    : 200.0f;
  return {true, engine::text_format(own.assisted ? "levels.row_best_assisted" : "levels.row_best", {time_figure(best)})};
}

void VStoreLevel::update() {
  const engine::Input* input = engine().services.get<engine::Input>();
  const engine::Clock& clock = engine().clock;
  if (input && input->touch_count() == 1) {
    const engine::Touch& t = input->touches().front();
    switch (t.phase) {
      case engine::TouchPhase::began:
        scrollVelocity = 0.0f;
        break;
      case engine::TouchPhase::moved:
        scrollPosition.y += t.delta_position.y;
        last_move_ = t.delta_position;
        last_move_time_ = t.delta_time;
        last_move_frame_ = clock.frame_count();
        break;
      case engine::TouchPhase::ended: {
        // The last movement: the one reported with the release, or, for a finger that
        // stopped for the release itself, the movement of the frame just before.
        float dy = t.delta_position.y, dt = t.delta_time;
        if (dy == 0.0f && last_move_frame_ == clock.frame_count() - 1) {
          dy = last_move_.y;
          dt = last_move_time_;
        }
        // A movement that took no measurable time has no speed: no fling.
        scrollVelocity = dt > 0.0f ? dy / dt : 0.0f;
        if (!std::isfinite(scrollVelocity)) scrollVelocity = 0.0f;
        timeTouchPhaseEnded = clock.time();
        break;
      }
      case engine::TouchPhase::stationary:
      case engine::TouchPhase::canceled:
        break;
    }
    return;
  }
  if (scrollVelocity != 0.0f) {
    float t = (clock.time() - timeTouchPhaseEnded) / inertiaDuration;
    float k = std::clamp(t, 0.0f, 1.0f);
    scrollPosition.y += (scrollVelocity + (0.0f - scrollVelocity) * k) * clock.delta_time();
    // At rest once the slowing-down time is over (t counts in units of it).
    if (t >= 1.0f) scrollVelocity = 0.0f;
  }
}

bool VStoreLevel::click(const engine::Rect& r, const std::string& text, bool preferred, bool back) {
  engine::Gui& g = *menu::gui(engine());
  g.next.default_focus = preferred;
  g.next.back = back;
  if (!g.button(r, text)) return false;
  menu::play(DAudio);
  return true;
}

void VStoreLevel::select(int level) {
  MyLevelNumber = level;
  auto& store = prefs(*this);
  store.set_int("LevelSelected", level);
  store.save();
}

void VStoreLevel::on_gui() {
  engine::Gui* g = menu::gui(engine());
  if (!g || !optionsSkin) return;
  engine::Engine& e = engine();
  g->set_skin(optionsSkin);
  float s = getScale();
  set_font(*optionsSkin, "Button", s);
  set_font(*optionsSkin, "Label", s, 1.1f);
  set_font(*optionsSkin, "Box", s, 1.1f);
  set_font(*optionsSkin, "Window", s);
  set_font(*optionsSkin, "LockedButton", s);  // locked rows: the button's size, greyed
  set_font(*optionsSkin, "RowButton", s);
  set_font(*optionsSkin, "ChosenRowButton", s);
  set_font(*optionsSkin, "RowStatus", s, 0.8f);
  // The rows' paddings are the skin's pixels on the 1024 x 768 design screen and scale
  // with the window: fixed, they left the short rows of a small window no room for their
  // captions and pressed the captions against the rows' edges at 8K.
  scale_row_padding(std::min(static_cast<float>(menu::screen_width(e)) / 1024.0f,
                             static_cast<float>(menu::screen_height(e)) / 768.0f));
  for (const char* style : {"musicSlider", "musicSliderThumb", "soundSliderThumb", "onOffSliderThumb"})
    set_font(*optionsSkin, style, s);

  // The title is centred over the list; its text keeps clear of "Back" (from 0.8 of the
  // width, mirrored where the language reads right to left), which a larger text size
  // would otherwise reach.
  const engine::Rect title = menu::reading_frac(e, -0.56f, -0.03f, 2.0f, 0.15f);
  g->label(title, engine::text_of("levels.title"), menu::reading_frac(e, 0.09f, -0.03f, 0.7f, 0.15f));

  float H = static_cast<float>(menu::screen_height(e));
  if (!opened_) {
    // The list opens with the preselected level in view, about in the middle.
    opened_ = true;
    float view = 0.88f * H, row = 0.125f * H;
    scrollPosition.y = std::max(0.0f, (MyLevelNumber - 1) * row - 0.5f * (view - row));
  }
  engine::ScrollViewOptions list;
  list.drag_content = false;  // the list follows the touches through update()
  // The screen reads from the list to the level's box to "Continue >>": in a right-to-left
  // language the three (and "Back" with them) stand mirrored, the list on the right.
  scrollPosition = g->begin_scroll_view(menu::reading_frac(e, 0.05f, 0.12f, 0.4f, 0.88f), scrollPosition,
                                        {0.0f, 0.0f, frac(e, 0, 0, 0.2f, 0).width, 0.125f * H * numRows}, list);
  for (int i = 1; i <= numRows - 1; ++i) {
    engine::Rect row{0.0f, (i - 1) * 0.125f * H, frac(e, 0, 0, 0.35f, 0).width, 0.125f * H};
    if (i <= Circulation) {
      std::string caption = engine::text_format("levels.row", {std::to_string(i)});
      // The chosen row stands out; each open row tells whether it is done and its best.
      // The caption keeps clear of the status: beside it on a long row, above it on a
      // short one (a square window, a portrait phone), where the two would not fit side
      // by side at a readable size.
      const bool stacked = row.width < 4.2f * row.height;
      // A right-to-left reader meets the caption first, on the row's right.
      const engine::Rect caption_area = engine::reading_side(
          stacked ? engine::Rect{row.x, row.y, row.width, row.height * 0.62f}
                  : engine::Rect{row.x, row.y, row.width * 0.58f, row.height},
          row.x, row.x_max());
      const engine::Rect status_area = engine::reading_side(
          stacked ? engine::Rect{row.x + row.width * 0.3f, row.y + row.height * 0.5f, row.width * 0.7f, row.height * 0.5f}
                  : engine::Rect{row.x + row.width * 0.58f, row.y, row.width * 0.42f, row.height},
          row.x, row.x_max());
      if (g->button(row, caption, caption_area, i == MyLevelNumber ? "ChosenRowButton" : "RowButton") &&
          is_playable_number(i)) {
        menu::play(DAudio);
        select(i);
        focus_to_continue_ = true;  // a choice leads on to "Continue >>"
      }
      const RowStatus status = row_status(i);
      const glm::vec4 before = g->content_color;
      g->content_color = status.completed ? glm::vec4(0.72f, 1.0f, 0.74f, 1.0f) : glm::vec4(1.0f, 0.93f, 0.75f, 1.0f);
      g->label(status_area, status.text, "RowStatus");
      g->content_color = before;
    } else {
      g->next.focusable = false;  // a locked row does nothing, so the focus passes it by
      g->button(row, engine::text_of("levels.locked"), "LockedButton");
    }
  }
  g->end_scroll_view();

  BoxInfo = level_info(MyLevelNumber);
  // The box's own text keeps to its upper part; under it, apart, the level's target and
  // the player's own best (the "Best Time" above is the one the time limit counts from).
  const engine::Rect box = menu::reading_frac(e, 0.455f, 0.15f, 0.54f, 0.64f);
  g->box(box, BoxInfo, {box.x, box.y, box.width, box.height * 0.76f});
  const engine::GuiStyle* label = optionsSkin->find("RowStatus");
  engine::GuiStyle note = label ? *label : engine::GuiStyle{};
  note.alignment = engine::TextAnchor::middle_center;
  g->label({box.x, box.y + box.height * 0.74f, box.width, box.height * 0.22f}, target_and_best(MyLevelNumber), note);

  g->next.take_focus = focus_to_continue_;
  focus_to_continue_ = false;
  if (click(menu::reading_frac(e, 0.6f, 0.82f, 0.4f, 0.18f), engine::text_of("levels.continue"), true)) {
    prefs(*this).save();
    if (is_playable_number(MyLevelNumber)) e.scenes.load(scenes::kCarStore);
  }
  if (click(menu::reading_frac(e, 0.8f, -0.03f, 0.2f, 0.15f), engine::text_of("common.back"), false, true)) {
    prefs(*this).save();
    e.scenes.load(scenes::kMainMenu);
  }

  if (StartA) windowRect = g->window(0, windowRect, [this](int id) { DoMyWindowD(id); }, "");
  if (StartB) windowRect = g->window(1, windowRect, [this](int id) { DoMyWindowE(id); }, "");
}

void VStoreLevel::DoMyWindowD(int) {
  engine::Gui& g = *menu::gui(engine());
  g.label({A, B, C, D1}, "");
  g.box({A, B, C, D1}, engine::text_of("rate.question"));
  if (click({E1, Q1, G1, H1}, engine::text_of("rate.yes"), true)) {
    StartA = false;
    StartB = true;
  }
  if (click({E2, Q2, G2, H2}, engine::text_of("rate.no"), false, true)) StartA = false;
}

void VStoreLevel::DoMyWindowE(int) {
  engine::Gui& g = *menu::gui(engine());
  g.label({A, B, C, D1}, "");
  g.box({A, B, C, D1}, engine::text_of("rate.request"));
  if (click({E1, Q1, G1, H1}, engine::text_of("rate.yes"), true)) {
    StartB = false;
    // The game counts as rated once the store page has opened: with no browser (or no
    // page to open) the prompt keeps coming back. The answer may come after this screen
    // is gone; the store lives for the whole game.
    engine::PrefStore* store = &prefs(*this);
    if (auto* device = engine().services.get<engine::Device>(); device && !game_links().store_page.empty())
      device->open_url(game_links().store_page, [store](bool opened) {
        if (!opened) return;
        store->set_int("RatedApp", 8);
        store->set_int("RateGame", 99);
        store->save();
      });
  }
  if (click({E2, Q2, G2, H2}, engine::text_of("rate.later"), false, true)) StartB = false;
}

}  // namespace quendal
