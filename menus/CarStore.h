#pragma once
// The car store of "StoreCarsLevel": one of the four cars at a time with its details and
// whether it is unlocked, "<< Prev" and "Next >>" to step through them, "Play Game" to
// store the car (the best unlocked one when a locked car is on show) and the driving
// assists and go to the loading screen, "Back" to the level list. Its object carries the
// view, which glides to the viewpoint of the car on show.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_player.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/core/world.h"
#include "engine/gui/skin.h"

namespace quendal {

class CarStore : public engine::Component {
 public:
  // The least horizontal view of the store's camera: 50 degrees high on 4:3, and wider on
  // an upright screen, so the car on show stands whole beside the details.
  static constexpr float kLandscapeFov = 63.7f;
  static constexpr float kUprightFov = 84.0f;

  engine::Skin* RetinaSkin = nullptr;
  engine::Skin* NormalSkin = nullptr;
  engine::Skin* optionsSkin = nullptr;  // the skin in use, chosen at start

  engine::ClipPtr D;
  float DVolume = 1;
  engine::SoundPlayer* DAudio = nullptr;

  std::vector<engine::ObjectRef> GoodAngles;  // one viewpoint per car, in car order
  std::vector<engine::ObjectRef> DisplayCars;  // the cars on show, in car order (darkened while locked)
  engine::ObjectRef start;                    // this object
  engine::ObjectRef end;                      // the viewpoint it glides to
  float speed = 5;
  int CarSelected = 0;
  int TempCarSelected = 0;
  int Circulation = 3;
  int levelsCompleted = 0;
  bool ABS = false, TC = false, ESP = true;
  std::string turboVan, suv, hummer, superCar;
  std::string details;
  int popup = 1;
  float warLabelFontSize = 40;

  // The menu music, made here when the store is entered with none playing.
  engine::ObjectTemplate MenuMusicTemplate;

  void on_load() override;
  void on_start() override;
  void update() override;
  void on_gui() override;

  void StartPlaying();
  void BestCar();
  float getScale();
  void TexturePos();

  // Whether car `index` is open with `levels` levels finished.
  static bool unlocked(int index, int levels);
  // The detail text of car `index`, ending in SELECTED or LOCKED.
  static std::string car_details(int index, bool is_unlocked);

 private:
  bool click(float fx, float fy, float fw, float fh, const std::string& text, bool back = false);
  void darken_locked_cars();
  int best_unlocked() const;
  static std::string car_name(int index);
  // What the car's drive figure ("FWD [2x2]") means, in words.
  static std::string drive_line(int index);
  const std::string& details_of(int index) const;
  engine::ObjectRef viewpoint(int index) const;
};

}  // namespace quendal
