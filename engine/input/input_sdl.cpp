// The SDL side of the input service: mouse, touchscreen, keyboard, gamepad and window
// focus events, turned into the injection calls every other source uses.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/accelerometer.h"
#include "engine/input/input.h"

namespace engine {
namespace {

// Letters, digits and F1 to F12 are unbroken runs in both SDL's codes and Key, so an offset from
// the first of a run finds the match: SDLK_c is 2 past SDLK_a and lands on Key::c. Inserting a
// member inside one of those runs in Key would shift the keys after it. A code without a match
// gives Key::unknown, which handle_event drops.
Key key_from_sdl(SDL_Keycode code) {
  if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::a) + (code - SDLK_a));
  if (code >= SDLK_0 && code <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::num0) + (code - SDLK_0));
  if (code >= SDLK_F1 && code <= SDLK_F12)
    return static_cast<Key>(static_cast<int>(Key::f1) + (code - SDLK_F1));
  switch (code) {
    case SDLK_UP: return Key::up;
    case SDLK_DOWN: return Key::down;
    case SDLK_LEFT: return Key::left;
    case SDLK_RIGHT: return Key::right;
    case SDLK_ESCAPE: return Key::escape;
    case SDLK_AC_BACK: return Key::escape;  // Android's back button
    case SDLK_SPACE: return Key::space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::enter;
    case SDLK_BACKSPACE: return Key::backspace;
    case SDLK_TAB: return Key::tab;
    case SDLK_LSHIFT: return Key::left_shift;
    case SDLK_RSHIFT: return Key::right_shift;
    case SDLK_LCTRL: return Key::left_control;
    case SDLK_RCTRL: return Key::right_control;
    case SDLK_LALT: return Key::left_alt;
    case SDLK_RALT: return Key::right_alt;
    default: return Key::unknown;
  }
}

// A button without a case gives Key::unknown, and handle_gamepad_event then ignores both its press
// and its release.
Key key_from_gamepad_button(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return Key::gamepad_a;
    case SDL_CONTROLLER_BUTTON_B: return Key::gamepad_b;
    case SDL_CONTROLLER_BUTTON_X: return Key::gamepad_x;
    case SDL_CONTROLLER_BUTTON_Y: return Key::gamepad_y;
    case SDL_CONTROLLER_BUTTON_START: return Key::gamepad_start;
    case SDL_CONTROLLER_BUTTON_BACK: return Key::gamepad_back;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::gamepad_left_shoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::gamepad_right_shoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::gamepad_dpad_up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::gamepad_dpad_down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::gamepad_dpad_left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::gamepad_dpad_right;
    default: return Key::unknown;
  }
}

}  // namespace

// SDL finger ids are large and arbitrary; the game sees small ids, the lowest free one
// from 1 (0 is the mouse).
int Input::finger_for_sdl(long long sdl_finger, bool create) {
  for (auto& [sdl, ours] : sdl_fingers_)
    if (sdl == sdl_finger) return ours;
  // Motions and lifts come with create false, so a finger that has no entry, for example after a
  // focus loss cleared the list, is ignored instead of starting halfway through its slide.
  if (!create) return -1;
  // Counts up until no entry uses the id: with 1 and 3 taken, the new finger gets 2. An id is free
  // again once its entry is erased.
  int id = 1;
  while (std::any_of(sdl_fingers_.begin(), sdl_fingers_.end(),
                     [id](const auto& f) { return f.second == id; }))
    ++id;
  sdl_fingers_.emplace_back(sdl_finger, id);
  return id;
}

void Input::handle_event(const SDL_Event& event) {
  // Gamepads need SDL's controller subsystem; open it once a real window exists (tests
  // that feed events by hand have none and need no devices).
  if (!gamepad_subsystem_ && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    // Set before the attempt, so a failure is logged once and not tried again on each event.
    gamepad_subsystem_ = true;
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 &&
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      Log::warn("input", std::string("no gamepad support: ") + SDL_GetError());
  }

  // Mouse positions are in window points, y downward; the game wants pixels, y upward.
  auto mouse_point = [this](Uint32 window_id, int x, int y) {
    // Without a window (id 0, or an id SDL does not know) the scale stays 1 and the height comes
    // from screen_size(), so the event's coordinates are taken as pixels.
    glm::vec2 scale{1.0f};
    float height = static_cast<float>(screen_size().y);
    if (SDL_Window* window = window_id ? SDL_GetWindowFromID(window_id) : nullptr) {
      int ww = 0, wh = 0, dw = 0, dh = 0;
      SDL_GetWindowSize(window, &ww, &wh);
      SDL_GL_GetDrawableSize(window, &dw, &dh);
      // No usable drawable size: take points and pixels as equal, which makes the scale 1.
      if (dw <= 0 || dh <= 0) dw = ww, dh = wh;
      if (ww > 0 && wh > 0) {
        // On a high-density display the two sizes differ: an 800x600 window with a 1600x1200
        // drawable has scale 2, so a click at y 100 becomes 1200 - 200 = 1000 pixels from the
        // bottom.
        scale = {static_cast<float>(dw) / static_cast<float>(ww),
                 static_cast<float>(dh) / static_cast<float>(wh)};
        height = static_cast<float>(dh);
      }
    }
    return glm::vec2{static_cast<float>(x) * scale.x, height - static_cast<float>(y) * scale.y};
  };
  // SDL gives finger positions as fractions of the window from its top-left corner, so y is
  // flipped before scaling: 0.25 on a screen 1000 pixels high becomes 750.
  auto finger_point = [this](float x, float y) {
    glm::ivec2 s = screen_size();
    return glm::vec2{x * static_cast<float>(s.x), (1.0f - y) * static_cast<float>(s.y)};
  };

  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) break;  // a finger already counted
      glm::vec2 p = mouse_point(event.button.windowID, event.button.x, event.button.y);
      set_mouse_position(p);
      // Any button updates the mouse position, but only the left one acts as a finger.
      if (event.button.button != SDL_BUTTON_LEFT) break;
      if (event.type == SDL_MOUSEBUTTONDOWN) touch_down(mouse_finger, p);
      else touch_up(mouse_finger);
      break;
    }
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      glm::vec2 p = mouse_point(event.motion.windowID, event.motion.x, event.motion.y);
      set_mouse_position(p);
      // Without the left button held the motion is plain hovering and must not move a touch.
      if (event.motion.state & SDL_BUTTON_LMASK) touch_move(mouse_finger, p);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      // With reversed ("natural") scrolling SDL negates the amounts and says so here; negating
      // them again gives the same sign on every setup.
      float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      scroll_wheel({flip * static_cast<float>(event.wheel.x),
                    flip * static_cast<float>(event.wheel.y)});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // made up from the mouse
      glm::vec2 p = finger_point(event.tfinger.x, event.tfinger.y);
      // Only a finger going down may claim a new id.
      int id = finger_for_sdl(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
      if (id < 0) break;
      if (event.type == SDL_FINGERDOWN) {
        touch_down(id, p);
      } else if (event.type == SDL_FINGERMOTION) {
        touch_move(id, p);
      } else {
        // The lift brings its own position, which can differ from the last motion's, so it is
        // passed on while the finger still counts as down.
        touch_move(id, p);
        touch_up(id);
        // Erased last, since the calls above need the id; from here on the next new finger may get
        // it.
        std::erase_if(sdl_fingers_, [&](const auto& f) { return f.first == event.tfinger.fingerId; });
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The system repeats the key-down event while a key is held; only the first press counts.
      if (event.key.repeat) break;
      Key key = key_from_sdl(event.key.keysym.sym);
      if (key == Key::unknown) break;
      if (event.type == SDL_KEYDOWN) key_down(key);
      else key_up(key);
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Releases that happen while another window has the focus may not arrive here, so keys and
        // touches still held would otherwise stay down.
        release_all();
        // Later motions or lifts of these fingers find no entry and are dropped until the finger
        // goes down anew.
        sdl_fingers_.clear();
      } else if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
        has_mouse_position_ = false;
      }
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      handle_gamepad_event(event);
      break;
    default:
      break;
  }
}

void Input::handle_gamepad_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // In this event `which` is a device index, as the open call expects. In the removal event it
      // is an instance id, so that case compares it with the id of each open pad's joystick.
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
        gamepads_.push_back(pad);
        Log::info("input", std::string("gamepad: ") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // The test also closes the matching pad, just before its pointer leaves the list.
      std::erase_if(gamepads_, [&](void* p) {
        auto* pad = static_cast<SDL_GameController*>(p);
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != event.cdevice.which)
          return false;
        SDL_GameControllerClose(pad);
        return true;
      });
      if (gamepads_.empty()) {
        // A pad that is gone sends no centring motion, so the stick would keep its last
        // deflection.
        stick_ = {};
        for (Key k : {Key::gamepad_left_trigger, Key::gamepad_right_trigger}) key_up(k);
      }
      break;
    case SDL_CONTROLLERAXISMOTION: {
      // The raw range is -32768 to 32767, so the lowest value would give slightly less than -1
      // without the limit.
      float v = std::max(-1.0f, static_cast<float>(event.caxis.value) / 32767.0f);
      switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: stick_.x = v; break;
        case SDL_CONTROLLER_AXIS_LEFTY: stick_.y = v; break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
          bool left = event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
          float& trigger = left ? left_trigger_ : right_trigger_;
          // `trigger` refers to the stored value, so the old state must be read before the
          // assignment. Only a crossing sends a key event: with a threshold of 0.3, going from
          // 0.25 to 0.4 presses the key, and going on to 0.6 sends nothing.
          bool was = trigger > settings.trigger_threshold;
          trigger = v;
          bool now = trigger > settings.trigger_threshold;
          Key key = left ? Key::gamepad_left_trigger : Key::gamepad_right_trigger;
          if (now != was) now ? key_down(key) : key_up(key);
          break;
        }
        default: break;
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Key key = key_from_gamepad_button(event.cbutton.button);
      if (key == Key::unknown) break;
      event.type == SDL_CONTROLLERBUTTONDOWN ? key_down(key) : key_up(key);
      break;
    }
    default: break;
  }
}

// Opens the accelerometer on the first call only; if that gives nothing, it is not tried again
// until close_devices() resets the flag. When no reading comes, acceleration_ keeps its previous
// value.
void Input::read_sensors() {
  if (!accelerometer_tried_) {
    accelerometer_tried_ = true;
    accelerometer_ = accelerometer::open();
  }
  glm::vec3 reading;
  if (accelerometer_ && accelerometer::read(accelerometer_, reading)) acceleration_ = reading;
}

void Input::close_devices() {
  for (void* p : gamepads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(p));
  // With the list empty, a removal event that comes later finds no pad to close a second time.
  gamepads_.clear();
  accelerometer::close(accelerometer_);
  accelerometer_ = nullptr;
  accelerometer_tried_ = false;
}

}  // namespace engine
