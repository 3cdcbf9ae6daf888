#pragma once
// Input as the game reads it: touches, tilt, keys (the back key is Escape), the mouse, and
// the virtual axes "Horizontal" and "Vertical". Drivers (the window, tests, the autopilot)
// write the device side at any time; the frame loop latches it once per frame, which is when
// key-down/up edges and touch phases are decided.
#include <string_view>
#include <vector>

#include "platform/math/Vector.h"

namespace eng {

enum class KeyCode {
  None, Escape, Space, Return, Backspace, Tab, LeftShift, RightShift, LeftControl, RightControl,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Mouse0, Mouse1, Mouse2,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  float deltaTime = 0;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  // Any key or mouse button held / gone down this frame.
  static bool anyKey();
  static bool anyKeyDown();
  // Smoothed (sensitivity 3, gravity 3, snapping on reversal) and raw axis values in -1..1.
  static float GetAxis(std::string_view axis);
  static float GetAxisRaw(std::string_view axis);

  static int touchCount();
  static Touch GetTouch(int index);  // out of range: an error line and a default touch
  static const std::vector<Touch>& touches();
  static Vector3 acceleration();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();
  static bool multiTouchEnabled;

  // Device side.
  static void SetKey(KeyCode k, bool down);
  static void PressTouch(int fingerId, Vector2 position);
  static void MoveTouch(int fingerId, Vector2 position);
  static void ReleaseTouch(int fingerId);
  static void SetAcceleration(const Vector3& a);
  static void SetMousePosition(Vector2 p);
  static void SetMouseButton(int button, bool down);

  // Frame loop side.
  static void Reset();
  static void Latch(float unscaledDeltaTime);
};

}  // namespace eng
