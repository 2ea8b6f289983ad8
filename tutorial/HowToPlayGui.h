#pragma once
// The tutorial controller on the object "Main" of the tutorial level. It drives like the
// race controller (car and camera rig, tilt steering and the pedal axis, righting a car
// left on its side, pause), and adds the five instruction pages shown before the start,
// the start itself (clock and pedal switched on), and the result panel: completed, or
// finished with missed checkpoints and a 20-second penalty. There is no countdown and no
// way to lose.
//
// The clock, the finish, the pedal and the camera button find it under "Main" and talk to
// it through its public fields, PausedMe() and PositionMe(). The driving it shares with
// the race's controller is DrivingGui's.
#include <string>
#include <vector>

#include "engine/core/object_ref.h"
#include "engine/input/key_bindings.h"
#include "race/DrivingGui.h"

namespace engine {
class Gui;
}  // namespace engine

class HowToPlayAudio;

namespace quendal {

class AcceleratorH;
class HowToPlayTimer;

class HowToPlayGui : public DrivingGui {
 public:
  HowToPlayGui() : DrivingGui("tutorial", "driving", kRigLift) {}

  // GameComplete: 0 driving, 2 completed, 4 finished with missed checkpoints.

  // The instruction pages: at most one flag is set; the first page shows at the start.
  bool StartA = true, StartB = false, StartC = false, StartE = false, StartF = false;
  int StartCount = 0;  // 1, 3, 6, 10, 15 after the pages in turn; 17 after a "Skip"

  engine::ComponentRef<HowToPlayAudio> AudioHandlerV;
  engine::ComponentRef<quendal::AcceleratorH> AcceleratorH;
  engine::ComponentRef<HowToPlayTimer> Timer;
  engine::ObjectRef Main, MainA, MainB;  // "Accelerator", "AudioHandlerV", "HowToPlayTimer"

  void PausedMe() override;
  void on_gui() override;

  // --- read-outs of the private state ---
  bool result_panel_ready() const { return WAitMe; }
  // The texts of the boxes drawn in the last GUI pass, in drawing order.
  const std::vector<std::string>& boxes_shown() const { return boxes_shown_; }
  // A checkpoint was reached before an earlier one: a short message shows for a while
  // (the guide arrow still points at the one missed).
  void MissedGate();
  bool missed_gate_shown() const;
  static constexpr const char* kMissedGateText = "tutorial.missed_gate";  // its key

 private:
  // The tutorial's rig starts at the car itself; the rig's own follow lifts the view.
  static constexpr float kRigLift = 0.0f;

  void TexturePos() override;
  void find_scene_parts() override;
  bool clock_running() const override;
  void add_clock_penalty(float seconds) override;
  void GameCompleteA() override;
  engine::Routine StartRace();

  void draw_pages(engine::Gui& gui);
  void skip_to_start();
  void end_controls();
  void store_result(const char* heading);
  void draw_desktop_hint(engine::Gui& gui, const char* page);

  // The page buttons ("Next >>" or "Close", "Skip") and the result box's button.
  float E1 = 0, Q1 = 0, G1 = 0, H1 = 0, Z1 = 0, G2 = 0, I2 = 0, J2 = 0, K2 = 0, L2 = 0;

  std::vector<std::string> boxes_shown_;
  // The key strip as last made, and what it was made from.
  std::string hint_;
  const char* hint_page_ = nullptr;
  unsigned hint_generation_ = 0;
  engine::KeyBindings hint_bindings_;
  float missed_gate_until_ = -1.0f;  // game time the missed-gate message shows until
};

}  // namespace quendal
