#pragma once
// The race controller on the object "Main" of every level scene. It creates the chosen car
// and the camera rig, turns the tilt and the shared pedal axis into the car's inputs, rights
// a car left on its side, pauses and resumes, draws the race HUD, and when the race ends
// stops the car and, on a finish, stores the level's times and opens the next level.
//
// The clock, the countdown, the hazards and the driving buttons find it by the object's
// name and talk to it through its public fields, PausedMe() and PositionMe().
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
class ScreenText;
class Skin;
class SoundPlayer;
}  // namespace engine

namespace vehicle {
class CameraController;
class CarController;
class CarPause;
class EngineSound;
}  // namespace vehicle

class RaceMusicBase;
class RainSound;

namespace quendal {

class Timer;

class OrvelGUI : public engine::Component, public TurnAxis {
 public:
  // --- set with the scene ---
  Placement CarPosition;                    // the start, and the place of every reset
  engine::ObjectTemplate CameraRig;         // the camera rig with the camera controller
  std::vector<engine::ObjectTemplate> CarList;  // index = "SelectedCar"
  engine::Skin* guiSkinNormal = nullptr;    // under 960 pixels of width
  engine::Skin* guiSkinRetina = nullptr;
  engine::ClipPtr DA;                       // the click of every HUD button
  std::string SkyMaterial;                  // a named sky; empty keeps the scene's
  // The race's light and fog, set when the scene starts.
  glm::vec4 FogColor{64.0f / 255.0f, 73.0f / 255.0f, 88.0f / 255.0f, 1.0f};
  float FogDensity = 0.014f;
  glm::vec4 AmbientLight{40.0f / 255.0f, 46.0f / 255.0f, 48.0f / 255.0f, 1.0f};

  // --- written by the other race components ---
  float GetSteeringInput = 0.0f;  // the pedal axis: +1 accelerate, -1 brake/reverse, 0
  int GameComplete = 0;           // 0 racing, 1 no lives left, 2 finished, 14 time out
  // With outcome 1: the race ended in a deadly zone, whatever lives were left, and the
  // game-over box says so.
  bool DeadlyEnd = false;
  float YourTime = 0.0f;          // the race time, from the stopped clock
  std::string YourTimeString;     // "Time:  " + that time

  // --- read by the other race components ---
  vehicle::CameraController* cameraController = nullptr;
  bool working = true;  // the driver's input reaches the car
  bool paused = false;
  float SpeedMS = 0.0f;  // speed in the car's own horizontal plane
  float BestTime = 0.0f;
  std::string BestTimeString;
  std::string FinalString;

  // Toggles the pause; does nothing once the race has an outcome.
  void PausedMe();
  // Puts the car at CarPosition, not moving.
  void PositionMe();

  void on_load() override;
  void on_start() override;
  void update() override;
  void on_gui() override;

  // --- read-outs of the private state (tests, the tutorial's checks) ---
  engine::GameObject* car() const { return car_.get(); }
  engine::GameObject* camera_rig() const { return rig_.get(); }
  vehicle::CarController* car_controller() const;
  engine::Skin* skin_in_use() const { return guiSkin; }
  bool finish_box_ready() const { return WAitMe; }
  float reset_timer() const { return ResetTimer; }
  float steering_sensitivity() const { return hSliderValue; }
  const std::string& speed_label() const { return hud_.speed_label(); }
  const std::string& gear_text() const { return hud_.gear_text(); }
  glm::vec4 gear_color() const { return hud_.gear_color(); }
  int hud_font_size() const { return hud_.font_size(); }
  // The boxes drawn in the last GUI pass, by their text ("" when none).
  const std::string& box_shown() const { return box_shown_; }

 private:
  void SelectVehicle();
  void OrvelSEL();
  void setupGui();
  void TexturePos();
  void GameCompleteA();
  void SendInputA();
  void ShareV();
  void draw_hud(engine::Gui& gui);
  engine::Routine WAitMeCH(float seconds);

  void end_race_controls();
  void click();
  void back_to_level_list();
  void hand_to_car(float steering, float throttle, float brake, float handbrake);
  float frame_duration() const;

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
  RaceHud hud_;  // the panel, the pause box, "II", the speed and gear labels
  float E2 = 0, F2 = 0, G2 = 0, H2 = 0;  // the button of the finish and game-over boxes

  engine::ObjectRef car_;
  engine::ObjectRef rig_;
  engine::ComponentRef<vehicle::CarController> car_controller_;
  engine::ComponentRef<engine::RigidBody> car_body_;
  engine::ComponentRef<vehicle::EngineSound> engine_sound_;
  engine::ComponentRef<vehicle::CarPause> car_pause_;
  engine::ComponentRef<RaceMusicBase> music_;
  engine::ComponentRef<RainSound> rain_;
  engine::ComponentRef<Timer> timer_;
  engine::ComponentRef<engine::ScreenText> start_text_;  // the countdown's centre text

  std::string box_shown_;
};

}  // namespace quendal
