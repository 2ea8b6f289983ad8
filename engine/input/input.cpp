#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/device.h"

namespace engine {

Input::Input() : keys_(static_cast<size_t>(key_count)) {}

Input::~Input() {
  detach();
  close_devices();
}

void Input::attach(Engine& engine) {
  if (engine_) detach();
  engine_ = &engine;
  engine.services.put<Input>(this);
  // The hook reaches this object through a shared slot that detach empties, so a hook
  // left in the engine's list after detach does nothing.
  hook_target_ = std::make_shared<Input*>(this);
  engine.hooks.read_input.push_back([target = hook_target_] {
    if (Input* self = *target) self->read_frame(self->engine_->clock.unscaled_delta_time());
  });
}

void Input::detach() {
  if (!engine_) return;
  if (engine_->services.get<Input>() == this) engine_->services.remove<Input>();
  *hook_target_ = nullptr;
  hook_target_.reset();
  engine_ = nullptr;
}

glm::ivec2 Input::screen_size() const {
  if (screen_size_source) return screen_size_source();
  if (Device* device = engine_ ? engine_->services.get<Device>() : nullptr)
    return {device->screen_width(), device->screen_height()};
  return fixed_screen_;
}

glm::vec2 Input::point_on_screen(glm::vec2 fraction) const {
  glm::ivec2 s = screen_size();
  return {fraction.x * static_cast<float>(s.x), fraction.y * static_cast<float>(s.y)};
}

// --- injection ---

void Input::touch_down(int finger, glm::vec2 position) {
  queue_.push_back({RawEvent::Kind::touch_down, finger, position});
}
void Input::touch_move(int finger, glm::vec2 position) {
  queue_.push_back({RawEvent::Kind::touch_move, finger, position});
}
void Input::touch_up(int finger) { queue_.push_back({RawEvent::Kind::touch_up, finger}); }
void Input::touch_cancel(int finger) { queue_.push_back({RawEvent::Kind::touch_cancel, finger}); }
void Input::tap(int finger, glm::vec2 position) {
  touch_down(finger, position);
  touch_up(finger);
}
void Input::key_down(Key key) {
  queue_.push_back({RawEvent::Kind::key_down, 0, {}, key});
}
void Input::key_up(Key key) { queue_.push_back({RawEvent::Kind::key_up, 0, {}, key}); }

void Input::set_acceleration(glm::vec3 acceleration) {
  acceleration_ = acceleration;
  keyboard_tilting_ = false;  // the new reading stands until a key or the stick tilts again
  stick_tilting_ = false;
  tilt_intent_ = 0.0f;
}

Input::TiltSource Input::tilt_source() const {
  if (keyboard_tilting_) return TiltSource::keys;
  if (stick_tilting_) return TiltSource::stick;
  return TiltSource::device;
}

void Input::scroll_wheel(glm::vec2 notches) { wheel_pending_ += notches; }

void Input::set_mouse_position(glm::vec2 position) {
  has_mouse_position_ = true;
  mouse_position_ = position;
}

void Input::release_all() {
  for (int k = 1; k < key_count; ++k)
    if (keys_[static_cast<size_t>(k)].held) key_up(static_cast<Key>(k));
  // Keys queued to go down but not yet applied go up after them.
  for (size_t i = 0, n = queue_.size(); i < n; ++i)
    if (queue_[i].kind == RawEvent::Kind::key_down) key_up(queue_[i].key);
  for (int finger : tracker_.down_fingers())
    if (finger < accelerator_finger) touch_cancel(finger);
  stick_ = {};
  left_trigger_ = right_trigger_ = 0.0f;
}

// --- the frame ---

void Input::read_frame(float frame_seconds) {
  clock_ = engine_ ? engine_->clock.real_time() : clock_ + frame_seconds;
  tracker_.begin_frame();
  for (auto& k : keys_) k.pressed = k.released = false;
  wheel_ = wheel_pending_;
  wheel_pending_ = {};

  run_script();
  read_sensors();

  // Apply the queued events in order. An event that cannot happen in this frame (a second
  // phase for the same finger or key) waits for the next one, and so does everything
  // after it on the same finger or key, so their order is kept.
  // Both lists are members, so a frame reuses their memory instead of making new lists.
  RingQueue<RawEvent>& pending = pending_;
  pending.swap(queue_);
  std::vector<std::pair<int, int>>& blocked = blocked_;  // (0, finger) or (1, key)
  blocked.clear();
  while (!pending.empty()) {
    RawEvent e = pending.front();
    pending.pop_front();
    bool is_key = e.kind == RawEvent::Kind::key_down || e.kind == RawEvent::Kind::key_up;
    std::pair<int, int> channel{is_key ? 1 : 0, is_key ? static_cast<int>(e.key) : e.finger};
    if (std::find(blocked.begin(), blocked.end(), channel) != blocked.end() ||
        !apply(e, pending)) {
      blocked.push_back(channel);
      queue_.push_back(e);
    }
  }

  update_tilt(frame_seconds);
  update_axes(frame_seconds);
  tracker_.end_frame(frame_seconds);
}

bool Input::apply(const RawEvent& e, RingQueue<RawEvent>& pending) {
  using K = RawEvent::Kind;
  switch (e.kind) {
    case K::touch_down: return tracker_.apply(TouchTracker::Op::down, e.finger, e.position);
    case K::touch_move: return tracker_.apply(TouchTracker::Op::move, e.finger, e.position);
    case K::touch_up: return tracker_.apply(TouchTracker::Op::up, e.finger);
    case K::touch_cancel: return tracker_.apply(TouchTracker::Op::cancel, e.finger);
    case K::key_down:
    case K::key_up: {
      KeyState& k = keys_[static_cast<size_t>(e.key)];
      bool down = e.kind == K::key_down;
      if (down && capturing_ && !k.held && e.key != Key::unknown) {
        // Taken for the binding being chosen: it goes no further (its release, with the
        // key never down here, is a release without a press and does nothing).
        capturing_ = false;
        captured_ = e.key;
        return true;
      }
      if (down == k.held) return true;                  // a repeat, or up without down
      if (down ? k.released : k.pressed) return false;  // second change in one frame
      k.held = down;
      (down ? k.pressed : k.released) = true;
      on_key(e.key, down, pending);
      return true;
    }
  }
  return true;
}

// What the keys stand in for on a phone: the pedals and the camera tap, by the bindings.
void Input::on_key(Key key, bool down, RingQueue<RawEvent>& pending) {
  if (int slot = bindings_.slot_of(actions::accelerate, key); slot >= 0)
    hold(accelerator_finger, 1u << slot, down, settings.accelerator_point, pending);
  if (int slot = bindings_.slot_of(actions::brake, key); slot >= 0)
    hold(brake_finger, 1u << slot, down, settings.brake_point, pending);
  if (down && bindings_.binds(actions::camera, key))
    push_tap(camera_tap_finger, settings.camera_tap_point, pending);
  // The pause and the menu actions are the GUI's own keys (its focus, Back and pause):
  // they make no touch, so they can never land on whatever lies beneath.
}

// A pedal touch is down while any of its holders is; the first holder puts it down and
// the last one lifts it.
void Input::hold(int finger, unsigned holder, bool on, glm::vec2 point,
                 RingQueue<RawEvent>& pending) {
  unsigned& holders = finger == accelerator_finger ? accelerator_holders_ : brake_holders_;
  unsigned before = holders;
  holders = on ? holders | holder : holders & ~holder;
  if (before == 0 && holders != 0)
    pending.push_front({RawEvent::Kind::touch_down, finger, point_on_screen(point)});
  else if (before != 0 && holders == 0)
    pending.push_front({RawEvent::Kind::touch_up, finger});
}

void Input::push_tap(int finger, glm::vec2 point, RingQueue<RawEvent>& pending) {
  glm::vec2 p = point_on_screen(point);
  // Processed next: the down happens now, the up (refused in this frame) on the next.
  pending.push_front({RawEvent::Kind::touch_up, finger});
  pending.push_front({RawEvent::Kind::touch_down, finger, p});
}

void Input::update_tilt(float frame_seconds) {
  bool left = action_held(actions::steer_left);
  bool right = action_held(actions::steer_right);
  float target = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
  if (target != 0.0f) keyboard_tilting_ = true;

  float x = acceleration_.x;
  bool wrote = false;
  if (keyboard_tilting_) {
    float step = settings.tilt_rate * frame_seconds;
    x = std::abs(target - x) <= step ? target : x + std::copysign(step, target - x);
    if (target == 0.0f && x == 0.0f) keyboard_tilting_ = false;
    wrote = true;
  }
  // The stick is a hand on the wheel: where it points is the tilt.
  if (std::abs(stick_.x) > settings.stick_dead_zone) {
    stick_tilting_ = true;
    if (!keyboard_tilting_ || target == 0.0f) x = std::clamp(stick_.x, -1.0f, 1.0f);
    wrote = true;
  } else if (stick_tilting_) {
    stick_tilting_ = false;
    if (!keyboard_tilting_) x = 0.0f;
    wrote = true;
  }
  tilt_intent_ = target != 0.0f ? target : stick_tilting_ ? std::clamp(stick_.x, -1.0f, 1.0f) : 0.0f;
  if (wrote) {
    // A phone lying face up, turned about its long axis by the tilt.
    acceleration_ = {x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x))};
  }
}

void Input::update_axes(float frame_seconds) {
  float stick_y = -stick_.y;  // SDL's stick y grows downward
  horizontal.dead_zone = vertical.dead_zone = settings.stick_dead_zone;
  // The named axes: the keyboard keys of the steering and the pedals, and the d-pad.
  auto keys = [&](ActionId a) { return any_held(bindings_.slots(a), 0, keyboard_slots); };
  horizontal.update(keys(actions::steer_left) || key_held(Key::gamepad_dpad_left),
                    keys(actions::steer_right) || key_held(Key::gamepad_dpad_right), stick_.x, frame_seconds);
  vertical.update(keys(actions::brake) || key_held(Key::gamepad_dpad_down),
                  keys(actions::accelerate) || key_held(Key::gamepad_dpad_up), stick_y, frame_seconds);
}

bool Input::any_held(const BindingSlots& slots, int first, int end) const {
  for (int i = first; i < end; ++i)
    if (Key k = slots[static_cast<size_t>(i)]; k != Key::unknown && key_held(k)) return true;
  return false;
}

bool Input::action_held(ActionId action) const {
  return any_held(bindings_.slots(action), 0, binding_slots);
}

bool Input::action_pressed(ActionId action) const {
  for (Key k : bindings_.slots(action))
    if (k != Key::unknown && key_pressed(k)) return true;
  return false;
}

void Input::set_bindings(const KeyBindings& bindings) {
  bindings_ = bindings;
  // A pedal held by a key or a button lets go (a finger's touch is not the bindings').
  for (auto [finger, holders] : {std::pair{accelerator_finger, &accelerator_holders_},
                                 std::pair{brake_finger, &brake_holders_}}) {
    if (*holders == 0) continue;
    *holders = 0;
    touch_up(finger);
  }
}

void Input::capture_next_key() {
  capturing_ = true;
  captured_.reset();
}

std::optional<Key> Input::take_captured_key() {
  std::optional<Key> k = captured_;
  captured_.reset();
  return k;
}

void Input::rumble(const RumbleRequest& request) {
  last_rumble_ = request;
  if (rumble_output) rumble_output->play(request);
  else rumble_device::play(gamepads_, request);
}

float Input::axis(std::string_view name) const {
  if (name == "Horizontal") return horizontal.value();
  if (name == "Vertical") return vertical.value();
  if (std::find(unknown_axes_logged_.begin(), unknown_axes_logged_.end(), name) ==
      unknown_axes_logged_.end()) {
    unknown_axes_logged_.emplace_back(name);
    Log::warn("input", "no input axis named \"" + std::string(name) + "\"");
  }
  return 0.0f;
}

float Input::axis_raw(std::string_view name) const {
  if (name == "Horizontal") return horizontal.raw();
  if (name == "Vertical") return vertical.raw();
  return axis(name);
}

// --- scripts ---

void Input::play_script(InputScript script) {
  script_ = std::move(script);
  script_next_ = 0;
  script_started_ = false;
}

void Input::run_script() {
  if (script_finished()) return;
  if (!script_started_) {
    // Time 0 is the frame the script starts in.
    script_start_ = clock_;
    script_started_ = true;
  }
  double now = clock_ - script_start_ + 1e-6;
  glm::ivec2 s = screen_size();
  while (script_next_ < script_.events.size() && script_.events[script_next_].time <= now) {
    const ScriptEvent& e = script_.events[script_next_++];
    glm::vec2 p = e.point.to_pixels(s.x, s.y);
    using K = ScriptEvent::Kind;
    switch (e.kind) {
      case K::touch_down: touch_down(e.finger, p); break;
      case K::touch_move: touch_move(e.finger, p); break;
      case K::touch_up: touch_up(e.finger); break;
      case K::touch_cancel: touch_cancel(e.finger); break;
      case K::touch_tap: tap(e.finger, p); break;
      case K::key_down: key_down(e.key); break;
      case K::key_up: key_up(e.key); break;
      case K::key_tap:
        key_down(e.key);
        key_up(e.key);
        break;
      case K::accel: set_acceleration(e.acceleration); break;
      case K::quit:
        if (engine_) engine_->quit_requested = true;
        break;
      case K::wait_scene:
        if (!engine_ || engine_->scenes.current() != e.scene) {
          --script_next_;  // looked at again in the next frame
          return;
        }
        // The lines below count their time from this frame.
        script_start_ = clock_;
        now = 1e-6;
        break;
    }
  }
}

}  // namespace engine
