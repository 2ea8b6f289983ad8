#pragma once
// A menu background: makes sure the menu music plays. When its object is created and
// no object tagged "MenuMusic" exists, it creates one from the menu-music template.
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace quendal {

class BGImage : public engine::Component {
 public:
  engine::ObjectTemplate MenuMusicTemplate;

  void on_load() override;
};

// Creates the menu music from `tmpl` at the placement of `at` unless one exists already.
void ensure_menu_music_from(engine::World& world, const engine::ObjectTemplate& tmpl, engine::GameObject& at);

}  // namespace quendal
