#pragma once
// What the race controller (OrvelGUI) and the tutorial controller (HowToPlayGui) have in
// common: the chosen car and its camera rig, the tilt and pedal axis turned into the car's
// inputs, righting a car left on its side, the click of the HUD buttons, the scene's light
// and fog, the pause box and the "II" button. Each controller adds its own outcomes, boxes
// and texts, and says which music a pause holds.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/core/world.h"
#include "race/DrivingSteps.h"
#include "race/Placement.h"
#include "race/RaceHud.h"
#include "race/RoadTrail.h"
#include "race/BendEasing.h"
#include "race/SteeringAssist.h"
#include "race/SteeringFeel.h"
#include "race/TurnAxis.h"

namespace engine {
class Gui;
class Skin;
class SoundPlayer;
}  // namespace engine

namespace levels {
class CourseLine;
}

namespace quendal {

class DrivingGui : public engine::Component, public TurnAxis {
 public:
  // --- set with the scene ---
  Placement CarPosition;                        // the start, and the place of every reset
  engine::ObjectTemplate CameraRig;             // the camera rig with the camera controller
  std::vector<engine::ObjectTemplate> CarList;  // index = "SelectedCar"
  engine::Skin* guiSkinNormal = nullptr;        // under 960 pixels of width
  engine::Skin* guiSkinRetina = nullptr;
  engine::ClipPtr DA;                           // the click of every HUD button
  std::string SkyMaterial;                      // a named sky; empty keeps the scene's
  // The light and fog, set when the scene starts.
  glm::vec4 FogColor{64.0f / 255.0f, 73.0f / 255.0f, 88.0f / 255.0f, 1.0f};
  float FogDensity = 0.014f;
  glm::vec4 AmbientLight{40.0f / 255.0f, 46.0f / 255.0f, 48.0f / 255.0f, 1.0f};
  // The course's centre line, which the steering help follows (none: no help).
  std::shared_ptr<const levels::CourseLine> CourseLine;

  // --- written by the scene's other components ---
  float GetSteeringInput = 0.0f;  // the pedal axis: +1 accelerate, -1 brake/reverse, 0
  int GameComplete = 0;           // 0 driving; the other outcomes are each controller's
  float YourTime = 0.0f;          // the time, from the stopped clock
  std::string YourTimeString;     // its text

  // --- read by the scene's other components ---
  vehicle::CameraController* cameraController = nullptr;
  bool working = true;  // the driver's input reaches the car
  bool paused = false;
  float SpeedMS = 0.0f;  // speed in the car's own horizontal plane
  float BestTime = 0.0f;
  std::string BestTimeString;
  std::string FinalString;

  // Toggles the pause; does nothing once there is an outcome.
  virtual void PausedMe() = 0;
  // Puts the car at CarPosition, not moving.
  void PositionMe();
  // Puts the car back on the road where it last stood on it (RoadTrail), not moving. It
  // costs kPutBackSeconds on the clock and never a life; it does nothing before the clock
  // runs, while paused or once there is an outcome. True when the car was put back.
  bool PutBackOnRoad();
  static constexpr float kPutBackSeconds = 5.0f;

  void on_load() override;
  void on_start() override;
  void update() override;
  // The game went to the background (a phone's page hidden, its screen off, the window
  // minimised): a race still being driven pauses, so nothing goes on unseen. Coming back
  // leaves the pause box up for the player to continue.
  void on_app_pause(bool to_background) override;

  // --- read-outs of the private state (tests, the tutorial's checks) ---
  engine::GameObject* car() const { return car_.get(); }
  engine::GameObject* camera_rig() const { return rig_.get(); }
  vehicle::CarController* car_controller() const;
  engine::Skin* skin_in_use() const { return guiSkin; }
  float steering_sensitivity() const { return hSliderValue; }
  SpeedUnit speed_unit() const { return speed_unit_; }
  const std::string& speed_label() const { return hud_.speed_label(); }
  const std::string& gear_text() const { return hud_.gear_text(); }
  int hud_font_size() const { return hud_.font_size(); }
  const RaceHud& hud() const { return hud_; }
  const RoadTrail& road_trail() const { return trail_; }
  bool put_back_note_shown() const;
  // The one-hand settings of this race, read when it starts: the car accelerates by
  // itself, and the steering help is on (it is on only where there is a course line).
  bool accelerates_by_itself() const { return auto_accelerate_; }
  bool steering_helped() const { return steering_help_; }
  const SteeringAssist& steering_assist() const { return assist_; }
  // With both one-hand switches on, the car that accelerates by itself eases off for the
  // bends (the player's own pedals still win).
  bool eases_for_bends() const { return auto_accelerate_ && steering_help_; }
  const BendEasing& bend_easing() const { return easing_; }

 protected:
  // `area` names the scene in the log ("race"), `driving` the fallback car's use there
  // ("racing"); the camera rig starts `rig_lift` metres above the car.
  DrivingGui(const char* area, const char* driving, float rig_lift)
      : area_(area), driving_(driving), rig_lift_(rig_lift) {}

  void SelectVehicle();
  void OrvelSEL();
  void setupGui();
  // The HUD's boxes and buttons for the window's size now.
  virtual void TexturePos() = 0;
  // Finds the scene's clock, music and the like, while the scene starts.
  virtual void find_scene_parts() = 0;
  // Whether the clock counts (the race has started and not ended).
  virtual bool clock_running() const = 0;
  // Adds `seconds` to the race time on the clock (a put-back's cost).
  virtual void add_clock_penalty(float seconds) = 0;
  // The outcome's work, every frame once GameComplete is set.
  virtual void GameCompleteA() = 0;
  void SendInputA();
  engine::Routine WAitMeCH(float seconds);
  // At the finish: the level counts as done and opens the next one, and BestTime is the
  // stored best (200 s when there is none).
  void record_finish();
  // Stores YourTime as the last time and, when it beats BestTime, as the new best.
  void record_time();

  // Stops the car's input at the end: it brakes from then on.
  void stop_driving();
  void click();
  void back_to_level_list();
  // Starts the same level with the same car again at once.
  void restart_race();
  // "Back to Road" beside "II" and the note a put-back leaves, while driving.
  void draw_road_controls(engine::Gui& gui);
  void hand_to_car(float steering, float throttle, float brake, float handbrake);
  // The pause box's buttons, while paused: "Reset" leaves for the level list.
  void draw_pause_box(engine::Gui& gui);
  // The "II" button, while driving.
  void draw_pause_button(engine::Gui& gui);

  engine::Skin* guiSkin = nullptr;
  int SelectedCar = 0;
  float hSliderValue = 0.0f;
  SpeedUnit speed_unit_ = SpeedUnit::mph;  // the speed label's unit, read with the settings
  SteeringFeel steering_;  // calibrated tilt, or the eased wheel on keys and stick
  SteeringAssist assist_;  // the steering help, when it is on
  BendEasing easing_;      // the throttle's easing for the bends, when both are on
  bool auto_accelerate_ = false;
  bool steering_help_ = false;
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
  RoadTrail trail_;  // where the car last stood on the road
  float put_back_note_until_ = -1.0f;  // game time the put-back's note shows until

  engine::ObjectRef car_;
  engine::ObjectRef rig_;
  engine::ComponentRef<vehicle::CarController> car_controller_;
  engine::ComponentRef<engine::RigidBody> car_body_;
  engine::ComponentRef<vehicle::EngineSound> engine_sound_;
  engine::ComponentRef<vehicle::CarPause> car_pause_;
  engine::ComponentRef<RainSound> rain_;

 private:
  const char* area_;
  const char* driving_;
  float rig_lift_;
};

}  // namespace quendal
