#pragma once
// The key binding page of Options: every race and menu action in a row with its two keys
// and its two gamepad buttons. Pressing a slot (touch, mouse, Return or GamepadA) waits
// for the next key or button, which goes there; Escape or the gamepad's Back stops
// waiting, "No key" empties the slot. A key that another action live at the same time
// already has is refused with a line saying which, and the old binding stays. "Standard
// keys" puts every action back where the game has always had it. Each change is stored
// and in force at once. It opens from the accessibility page.
#include <string>

#include <glm/vec2.hpp>

#include "engine/gui/rect.h"
#include "engine/input/key_bindings.h"

namespace engine {
class Engine;
class Gui;
class Skin;
class SoundPlayer;
}  // namespace engine

namespace quendal {

class KeyBindingsPage {
 public:
  // Reads the stored bindings and the switch (as the page opens).
  void open(engine::Engine& engine);
  // Draws the page in this pass, with `skin`'s styles at the menu scale `scale`. True
  // when its Back was pressed: the page is done.
  bool draw(engine::Engine& engine, engine::Skin& skin, float scale, engine::SoundPlayer* click);
  // The page goes (left, or its screen ends): a wait for a key stops.
  void close(engine::Engine& engine);

  // What a test or the screen reads.
  bool capturing() const { return capture_action_ >= 0; }
  const std::string& message() const { return message_; }
  const engine::KeyBindings& bindings() const { return bindings_; }

 private:
  void draw_list(engine::Engine& engine, engine::Gui& gui, engine::Skin& skin, float scale, engine::SoundPlayer* click);
  void draw_capture(engine::Engine& engine, engine::Gui& gui, engine::Skin& skin, float scale, engine::SoundPlayer* click);
  void start_capture(engine::Engine& engine, engine::ActionId action, int slot);
  void stop_capture(engine::Engine& engine);
  void take(engine::Engine& engine, engine::Key key);
  void keep(engine::Engine& engine);
  void say(engine::Engine& engine, std::string text);

  engine::KeyBindings bindings_;
  engine::ActionId capture_action_ = -1;
  int capture_slot_ = -1;
  engine::ActionId refocus_action_ = -1;  // the slot the focus comes back to after a wait
  int refocus_slot_ = -1;
  std::string message_;
  float message_until_ = -1.0f;  // unscaled time the line shows until
  glm::vec2 scroll_{0.0f};
};

}  // namespace quendal
