/*
 * Stores curves and timed events, and applies them to an object hierarchy at a given time.
 * SetCurve turns a property name into a setter once, so SampleAnimation just finds the target,
 * evaluates the curve and calls that setter. Sampling sends no events: a player calls
 * FireAnimationEvents separately with the stretch of time it has covered. That function relies on
 * AddEvent keeping the events sorted by time.
 */
#include "platform/scene/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace eng {

float AnimationClip::length() const {
  // A negative length_ means unset. The length is then the latest last key or event: curves ending
  // at 1.5 with an event at 2 give 2, and an empty clip gives 0.
  if (length_ >= 0) return length_;
  float end = 0;
  for (auto& b : curves_)
    if (!b.curve.keys().empty()) end = std::max(end, b.curve.keys().back().time);
  for (auto& e : events_) end = std::max(end, e.time);
  return end;
}

void AnimationClip::setLength(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) {
    Debug::LogError("AnimationClip '" + name + "': length must be a finite number of seconds, 0 or more");
    return;
  }
  length_ = seconds;
}

namespace {

AnimationClip::Apply TransformSetter(std::string_view property) {
  auto axisOf = [](std::string_view p, std::string_view prefix) -> int {
    // The size must be the prefix plus a dot and one letter: "localScale.y" has 10 + 2 characters
    // and yields axis 1, while another letter yields -1.
    if (p.size() != prefix.size() + 2 || p.substr(0, prefix.size()) != prefix || p[prefix.size()] != '.') return -1;
    char c = p.back();
    return c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : -1;
  };
  if (property == "active")
    return [](GameObject& go, float v) {
      bool on = v > 0.5f;
      // SetActive is called on a change only, not for every sample.
      if (go.activeSelf() != on) go.SetActive(on);
    };
  if (int a = axisOf(property, "localPosition"); a >= 0)
    return [a](GameObject& go, float v) {
      // Reads the whole vector and changes one axis, so separate x, y and z curves do not
      // overwrite each other.
      Vector3 p = go.transform()->localPosition();
      p[a] = v;
      go.transform()->setLocalPosition(p);
    };
  if (int a = axisOf(property, "localScale"); a >= 0)
    return [a](GameObject& go, float v) {
      Vector3 s = go.transform()->localScale();
      s[a] = v;
      go.transform()->setLocalScale(s);
    };
  if (int a = axisOf(property, "localEulerAngles"); a >= 0)
    return [a](GameObject& go, float v) {
      Vector3 e = go.transform()->localEulerAngles();
      e[a] = v;
      go.transform()->setLocalEulerAngles(e);
    };
  return nullptr;
}

}  // namespace

bool AnimationClip::SetCurve(std::string path, std::string_view property, AnimationCurve curve) {
  Apply apply = TransformSetter(property);
  if (!apply) {
    Debug::LogError("AnimationClip '" + name + "': unknown property '" + std::string(property) + "'");
    return false;
  }
  SetCurve(std::move(path), std::string(property), std::move(curve), std::move(apply));
  return true;
}

void AnimationClip::SetCurve(std::string path, std::string property, AnimationCurve curve, Apply apply) {
  // Path and property together identify a curve; a replaced curve keeps its place in the order of
  // application.
  for (auto& b : curves_)
    if (b.path == path && b.property == property) {
      b.curve = std::move(curve);
      b.apply = std::move(apply);
      return;
    }
  curves_.push_back({std::move(path), std::move(property), std::move(curve), std::move(apply)});
}

void AnimationClip::AddEvent(AnimationEvent e) {
  if (!std::isfinite(e.time)) {
    Debug::LogError("AnimationClip '" + name + "': event '" + e.functionName + "' refused: time is not finite");
    return;
  }
  // upper_bound puts an event after those of equal time, so they are sent in the order they were
  // added.
  auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                             [](float t, const AnimationEvent& x) { return t < x.time; });
  events_.insert(at, std::move(e));
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
  for (auto& b : curves_) {
    GameObject* target = &root;
    if (!b.path.empty()) {
      Transform* t = root.transform()->Find(b.path);
      if (!t) {
        // Sampling runs repeatedly, so a path already reported is skipped silently.
        if (std::find(reportedPaths_.begin(), reportedPaths_.end(), b.path) == reportedPaths_.end()) {
          reportedPaths_.push_back(b.path);
          Debug::LogError("AnimationClip '" + name + "': no object at '" + b.path + "' under '" + root.name() + "'");
        }
        continue;
      }
      target = t->gameObject();
    }
    if (b.apply) b.apply(*target, b.curve.Evaluate(time));
  }
}

void FireAnimationEvents(const AnimationClip& clip, GameObject& target, float from, float to) {
  // Written as a negation so that NaN bounds also send nothing.
  if (!(to > from)) return;
  Ref<GameObject> ref(&target);
  const std::vector<AnimationEvent> events = clip.events();  // a receiver may change the clip
  for (const AnimationEvent& e : events) {
    // The open start and closed end let adjoining steps share a bound without sending twice: an
    // event at 0.5 belongs to (0, 0.5], not to (0.5, 1].
    if (e.time <= from) continue;
    if (e.time > to) break;
    if (!ref) return;
    target.SendMessage(e.functionName, e.parameter, true);
  }
}

}  // namespace eng
