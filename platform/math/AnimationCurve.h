/*
 * Keeps the keys private and exposes them read-only, so single keys change only through AddKey and
 * SmoothTangents, neither of which breaks the time order.
 */
#pragma once
// Keyframed curves evaluated with cubic Hermite segments, clamped outside the keys.
#include <vector>

namespace eng {

// inTangent shapes the segment that ends at this key, outTangent the one that starts here.
struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float v);

  float Evaluate(float t) const;
  int AddKey(float time, float value);
  // Returns the new key's index, or -1 with the curve unchanged if a key already has that time.
  int AddKey(const Keyframe& k);
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  void SmoothTangents(int index, float weight);

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace eng
