#pragma once
// Turns the window's events into the engine's input. The left mouse button is the first
// finger (the game was made for touch screens), other buttons are mouse buttons, and touch
// screen fingers are further fingers. The driving keys press the touch controls' buttons by
// name when the scene has them, so a person plays through the same controls a phone player
// does: arrows for gas, brake, left and right, space for the handbrake; without such a button
// the key reaches the game as a key. Escape is the back key.
#include <SDL.h>

#include <map>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Ref.h"

namespace eng {

class WindowInput {
 public:
  // The picture's size in pixels and how many pixels a window coordinate is.
  void SetScreen(int width, int height, float pixelsPerPointX = 1, float pixelsPerPointY = 1);
  // False for a request to close the window.
  bool Handle(const SDL_Event& e);
  // Lets go of every key, button and finger (focus lost, window closing).
  void ReleaseAll();

  struct Binding {
    const char* button;  // the touch control pressed, or null
    KeyCode key;
  };
  // The binding of an SDL key; KeyCode::None for keys the game does not know.
  static Binding Bind(SDL_Keycode key);

 private:
  struct Held {
    Ref<GameObject> pressed;  // the button object told "OnPress"
    KeyCode key = KeyCode::None;  // or the key set down
  };
  Vector2 Pixels(float x, float y) const;
  void KeyDown(SDL_Keycode k);
  void KeyUp(SDL_Keycode k);

  int width_ = 1, height_ = 1;
  float sx_ = 1, sy_ = 1;
  std::map<SDL_Keycode, Held> held_;
  std::map<SDL_FingerID, int> fingers_;
  int nextFinger_ = 1;
  bool mouseTouch_ = false;
  bool mouseButtons_[3] = {false, false, false};
};

}  // namespace eng
