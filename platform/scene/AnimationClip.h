#pragma once
// Animation clips: a length, a wrap mode, events that call methods by name at set times, and
// curves that drive properties of the animated object or of its children.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/AnimationCurve.h"

namespace eng {

class GameObject;

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct AnimationEvent {
  float time = 0;
  std::string functionName;  // sent to the animated object (a registered method)
  std::any parameter;
};

class AnimationClip {
 public:
  using Apply = std::function<void(GameObject& target, float value)>;

  std::string name;
  WrapMode wrapMode = WrapMode::Once;
  bool legacy = false;
  float frameRate = 60.0f;

  // Seconds; the last key of its curves unless set.
  float length() const;
  void setLength(float seconds);
  bool isLooping() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }

  // A curve on a transform or activation property of the object at `path` below the animated
  // one ("" is the animated object itself). Properties: "localPosition.x|y|z",
  // "localScale.x|y|z", "localEulerAngles.x|y|z", "active" (above 0.5 is on). Unknown names
  // are refused with an error line.
  bool SetCurve(std::string path, std::string_view property, AnimationCurve curve);
  // A curve on anything else: `apply` receives the object at `path` and the curve's value.
  void SetCurve(std::string path, std::string property, AnimationCurve curve, Apply apply);
  void ClearCurves() { curves_.clear(); }
  bool empty() const { return curves_.empty(); }

  void AddEvent(AnimationEvent e);
  const std::vector<AnimationEvent>& events() const { return events_; }

  // Applies every curve at `time` seconds to the hierarchy under `root`. A path that names no
  // object is skipped, with one error line per clip and path.
  void SampleAnimation(GameObject& root, float time) const;

 private:
  struct Binding {
    std::string path;
    std::string property;
    AnimationCurve curve;
    Apply apply;
  };
  std::vector<Binding> curves_;
  std::vector<AnimationEvent> events_;
  float length_ = -1;
  mutable std::vector<std::string> reportedPaths_;
};

// Sends the events of `clip` whose time lies in (from, to] to `target` (to < from: none).
void FireAnimationEvents(const AnimationClip& clip, GameObject& target, float from, float to);

}  // namespace eng
