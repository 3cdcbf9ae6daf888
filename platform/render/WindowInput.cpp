/*
 * Turns SDL events into the engine's touches, mouse buttons, keys and on-screen button presses.
 * Handle sorts the events; SetScreen must have supplied the current size and scale for positions
 * to come out right. What is held down is remembered, so each press gets one matching release,
 * even when ReleaseAll has to make it.
 */
#include "platform/render/WindowInput.h"

#include "platform/ui/input/UICamera.h"

namespace eng {

namespace {
// The left mouse button acts as this finger; when the last real finger lifts, their numbering
// restarts at 1, clear of it.
constexpr int kMouseFinger = 0;
}

void WindowInput::SetScreen(int width, int height, float pixelsPerPointX, float pixelsPerPointY) {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  sx_ = pixelsPerPointX > 0 ? pixelsPerPointX : 1;
  sy_ = pixelsPerPointY > 0 ? pixelsPerPointY : 1;
}

Vector2 WindowInput::Pixels(float x, float y) const {
  // Window rows count down from the top; the engine's screen counts up from the bottom.
  return {x * sx_, static_cast<float>(height_) - y * sy_};
}

// A binding may name a game object to press as well as a key; KeyCode::None marks a key the game
// doesn't use.
WindowInput::Binding WindowInput::Bind(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP: return {"GasButton", KeyCode::UpArrow};
    case SDLK_DOWN: return {"BrakeButton", KeyCode::DownArrow};
    case SDLK_LEFT: return {"LeftButton", KeyCode::LeftArrow};
    case SDLK_RIGHT: return {"RightButton", KeyCode::RightArrow};
    case SDLK_SPACE: return {"HandbrakeButton", KeyCode::Space};
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return {nullptr, KeyCode::Escape};
    case SDLK_RETURN: return {nullptr, KeyCode::Return};
    case SDLK_BACKSPACE: return {nullptr, KeyCode::Backspace};
    case SDLK_TAB: return {nullptr, KeyCode::Tab};
    case SDLK_LSHIFT: return {nullptr, KeyCode::LeftShift};
    case SDLK_RSHIFT: return {nullptr, KeyCode::RightShift};
    case SDLK_LCTRL: return {nullptr, KeyCode::LeftControl};
    case SDLK_RCTRL: return {nullptr, KeyCode::RightControl};
    default: break;
  }
  // Relies on the letters being consecutive in both enums: SDLK_c is 2 past SDLK_a and gives
  // KeyCode::A + 2.
  if (key >= SDLK_a && key <= SDLK_z)
    return {nullptr, static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a))};
  if (key >= SDLK_0 && key <= SDLK_9)
    return {nullptr, static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0))};
  return {nullptr, KeyCode::None};
}

void WindowInput::KeyDown(SDL_Keycode k) {
  if (held_.count(k)) return;
  Binding b = Bind(k);
  if (b.key == KeyCode::None) return;
  Held h;
  // The on-screen button takes precedence. Only if no such object is found does the press go in as
  // a plain key, so one press doesn't act twice.
  if (b.button)
    if (GameObject* go = GameObject::Find(b.button)) {
      h.pressed = go;
      UICamera::Notify(go, "OnPress", true);
    }
  if (!h.pressed) {
    h.key = b.key;
    Input::SetKey(b.key, true);
  }
  held_[k] = h;
}

void WindowInput::KeyUp(SDL_Keycode k) {
  auto it = held_.find(k);
  if (it == held_.end()) return;
  // Works from the record made at the press, not from a new lookup, so the release goes where the
  // press went even if the scene has changed. It is copied because erase ends the iterator.
  Held h = it->second;
  held_.erase(it);
  if (GameObject* go = h.pressed.get()) UICamera::Notify(go, "OnPress", false);
  if (h.key != KeyCode::None) Input::SetKey(h.key, false);
}

void WindowInput::ReleaseAll() {
  while (!held_.empty()) KeyUp(held_.begin()->first);
  for (auto& [id, finger] : fingers_) Input::ReleaseTouch(finger);
  fingers_.clear();
  if (mouseTouch_) Input::ReleaseTouch(kMouseFinger);
  mouseTouch_ = false;
  for (int b = 0; b < 3; ++b)
    if (mouseButtons_[b]) {
      Input::SetMouseButton(b, false);
      mouseButtons_[b] = false;
    }
}

bool WindowInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
      // Key and button releases may go to another window from here on, which would leave them
      // stuck down.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
      return true;
    case SDL_KEYDOWN:
      // Auto-repeat sends more key-downs while a key is held; only the first is a press.
      if (!e.key.repeat) KeyDown(e.key.keysym.sym);
      return true;
    case SDL_KEYUP: KeyUp(e.key.keysym.sym); return true;
    case SDL_MOUSEMOTION: {
      // SDL also reports touches as mouse events; taking both would press twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // a finger, handled as one
      Vector2 p = Pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      Input::SetMousePosition(p);
      if (mouseTouch_) Input::MoveTouch(kMouseFinger, p);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      Vector2 p = Pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      Input::SetMousePosition(p);
      if (e.button.button == SDL_BUTTON_LEFT) {
        if (down && !mouseTouch_) {
          Input::PressTouch(kMouseFinger, p);
          mouseTouch_ = true;
        } else if (!down && mouseTouch_) {
          // Moves to the final position first, so the touch ends where the button was let go.
          Input::MoveTouch(kMouseFinger, p);
          Input::ReleaseTouch(kMouseFinger);
          mouseTouch_ = false;
        }
      } else {
        // Right is 1 and middle is 2; other buttons give -1 and are ignored. The comparison drops
        // repeated states.
        int b = e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        if (b > 0 && mouseButtons_[b] != down) {
          mouseButtons_[b] = down;
          Input::SetMouseButton(b, down);
        }
      }
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are fractions of the window from the top left: (0.25, 0.25) on 1280 x 720
      // becomes (320, 540).
      Vector2 p{e.tfinger.x * static_cast<float>(width_), (1 - e.tfinger.y) * static_cast<float>(height_)};
      auto it = fingers_.find(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        if (it != fingers_.end()) return true;
        // SDL's finger ids can be any number, so each finger gets a small one of its own for as
        // long as it is down.
        int id = nextFinger_++;
        fingers_[e.tfinger.fingerId] = id;
        Input::PressTouch(id, p);
      } else if (it != fingers_.end()) {
        Input::MoveTouch(it->second, p);
        if (e.type == SDL_FINGERUP) {
          Input::ReleaseTouch(it->second);
          fingers_.erase(it);
          if (fingers_.empty()) nextFinger_ = 1;
        }
      }
      return true;
    }
    default: return true;
  }
}

}  // namespace eng
