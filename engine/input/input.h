#pragma once
// The input service: touches with phases, the device acceleration, named axes and keys,
// read once at the start of every frame (the read_input hook).
//
// Sources, all feeding the same touches:
//   mouse        the left button is finger 0;
//   touchscreen  real multi-touch, fingers 1 to 99;
//   keyboard     the keys of the bindings (key_bindings.h; standard: Up/W, Down/S,
//                Left/Right or A/D, C) hold a touch on the accelerator point (lower-right
//                quarter) or the brake point (lower-left), tilt the simulated device, or
//                tap the camera point;
//   gamepad      left stick x tilts; the buttons of the bindings (standard: the triggers
//                hold the pedals, X/Y taps the camera) as the keys;
//   (the menu actions of the bindings, Tab and the stick also move and press the GUI's
//   focus: engine/gui/gui_focus.h)
//   scripts      timed events (input_script.h), played by play_script;
//   tests        the inject functions below.
// Events that arrive between frames take effect at the next frame. Positions are pixels
// from the bottom-left corner of the screen, y upward.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/ring_queue.h"
#include "engine/input/accelerometer.h"
#include "engine/input/input_script.h"
#include "engine/input/input_settings.h"
#include "engine/input/key.h"
#include "engine/input/key_bindings.h"
#include "engine/input/rumble.h"
#include "engine/input/touch.h"
#include "engine/input/touch_tracker.h"
#include "engine/input/virtual_axis.h"

union SDL_Event;

namespace engine {

class Engine;

class Input {
 public:
  Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  ~Input();

  // Registers the service and its read_input hook; detach (also run by the destructor)
  // undoes both. Attach to an engine that outlives this object.
  void attach(Engine& engine);
  void detach();

  // --- what the game reads (this frame's state) ---
  const std::vector<Touch>& touches() const { return tracker_.touches(); }
  int touch_count() const { return static_cast<int>(touches().size()); }
  glm::vec3 acceleration() const { return acceleration_; }
  // Who tilts the device now: the sensor, a script or a test (device), or a hand on the
  // keys or the gamepad stick turning the simulated device (keys, stick; also while the
  // released tilt eases back to level).
  enum class TiltSource { device, keys, stick };
  TiltSource tilt_source() const;
  // Where the keys or the stick point: keys -1, 0 or +1, the stick its x past the dead
  // zone; 0 when the tilt comes from the device.
  float tilt_intent() const { return tilt_intent_; }
  // "Horizontal" or "Vertical", -1..1, smoothed. Other names read 0 (logged once).
  float axis(std::string_view name) const;
  float axis_raw(std::string_view name) const;
  bool key_held(Key key) const { return state(key).held; }
  bool key_pressed(Key key) const { return state(key).pressed; }    // went down this frame
  bool key_released(Key key) const { return state(key).released; }  // went up this frame
  // An action of the bindings: any of its keys held, or one of them pressed this frame.
  bool action_held(ActionId action) const;
  bool action_pressed(ActionId action) const;
  const KeyBindings& bindings() const { return bindings_; }
  // New bindings from the next key on. A pedal held by a key lets go, so nothing stays
  // held by a key that no longer holds it.
  void set_bindings(const KeyBindings& bindings);

  // Key capture (choosing a key for an action): the next key or gamepad button that goes
  // down is taken here and reaches nothing else (no key state, no touch, no GUI focus);
  // captured_key gives it once. cancel_capture stops waiting.
  void capture_next_key();
  void cancel_capture() { capturing_ = false; }
  bool capturing() const { return capturing_; }
  std::optional<Key> take_captured_key();

  // Shakes the player's hands: every open gamepad's motors and, in a phone's browser, its
  // vibrator, where they exist. `output`, when set, takes every request instead (tests
  // record them there). The last request stays readable.
  void rumble(const RumbleRequest& request);
  RumbleOutput* rumble_output = nullptr;
  const RumbleRequest& last_rumble() const { return last_rumble_; }
  // The mouse position even while no button is held (for hover), if a mouse was seen.
  bool has_mouse_position() const { return has_mouse_position_; }
  glm::vec2 mouse_position() const { return mouse_position_; }
  // Whether the device has an accelerometer of its own (a phone or tablet); a desktop
  // tilts only by keys, stick and scripts.
  bool has_accelerometer() const { return accelerometer_ != nullptr || simulated_sensor_; }
  // Whether the device's tilt reaches the game (see accelerometer.h).
  accelerometer::State tilt_state() const {
    return simulated_sensor_ ? simulated_sensor_state_ : accelerometer::state(accelerometer_);
  }
  // The gamepad's left stick, -1..1 each way (y positive: pulled toward the player).
  glm::vec2 stick() const { return stick_; }
  // Wheel movement this frame, in notches (y positive: away from the user).
  glm::vec2 wheel() const { return wheel_; }

  // --- injection: tests, scripts and the SDL translation all come through here ---
  void touch_down(int finger, glm::vec2 position);
  void touch_move(int finger, glm::vec2 position);
  void touch_up(int finger);
  void touch_cancel(int finger);
  // Down now and up on the next frame.
  void tap(int finger, glm::vec2 position);
  void key_down(Key key);
  void key_up(Key key);
  void set_acceleration(glm::vec3 acceleration);
  // A device with a sensor of its own in `state` (tests: a phone whose player refused tilt).
  void simulate_sensor(accelerometer::State state) {
    simulated_sensor_ = true;
    simulated_sensor_state_ = state;
  }
  void scroll_wheel(glm::vec2 notches);
  void set_mouse_position(glm::vec2 position);
  // Lifts every key and ends every finger (the window lost focus: nothing stays held).
  void release_all();

  // Translates one SDL event (mouse, touch, keyboard, gamepad, window focus). The program
  // hands every polled event to it.
  void handle_event(const SDL_Event& event);

  // Plays a script from the current frame on (replacing any script playing).
  void play_script(InputScript script);
  bool script_finished() const { return script_next_ >= script_.events.size(); }

  // Reads this frame's input. Called by the read_input hook; a test without an engine may
  // call it directly with the frame's duration.
  void read_frame(float frame_seconds);

  InputSettings settings;
  VirtualAxis horizontal;
  VirtualAxis vertical;

  // Screen size in pixels: the device's live size when a Device is registered, else the
  // fixed size below (1024 x 768, or what set_screen_size gives); screen_size_source
  // overrides both.
  std::function<glm::ivec2()> screen_size_source;
  void set_screen_size(int width, int height) { fixed_screen_ = {width, height}; }
  glm::ivec2 screen_size() const;

 private:
  struct KeyState {
    bool held = false, pressed = false, released = false;
  };
  struct RawEvent {
    enum class Kind { touch_down, touch_move, touch_up, touch_cancel, key_down, key_up };
    Kind kind;
    int finger = 0;
    glm::vec2 position{0.0f};
    Key key = Key::unknown;
  };
  // Synthetic touches held by several sources at once: each slot of the pedal's binding
  // is one holder (bit 1 << slot).

  const KeyState& state(Key key) const { return keys_[static_cast<size_t>(key)]; }
  bool apply(const RawEvent& e, RingQueue<RawEvent>& pending);
  void on_key(Key key, bool down, RingQueue<RawEvent>& pending);
  void hold(int finger, unsigned holder, bool on, glm::vec2 point, RingQueue<RawEvent>& pending);
  void push_tap(int finger, glm::vec2 point, RingQueue<RawEvent>& pending);
  glm::vec2 point_on_screen(glm::vec2 fraction) const;
  void run_script();
  void update_tilt(float frame_seconds);
  void update_axes(float frame_seconds);
  void handle_gamepad_event(const SDL_Event& event);
  int finger_for_sdl(long long sdl_finger, bool create);
  void read_sensors();
  void close_devices();
  bool any_held(const BindingSlots& slots, int first, int end) const;

  Engine* engine_ = nullptr;
  std::shared_ptr<Input*> hook_target_;
  TouchTracker tracker_;
  RingQueue<RawEvent> queue_{64};
  RingQueue<RawEvent> pending_{64};            // read_frame's working lists
  std::vector<std::pair<int, int>> blocked_;
  std::vector<KeyState> keys_;
  KeyBindings bindings_;
  bool capturing_ = false;
  std::optional<Key> captured_;
  RumbleRequest last_rumble_;
  unsigned accelerator_holders_ = 0;
  unsigned brake_holders_ = 0;

  glm::vec3 acceleration_{0.0f, 0.0f, -1.0f};
  bool keyboard_tilting_ = false;
  bool stick_tilting_ = false;
  float tilt_intent_ = 0.0f;
  glm::vec2 stick_{0.0f};
  float left_trigger_ = 0.0f;
  float right_trigger_ = 0.0f;

  bool has_mouse_position_ = false;
  glm::vec2 mouse_position_{0.0f};
  glm::vec2 wheel_{0.0f};
  glm::vec2 wheel_pending_{0.0f};

  InputScript script_;
  size_t script_next_ = 0;
  double script_start_ = 0.0;
  bool script_started_ = false;
  double clock_ = 0.0;  // unscaled seconds, from the engine's clock when attached

  std::vector<std::pair<long long, int>> sdl_fingers_;
  std::vector<void*> gamepads_;
  bool gamepad_subsystem_ = false;
  mutable std::vector<std::string> unknown_axes_logged_;

  void* accelerometer_ = nullptr;  // the device's sensor, where there is one
  bool simulated_sensor_ = false;
  accelerometer::State simulated_sensor_state_ = accelerometer::State::missing;
  bool accelerometer_tried_ = false;
  glm::ivec2 fixed_screen_{1024, 768};
};

}  // namespace engine
