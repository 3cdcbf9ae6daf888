#pragma once
// The legacy animation player: clips by name, played one at a time (Play stops the others),
// on the scaled clock. Playing a clip that is already playing does not rewind it; Stop it
// first to start over. Clips that end (wrap mode Once or Default) stop at their last frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/scene/AnimationClip.h"

namespace eng {

class AnimationState {
 public:
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float time = 0;
  float speed = 1;
  float weight = 1;
  bool enabled = false;  // playing
  WrapMode wrapMode = WrapMode::Default;
  float length() const { return clip ? clip->length() : 0.0f; }
  float normalizedTime() const {
    float l = length();
    return l > 0 ? time / l : 0.0f;
  }
};

class Animation : public Behaviour {
 public:
  std::shared_ptr<AnimationClip> clip;  // the default clip
  bool playAutomatically = true;
  WrapMode wrapMode = WrapMode::Default;

  void AddClip(std::shared_ptr<AnimationClip> c, std::string newName);
  void RemoveClip(std::string_view clipName);
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  // The state of a clip by name; null (with one error line per name) when there is none.
  AnimationState* operator[](std::string_view clipName);

  // The default clip / the named one. False, with an error line, when there is none by that
  // name.
  bool Play();
  bool Play(std::string_view clipName);
  bool CrossFade(std::string_view clipName, float fadeLength = 0.3f) {
    (void)fadeLength;
    return Play(clipName);
  }
  void Stop();
  void Stop(std::string_view clipName);
  void Rewind();
  void Rewind(std::string_view clipName);
  bool isPlaying() const;
  bool IsPlaying(std::string_view clipName) const;
  // Applies every playing clip at its current time.
  void Sample();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // One step of `dt` seconds (the scene system calls it every frame).
  void Step(float dt);

 private:
  AnimationState* Find(std::string_view clipName);
  const AnimationState* Find(std::string_view clipName) const;
  AnimationState* EnsureDefault();
  std::vector<std::unique_ptr<AnimationState>> states_;
  std::vector<std::string> reported_;
};

}  // namespace eng
