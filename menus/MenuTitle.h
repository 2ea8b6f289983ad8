#pragma once
// The game's name over the main menu's title and credits pages: shows its object's
// screen-space text only while the main menu (on the object "MainMenu") is on one of
// those pages, so the other pages' own titles stand alone.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace quendal {

class MenuTitle : public engine::Component {
 public:
  void on_start() override;
  void late_update() override;

 private:
  engine::ObjectRef menu_;
};

}  // namespace quendal
