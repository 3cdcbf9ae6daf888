/*
 * Builds keyframe curves and samples them. The constructor sorts the keys by time and AddKey
 * inserts at the sorted place; Evaluate's binary search depends on that order. Tangents are slopes
 * in value per unit of time.
 */
#include "platform/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace eng {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // Stable, so keys with equal times keep the order given; unlike AddKey, this path does not
  // reject duplicates.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero below, so a single key with v0 remains and v1 is dropped.
  if (t0 == t1) return AnimationCurve({{t0, v0, 0, 0}});
  float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({{t0, v0, 0, 0}});
  // Flat tangents at both ends: from 0 to 1, a quarter of the way gives 0.15625, not 0.25.
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}});
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }

int AnimationCurve::AddKey(const Keyframe& k) {
  for (auto& existing : keys_)
    if (existing.time == k.time) return -1;  // one key per time
  auto it = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                             [](float t, const Keyframe& key) { return t < key.time; });
  it = keys_.insert(it, k);
  // Keys after the insertion point move up by one, so indices held from earlier calls may be
  // stale.
  return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::SmoothTangents(int index, float /*weight*/) {
  if (index < 0 || index >= length()) return;
  if (index == 0 || index == length() - 1) {
    keys_[index].inTangent = keys_[index].outTangent = 0;
    return;
  }
  const Keyframe& a = keys_[index - 1];
  const Keyframe& b = keys_[index + 1];
  // Slope of the line through both neighbours, ignoring this key's value: (0, 0) and (4, 8) give
  // 2.
  float slope = (b.value - a.value) / (b.time - a.time);
  keys_[index].inTangent = keys_[index].outTangent = slope;
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  // NaN would pass both range checks below and send the search to end(), which must not be
  // dereferenced.
  if (!std::isfinite(t)) return keys_.front().value;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // The two returns above leave t strictly inside the keys, so the result is neither begin() nor
  // end() and the key before it exists.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                             [](float v, const Keyframe& key) { return v < key.time; });
  const Keyframe& k1 = *it;
  const Keyframe& k0 = *(it - 1);
  float dt = k1.time - k0.time;
  if (dt <= 0) return k1.value;
  float s = (t - k0.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are multiplied by dt because s runs 0..1 over the segment, whatever its duration.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace eng
