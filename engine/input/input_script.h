#pragma once
// Scripted input: a text file of timed events that plays touches, keys and device tilt
// into the input layer, in windowed and headless runs alike. The full description is in
// docs/input-script.md; in short:
//
//   # comment (also after an event)
//   <seconds> down <finger> <x> <y>     a finger touches the screen
//   <seconds> move <finger> <x> <y>     it slides to a new point
//   <seconds> up <finger>               it lifts
//   <seconds> cancel <finger>           the system takes it away (phase canceled)
//   <seconds> tap <finger> <x> <y>      down now, up on the next frame
//   <seconds> key down|up|tap <name>    a key ("Left", "W", "Escape", "GamepadA", ...)
//   <seconds> accel <x> <y> <z>         device acceleration in units of g
//   <seconds> quit                      ask the program to stop
//   <seconds> wait <scene>              hold the lines below until that scene is on
//
// Times are seconds on the engine's unscaled clock, counted from the frame the script is
// loaded in, or from the frame the last `wait` above the line saw its scene. Unscaled, so that a script keeps running while the game is paused (the game
// clock stands still then, and a script waiting on it could never press "continue").
// Headless runs advance that clock by the fixed frame duration, so a script replays the
// same way every time. Events of equal time keep their order in the file.
//
// Points: a plain number is a fraction of the screen (x of the width, y of the height), a
// number with "px" is pixels; both measured from the bottom-left corner, y upward, like
// touch positions. Fingers are 0 to 99 (0 is also the mouse).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/input/key.h"

namespace engine {

// A point given as screen fractions or pixels, per axis.
struct ScriptPoint {
  glm::vec2 value{0.0f};
  bool x_in_pixels = false;
  bool y_in_pixels = false;
  glm::vec2 to_pixels(int screen_width, int screen_height) const;
};

struct ScriptEvent {
  enum class Kind { touch_down, touch_move, touch_up, touch_cancel, touch_tap, key_down, key_up,
                    key_tap, accel, quit, wait_scene };
  double time = 0.0;
  Kind kind = Kind::quit;
  int finger = 0;
  ScriptPoint point;
  Key key = Key::unknown;
  glm::vec3 acceleration{0.0f};
  std::string scene;  // wait_scene: the scene it waits for
  int line = 0;       // where it stands in the file
  int part = 0;       // how many waits stand above it: each wait starts a new count of time
};

struct ScriptError {
  int line = 0;  // 0: the file as a whole (for example it cannot be read)
  std::string message;
  std::string text() const;  // "line 3: unknown verb 'jump'"
};

struct InputScript {
  std::vector<ScriptEvent> events;  // by part, then time, file order kept within a time
  std::vector<ScriptError> errors;  // malformed lines, which were skipped
};

constexpr int max_script_finger = 99;

// A script longer than this is not one a person wrote or a tool needs.
constexpr std::size_t kMaxInputScriptBytes = 4u << 20;

InputScript parse_input_script(std::string_view text);
// Reads and parses a file; a file that cannot be read (missing, not a regular file, longer
// than kMaxInputScriptBytes) gives one error with line 0.
InputScript load_input_script(const std::filesystem::path& file);

}  // namespace engine
