/*
 * Poses the object from its clips by running one clock per state and sending the clip's events as
 * the clock passes them. Awake registers the component with the scene system, whose calls to Step
 * move the clocks of the enabled states. Play and Stop change the enabled flags and reset clocks,
 * so what they decide takes effect in the next Step. The default clip becomes a state the first
 * time something asks for it.
 */
#include "platform/scene/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/scene/SceneSystem.h"

namespace eng {

void Animation::Awake() { SceneSystem::Get().Add(this); }

void Animation::OnEnable() {
  if (playAutomatically && clip) Play();
}

void Animation::OnDisable() { Stop(); }

void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string newName) {
  if (!c) {
    Debug::LogError("Animation on '" + name() + "': AddClip was given no clip for '" + newName + "'");
    return;
  }
  // Reusing a name keeps the state object, so pointers to it stay valid and its speed and enabled
  // flag are kept, while the clock restarts for the new clip.
  if (AnimationState* s = Find(newName)) {
    s->clip = std::move(c);
    s->time = 0;
    return;
  }
  auto s = std::make_unique<AnimationState>();
  s->name = std::move(newName);
  s->clip = std::move(c);
  states_.push_back(std::move(s));
}

// Destroys the state, so a pointer got earlier from operator[] must not be used after this.
void Animation::RemoveClip(std::string_view clipName) {
  std::erase_if(states_, [&](const auto& s) { return s->name == clipName; });
}

AnimationState* Animation::Find(std::string_view clipName) {
  for (auto& s : states_)
    if (s->name == clipName) return s.get();
  return nullptr;
}

const AnimationState* Animation::Find(std::string_view clipName) const {
  for (auto& s : states_)
    if (s->name == clipName) return s.get();
  return nullptr;
}

AnimationState* Animation::operator[](std::string_view clipName) {
  if (AnimationState* s = Find(clipName)) return s;
  if (clip && clip->name == clipName) return EnsureDefault();
  std::string key(clipName);
  if (std::find(reported_.begin(), reported_.end(), key) == reported_.end()) {
    reported_.push_back(key);
    Debug::LogError("Animation on '" + name() + "': clip '" + key + "' could not be found");
  }
  return nullptr;
}

AnimationState* Animation::EnsureDefault() {
  if (!clip) return nullptr;
  // The match is by clip, not by name: a default clip already added under another name uses that
  // state instead of getting a second one.
  for (auto& s : states_)
    if (s->clip == clip) return s.get();
  AddClip(clip, clip->name);
  return Find(clip->name);
}

bool Animation::Play() {
  AnimationState* s = EnsureDefault();
  if (!s) {
    Debug::LogError("Animation on '" + name() + "' has no default clip to play");
    return false;
  }
  return Play(s->name);
}

bool Animation::Play(std::string_view clipName) {
  AnimationState* s = (*this)[clipName];
  if (!s) return false;
  for (auto& o : states_)
    if (o.get() != s && o->enabled) {
      o->enabled = false;
      o->time = 0;
    }
  if (!s->enabled) {
    s->enabled = true;
    s->time = 0;
    // Shows the first pose at once instead of leaving the old one until the next Step.
    if (gameObject()) s->clip->SampleAnimation(*gameObject(), 0);
  }
  return true;
}

void Animation::Stop() {
  for (auto& s : states_) {
    s->enabled = false;
    s->time = 0;
  }
}

void Animation::Stop(std::string_view clipName) {
  if (AnimationState* s = Find(clipName)) {
    s->enabled = false;
    s->time = 0;
  }
}

void Animation::Rewind() {
  for (auto& s : states_) s->time = 0;
}

void Animation::Rewind(std::string_view clipName) {
  if (AnimationState* s = Find(clipName)) s->time = 0;
}

bool Animation::isPlaying() const {
  for (auto& s : states_)
    if (s->enabled) return true;
  return false;
}

bool Animation::IsPlaying(std::string_view clipName) const {
  const AnimationState* s = Find(clipName);
  return s && s->enabled;
}

void Animation::Sample() {
  if (!gameObject()) return;
  for (auto& s : states_)
    if (s->enabled) s->clip->SampleAnimation(*gameObject(), s->time);
}

void Animation::Step(float dt) {
  if (!gameObject() || !std::isfinite(dt) || dt <= 0) return;
  // An event receiver may destroy this component; the reference then turns null and ends the loop
  // before states_ is read again.
  Ref<Animation> self(this);
  for (std::size_t i = 0; i < states_.size() && self; ++i) {
    AnimationState* s = states_[i].get();
    if (!s->enabled || !s->clip) continue;
    std::shared_ptr<AnimationClip> c = s->clip;
    // The state's own mode wins, then the component's, then the clip's.
    WrapMode mode = s->wrapMode != WrapMode::Default ? s->wrapMode
                    : wrapMode != WrapMode::Default  ? wrapMode
                                                     : c->wrapMode;
    float len = c->length();
    float before = s->time;
    s->time += dt * s->speed;
    GameObject& go = *gameObject();
    if (mode == WrapMode::Loop || mode == WrapMode::PingPong) {
      if (len <= 0) {
        c->SampleAnimation(go, 0);
        continue;
      }
      float local = mode == WrapMode::Loop ? std::fmod(s->time, len) : Mathf::PingPong(s->time, len);
      c->SampleAnimation(go, local);
      if (mode == WrapMode::Loop) {
        // With length 2, a step from 1.9 to 2.2 gives a = 1.9 and local = 0.2. The smaller local
        // shows the wrap, so events in (1.9, 2] go out first, then those from the start up to 0.2.
        // The start -1e-6 lets an event at time 0 pass the open lower bound.
        float a = std::fmod(before, len);
        if (local >= a) {
          FireAnimationEvents(*c, go, before <= 0 ? -1e-6f : a, local);
        } else {
          FireAnimationEvents(*c, go, before <= 0 ? -1e-6f : a, len);
          FireAnimationEvents(*c, go, -1e-6f, local);
        }
      }
    } else {
      float t = std::min(s->time, len);
      c->SampleAnimation(go, t);
      // Once the end has been passed, no more events are sent. A clip of length 0 still sends its
      // events at time 0 on the first step.
      if (before < len || len <= 0) FireAnimationEvents(*c, go, before <= 0 ? -1e-6f : before, t);
      // The object keeps its last pose, since only the clock is reset. ClampForever stays enabled
      // and so still counts as playing.
      if (self && s->time >= len && mode != WrapMode::ClampForever) {
        s->enabled = false;
        s->time = 0;
      }
    }
  }
}

}  // namespace eng
