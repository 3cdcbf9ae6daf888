/*
 * Keeps one static input state, written by drivers and read by the game. Key and mouse button
 * writes go to the device array; Latch moves now to prev and device to now, and the key queries
 * compare those two to find edges. Fingers stay listed across frames, and Latch rebuilds from them
 * the touches that the game reads. Acceleration and mouse position bypass the latch, so a new
 * value is visible at once.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/math/Mathf.h"

namespace eng {
namespace {

constexpr int kKeys = static_cast<int>(KeyCode::Count);

struct Finger {
  int id;
  Vector2 position;
  Vector2 latchedPosition;
  bool seen = false;      // latched at least once
  bool released = false;  // lifted; reported as Ended at the next latch
  bool drop = false;      // Ended was reported
};

struct AxisState {
  float value = 0;
};

struct InputState {
  std::array<bool, kKeys> device{};
  std::array<bool, kKeys> now{};
  std::array<bool, kKeys> prev{};
  std::vector<Finger> fingers;
  std::vector<Touch> touches;
  Vector3 acceleration{0, 0, -1};
  Vector2 mouse;
  AxisState horizontal, vertical;
};

InputState& st() {
  static InputState s;
  return s;
}

// The clamp keeps every lookup inside the arrays: a negative code lands on None and one past the
// end on Mouse2.
int idx(KeyCode k) { return std::clamp(static_cast<int>(k), 0, kKeys - 1); }

// Works on the latched keys. Taking the max lets Right and D held together count as 1, not 2,
// while Right with Left gives 1 - 1 = 0.
float rawAxis(std::string_view axis) {
  auto& s = st();
  auto on = [&](KeyCode k) { return s.now[idx(k)] ? 1.0f : 0.0f; };
  if (axis == "Horizontal")
    return Mathf::Clamp(std::max(on(KeyCode::RightArrow), on(KeyCode::D)) - std::max(on(KeyCode::LeftArrow), on(KeyCode::A)), -1.0f, 1.0f);
  if (axis == "Vertical")
    return Mathf::Clamp(std::max(on(KeyCode::UpArrow), on(KeyCode::W)) - std::max(on(KeyCode::DownArrow), on(KeyCode::S)), -1.0f, 1.0f);
  return 0.0f;
}

// Moves the value by at most 3 * dt, so a full press takes a third of a second. With dt = 0.1, a
// value of 0.6 and raw -1, the snap first sets 0 and the step then gives -0.3.
void smooth(AxisState& a, float raw, float dt) {
  constexpr float kSensitivity = 3.0f, kGravity = 3.0f;
  if (raw != 0 && a.value != 0 && Mathf::Sign(raw) != Mathf::Sign(a.value)) a.value = 0;  // snap
  if (raw != 0)
    a.value = Mathf::MoveTowards(a.value, raw, kSensitivity * dt);
  else
    a.value = Mathf::MoveTowards(a.value, 0, kGravity * dt);
}

}  // namespace

bool Input::multiTouchEnabled = true;

bool Input::GetKey(KeyCode k) { return st().now[idx(k)]; }
bool Input::GetKeyDown(KeyCode k) { return st().now[idx(k)] && !st().prev[idx(k)]; }
bool Input::GetKeyUp(KeyCode k) { return !st().now[idx(k)] && st().prev[idx(k)]; }

bool Input::anyKey() {
  const auto& s = st();
  // Starts at 1 to leave out None, the slot that negative codes are clamped to.
  for (int k = 1; k < kKeys; ++k)
    if (s.now[k]) return true;
  return false;
}

bool Input::anyKeyDown() {
  const auto& s = st();
  for (int k = 1; k < kKeys; ++k)
    if (s.now[k] && !s.prev[k]) return true;
  return false;
}

float Input::GetAxis(std::string_view axis) {
  if (axis == "Horizontal") return st().horizontal.value;
  if (axis == "Vertical") return st().vertical.value;
  Debug::LogError("Input axis " + std::string(axis) + " is not set up.");
  return 0;
}

float Input::GetAxisRaw(std::string_view axis) {
  if (axis != "Horizontal" && axis != "Vertical") {
    Debug::LogError("Input axis " + std::string(axis) + " is not set up.");
    return 0;
  }
  return rawAxis(axis);
}

int Input::touchCount() { return static_cast<int>(st().touches.size()); }

Touch Input::GetTouch(int index) {
  if (index < 0 || index >= touchCount()) {
    Debug::LogError("Index out of bounds for GetTouch: " + std::to_string(index));
    return {};
  }
  return st().touches[index];
}

const std::vector<Touch>& Input::touches() { return st().touches; }
Vector3 Input::acceleration() { return st().acceleration; }

// Any button number other than 1 or 2 counts as the first button.
static KeyCode mouseKey(int button) {
  return button == 1 ? KeyCode::Mouse1 : button == 2 ? KeyCode::Mouse2 : KeyCode::Mouse0;
}
bool Input::GetMouseButton(int b) { return GetKey(mouseKey(b)); }
bool Input::GetMouseButtonDown(int b) { return GetKeyDown(mouseKey(b)); }
bool Input::GetMouseButtonUp(int b) { return GetKeyUp(mouseKey(b)); }
Vector3 Input::mousePosition() { return {st().mouse.x, st().mouse.y, 0}; }

void Input::SetKey(KeyCode k, bool down) { st().device[idx(k)] = down; }

// A second press of a finger that is still down only moves it. If the earlier touch was released
// but not yet reported as Ended, a separate entry is added, so both touches get their full run of
// phases.
void Input::PressTouch(int fingerId, Vector2 position) {
  for (auto& f : st().fingers)
    if (f.id == fingerId && !f.released) {
      f.position = position;
      return;
    }
  st().fingers.push_back({fingerId, position, position});
}

void Input::MoveTouch(int fingerId, Vector2 position) {
  for (auto& f : st().fingers)
    if (f.id == fingerId && !f.released) f.position = position;
}

// Only marks the finger; the entry must survive until Latch has reported the end.
void Input::ReleaseTouch(int fingerId) {
  for (auto& f : st().fingers)
    if (f.id == fingerId) f.released = true;
}

void Input::SetAcceleration(const Vector3& a) { st().acceleration = a; }
void Input::SetMousePosition(Vector2 p) { st().mouse = p; }
void Input::SetMouseButton(int button, bool down) { SetKey(mouseKey(button), down); }

void Input::Reset() {
  st() = InputState{};
  multiTouchEnabled = true;
}

void Input::Latch(float dt) {
  auto& s = st();
  // The order matters: prev has to take the old now before device overwrites it, and the axes
  // below read the new now.
  s.prev = s.now;
  s.now = s.device;
  smooth(s.horizontal, rawAxis("Horizontal"), dt);
  smooth(s.vertical, rawAxis("Vertical"), dt);

  s.touches.clear();
  for (auto& f : s.fingers) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    // Measured from the last latch, so several moves within one frame add up to a single delta.
    t.deltaPosition = f.position - f.latchedPosition;
    t.deltaTime = dt;
    if (!f.seen) {
      t.phase = TouchPhase::Began;
      t.deltaPosition = {};
      f.seen = true;  // a tap shorter than a frame still begins, then ends on the next latch
    } else if (f.released) {
      t.phase = TouchPhase::Ended;
      f.drop = true;
    } else {
      t.phase = t.deltaPosition.sqrMagnitude() > 0 ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    f.latchedPosition = f.position;
    s.touches.push_back(t);
  }
  // Removal waits until the loop is done, because erasing inside it would invalidate the
  // iteration. The Ended touch stays readable in touches until the next latch.
  std::erase_if(s.fingers, [](const Finger& f) { return f.drop; });
}

}  // namespace eng
