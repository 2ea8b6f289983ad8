#pragma once
// The level list of "StoreLevelReal": the 30 levels, opened strictly in order, the
// status and times of the chosen level, "Continue >>" on to the car store, and the
// rate-this-game prompt on every third visit once seven levels are completed.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_player.h"
#include "engine/core/component.h"
#include "engine/gui/rect.h"
#include "engine/gui/skin.h"

namespace quendal {

class VStoreLevel : public engine::Component {
 public:
  engine::Skin* RetinaSkin = nullptr;
  engine::Skin* NormalSkin = nullptr;
  engine::Skin* optionsSkin = nullptr;  // the skin in use, chosen at start

  glm::vec2 scrollPosition{0.0f};  // only y is driven by touch
  float scrollVelocity = 0;        // fling speed, pixels per second
  float timeTouchPhaseEnded = 0;   // game time of the release that started the fling
  float inertiaDuration = 1;       // seconds over which a fling slows to rest
  int numRows = 31;                // levels 1 to numRows - 1 are listed

  engine::ClipPtr D;
  float DVolume = 1;
  engine::SoundPlayer* DAudio = nullptr;

  // The designed times (the boot table's), by level number: the target of each level.
  std::vector<float> DesignedTimes;

  int MyLevelNumber = 1;
  std::string BoxInfo;
  float BestTime = 0;
  float YourTime = 0;
  int Circulation = 10;  // the highest level number that may be played
  int levelsCompleted = 0;
  int rateCount = 0;
  bool StartA = false;  // "Did you like this Game ?" is shown
  bool StartB = false;  // "Please rate this app" is shown

  float A = 0, B = 0, C = 0, D1 = 0;  // message box of the prompts
  float E1 = 0, Q1 = 0, G1 = 0, H1 = 0;  // left prompt button
  float E2 = 0, Q2 = 0, G2 = 0, H2 = 0;  // right prompt button
  engine::Rect windowRect;
  float warLabelFontSize = 40;

  void on_start() override;
  void update() override;
  void on_gui() override;

  void LevelsCompletedT();
  // Started by name from outside: reopens the progress and goes to the older list.
  engine::Routine LevelsCompletedT2();
  float getScale();
  void TexturePos();
  void DoMyWindowD(int windowID);
  void DoMyWindowE(int windowID);

  // The status text of level n as the box shows it, from the store.
  std::string level_info(int n);
  // The line under it: the level's target and the player's own best.
  std::string target_and_best(int n);

 private:
  bool click(const engine::Rect& r, const std::string& text, bool preferred = false, bool back = false);
  void select(int level);
  // What an open row shows beside its caption: done with its best time, or new.
  struct RowStatus {
    bool completed;
    std::string text;
  };
  RowStatus row_status(int n);
  // The last movement of the single touch, kept for a release that did not move.
  glm::vec2 last_move_{0.0f};
  float last_move_time_ = 0.0f;
  long last_move_frame_ = -10;
  bool opened_ = false;  // the first pass has scrolled the preselected level into view
  bool focus_to_continue_ = false;  // a row was chosen: the focus goes on to "Continue >>"
  // The rows' paddings at `fit` times the skin's own (those of the 1024 x 768 design screen).
  void scale_row_padding(float fit);
};

}  // namespace quendal
