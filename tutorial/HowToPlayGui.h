#pragma once
// The tutorial controller on the object "Main" of the tutorial level. It drives like the
// race controller (car and camera rig, tilt steering and the pedal axis, righting a car
// left on its side, pause), and adds the five instruction pages shown before the start,
// the start itself (clock and pedal switched on), and the result panel: completed, or
// finished with missed checkpoints and a 20-second penalty. There is no countdown and no
// way to lose.
//
// The clock, the finish, the pedal and the camera button find it under "Main" and talk to
// it through its public fields, PausedMe() and PositionMe().
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "race/SteeringFeel.h"
#include "engine/core/object_ref.h"
#include "engine/core/world.h"
#include "race/Placement.h"
#include "race/RaceHud.h"
#include "race/TurnAxis.h"

namespace engine {
class Gui;
class RigidBody;
class Skin;
class SoundPlayer;
}  // namespace engine

namespace vehicle {
class CameraController;
class CarController;
class CarPause;
class EngineSound;
}  // namespace vehicle

class HowToPlayAudio;
class RainSound;

namespace quendal {

class AcceleratorH;
class HowToPlayTimer;

class HowToPlayGui : public engine::Component, public TurnAxis {
 public:
  // --- set with the scene ---
  Placement CarPosition;                        // the start
  engine::ObjectTemplate CameraRig;             // the camera rig with the camera controller
  std::vector<engine::ObjectTemplate> CarList;  // index = "SelectedCar"
  engine::Skin* guiSkinNormal = nullptr;        // under 960 pixels of width
  engine::Skin* guiSkinRetina = nullptr;
  engine::ClipPtr DA;                           // the click of every button
  std::string SkyMaterial;                      // a named sky; empty keeps the scene's
  glm::vec4 FogColor{64.0f / 255.0f, 73.0f / 255.0f, 88.0f / 255.0f, 1.0f};
  float FogDensity = 0.014f;
  glm::vec4 AmbientLight{40.0f / 255.0f, 46.0f / 255.0f, 48.0f / 255.0f, 1.0f};

  // --- written by the tutorial's other components ---
  float GetSteeringInput = 0.0f;  // the pedal axis: +1 accelerate, -1 brake/reverse, 0
  int GameComplete = 0;           // 0 driving, 2 completed, 4 finished with missed checkpoints
  float YourTime = 0.0f;          // the finishing time, from the stopped clock
  std::string YourTimeString;     // its text

  // --- read by the tutorial's other components ---
  vehicle::CameraController* cameraController = nullptr;
  bool working = true;
  bool paused = false;
  float SpeedMS = 0.0f;
  float BestTime = 0.0f;
  std::string BestTimeString;
  std::string FinalString;

  // The instruction pages: at most one flag is set; the first page shows at the start.
  bool StartA = true, StartB = false, StartC = false, StartE = false, StartF = false;
  int StartCount = 0;  // 1, 3, 6, 10, 15 after the pages in turn; 17 after a "Skip"

  engine::ComponentRef<HowToPlayAudio> AudioHandlerV;
  engine::ComponentRef<quendal::AcceleratorH> AcceleratorH;
  engine::ComponentRef<HowToPlayTimer> Timer;
  engine::ObjectRef Main, MainA, MainB;  // "Accelerator", "AudioHandlerV", "HowToPlayTimer"

  // Toggles the pause; does nothing once the tutorial has an outcome.
  void PausedMe();
  // Puts the car at CarPosition, not moving.
  void PositionMe();

  void on_load() override;
  void on_start() override;
  void update() override;
  void on_gui() override;

  // --- read-outs of the private state ---
  engine::GameObject* car() const { return car_.get(); }
  engine::GameObject* camera_rig() const { return rig_.get(); }
  vehicle::CarController* car_controller() const;
  engine::Skin* skin_in_use() const { return guiSkin; }
  bool result_panel_ready() const { return WAitMe; }
  float steering_sensitivity() const { return hSliderValue; }
  const std::string& speed_label() const { return hud_.speed_label(); }
  const std::string& gear_text() const { return hud_.gear_text(); }
  int hud_font_size() const { return hud_.font_size(); }
  // The texts of the boxes drawn in the last GUI pass, in drawing order.
  const std::vector<std::string>& boxes_shown() const { return boxes_shown_; }
  // A checkpoint was reached before an earlier one: a short message shows for a while
  // (the guide arrow still points at the one missed).
  void MissedGate();
  bool missed_gate_shown() const;
  static constexpr const char* kMissedGateText = "You missed a gate!\nFollow the arrow back to it.";

 private:
  void SelectVehicle();
  void OrvelSEL();
  void setupGui();
  void TexturePos();
  void GameCompleteA();
  void SendInputA();
  engine::Routine StartRace();
  engine::Routine WAitMeCH(float seconds);

  void draw_pages(engine::Gui& gui);
  void skip_to_start();
  void end_controls();
  void store_result(const char* heading);
  void click();
  void leave_tutorial();
  void hand_to_car(float steering, float throttle, float brake, float handbrake);

  engine::Skin* guiSkin = nullptr;
  int SelectedCar = 0;
  float hSliderValue = 0.0f;
  SteeringFeel steering_;  // calibrated tilt, or the eased wheel on keys and stick
  float steerValueV = 0.0f;
  float steerInput = 0.0f, forwardInput = 0.0f, reverseInput = 0.0f;
  float throttleInput = 0.0f, brakeInput = 0.0f, handbrakeInput = 0.0f;
  glm::vec3 dir{0.0f};
  float ResetTimer = 0.0f;
  float ResetTime = 3.0f;
  bool ScreenShot = true;
  bool WAitMe = false;
  float DVolume = 0.0f;
  engine::SoundPlayer* DAudio = nullptr;
  RaceHud hud_;  // the panel, the pause box, "II", the speed and gear labels, as in the race
  // The page buttons ("Next >>" or "Close", "Skip") and the result box's button.
  float E1 = 0, Q1 = 0, G1 = 0, H1 = 0, Z1 = 0, G2 = 0, I2 = 0, J2 = 0, K2 = 0, L2 = 0;

  engine::ObjectRef car_;
  engine::ObjectRef rig_;
  engine::ComponentRef<vehicle::CarController> car_controller_;
  engine::ComponentRef<engine::RigidBody> car_body_;
  engine::ComponentRef<vehicle::EngineSound> engine_sound_;
  engine::ComponentRef<vehicle::CarPause> car_pause_;
  engine::ComponentRef<RainSound> rain_;

  std::vector<std::string> boxes_shown_;
  float missed_gate_until_ = -1.0f;  // game time the missed-gate message shows until
  void draw_desktop_hint(engine::Gui& gui, const char* page);
};

}  // namespace quendal
