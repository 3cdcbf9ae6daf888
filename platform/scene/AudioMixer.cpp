/*
 * Works out the present value of each mixer parameter from three layers: an override set by
 * SetFloat, then the snapshot or running blend, then the parameter's default.
 * TransitionToSnapshots freezes start and end values into two maps, Advance moves the elapsed
 * time, and Current interpolates between the maps whenever it is asked. Groups turn their
 * parameter into a linear gain through GetFloat, so overrides and blends reach them alike. The
 * mixer owns its groups and snapshots, which point back weakly.
 */
#include "platform/scene/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneSystem.h"

namespace eng {

float AudioMixerGroup::gain() const {
  auto mixer = audioMixer.lock();
  if (!mixer || volumeParameter.empty()) return 1.0f;
  float db = 0;
  if (!mixer->GetFloat(volumeParameter, db)) return 1.0f;
  // Decibels to amplitude: -20 gives 0.1, 0 gives 1 and 20 gives 10. The floor of -80 gives
  // 0.0001, so a group turned fully down is very quiet rather than exactly zero.
  return std::pow(10.0f, std::clamp(db, -80.0f, 20.0f) / 20.0f);
}

void AudioMixerSnapshot::SetValue(std::string_view parameter, float value) {
  if (!std::isfinite(value)) {
    Debug::LogError("AudioMixerSnapshot '" + name + "': value of '" + std::string(parameter) +
                    "' refused: not a finite number");
    return;
  }
  values_.insert_or_assign(std::string(parameter), value);
  // Transitions walk the mixer's defaults, so a parameter unknown there would never be blended.
  // The check matters because AddParameter would overwrite an existing default with 0.
  if (auto m = audioMixer.lock())
    if (!m->HasParameter(parameter)) m->AddParameter(std::string(parameter), 0.0f);
}

float AudioMixerSnapshot::GetValue(std::string_view parameter) const {
  if (auto it = values_.find(parameter); it != values_.end()) return it->second;
  if (auto m = audioMixer.lock())
    if (auto it = m->defaults_.find(parameter); it != m->defaults_.end()) return it->second;
  return 0.0f;
}

void AudioMixerSnapshot::TransitionTo(float timeToReach) {
  auto m = audioMixer.lock();
  if (!m) {
    Debug::LogError("AudioMixerSnapshot '" + name + "' belongs to no mixer");
    return;
  }
  // The snapshot's own shared handle, as the mixer holds it.
  for (auto& s : m->snapshots_)
    if (s.get() == this) {
      m->TransitionToSnapshots({s}, {1.0f}, timeToReach);
      return;
    }
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string n) {
  auto m = std::make_shared<AudioMixer>();
  m->name = std::move(n);
  return m;
}

void AudioMixer::AddParameter(std::string n, float defaultValue) {
  defaults_.insert_or_assign(std::move(n), std::isfinite(defaultValue) ? defaultValue : 0.0f);
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string n, std::string volumeParameter) {
  auto g = std::make_shared<AudioMixerGroup>();
  g->name = std::move(n);
  // The weak link avoids an ownership cycle with groups_. It is filled in when the mixer is held
  // by a shared_ptr, as Create arranges.
  g->audioMixer = weak_from_this();
  g->volumeParameter = std::move(volumeParameter);
  if (!g->volumeParameter.empty() && !HasParameter(g->volumeParameter)) AddParameter(g->volumeParameter, 0.0f);
  groups_.push_back(g);
  return g;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  std::vector<std::shared_ptr<AudioMixerGroup>> out;
  for (auto& g : groups_)
    if (g->name.find(subPath) != std::string::npos) out.push_back(g);
  return out;
}

std::shared_ptr<AudioMixerSnapshot> AudioMixer::AddSnapshot(std::string n) {
  auto s = std::make_shared<AudioMixerSnapshot>();
  s->name = std::move(n);
  s->audioMixer = weak_from_this();
  snapshots_.push_back(s);
  if (snapshots_.size() == 1) target_ = s;
  return s;
}

std::shared_ptr<AudioMixerSnapshot> AudioMixer::FindSnapshot(std::string_view n) const {
  for (auto& s : snapshots_)
    if (s->name == n) return s;
  Debug::LogWarning("AudioMixer '" + name + "': snapshot '" + std::string(n) + "' could not be found");
  return nullptr;
}

float AudioMixer::Current(std::string_view n) const {
  // Until the first transition the starting snapshot is read live, so later SetValue calls on it
  // take effect at once. After a transition the values come from to_, and editing the snapshot
  // changes nothing until the next one.
  if (!transitioned_) {
    if (auto s = target_.lock()) return s->GetValue(n);
    auto it = defaults_.find(n);
    return it != defaults_.end() ? it->second : 0.0f;
  }
  auto t = to_.find(n);
  auto d = defaults_.find(n);
  float to = t != to_.end() ? t->second : (d != defaults_.end() ? d->second : 0.0f);
  // Also covers a duration of 0, which would otherwise divide by zero below.
  if (elapsed_ >= duration_) return to;
  auto f = from_.find(n);
  float from = f != from_.end() ? f->second : to;
  // Going from -20 to 0 over 2 seconds, the value at 0.5 seconds is -20 + 20 * 0.25 = -15. A
  // parameter added after the transition began is in neither map and stays at its default.
  return from + (to - from) * (elapsed_ / duration_);
}

void AudioMixer::TransitionToSnapshots(const std::vector<std::shared_ptr<AudioMixerSnapshot>>& snapshots,
                                       const std::vector<float>& weights, float timeToReach) {
  if (snapshots.empty() || snapshots.size() != weights.size()) {
    Debug::LogError("AudioMixer '" + name + "': TransitionToSnapshots needs one weight for each snapshot");
    return;
  }
  // All arguments are checked before any member changes, so a refused call leaves a running
  // transition untouched. Negative, zero and non-finite weights count as nothing, both here and in
  // the mix.
  float total = 0;
  for (std::size_t i = 0; i < snapshots.size(); ++i) {
    if (!snapshots[i] || snapshots[i]->audioMixer.lock().get() != this) {
      Debug::LogError("AudioMixer '" + name + "': a snapshot given to TransitionToSnapshots is not one of its own");
      return;
    }
    if (std::isfinite(weights[i]) && weights[i] > 0) total += weights[i];
  }
  if (!(total > 0)) {
    Debug::LogError("AudioMixer '" + name + "': TransitionToSnapshots needs a positive weight");
    return;
  }
  std::map<std::string, float, std::less<>> from, to;
  for (auto& [param, def] : defaults_) {
    // Current still reads the old maps and elapsed time, which is why the new maps are built aside
    // and moved in afterwards. A transition that interrupts another therefore starts from the
    // value reached so far, without a jump.
    from[param] = Current(param);
    float mix = 0;
    for (std::size_t i = 0; i < snapshots.size(); ++i)
      if (std::isfinite(weights[i]) && weights[i] > 0) mix += snapshots[i]->GetValue(param) * (weights[i] / total);
    to[param] = mix;
  }
  from_ = std::move(from);
  to_ = std::move(to);
  transitioned_ = true;
  target_ = snapshots.size() == 1 ? snapshots[0] : nullptr;
  elapsed_ = 0;
  duration_ = std::isfinite(timeToReach) ? std::max(0.0f, timeToReach) : 0.0f;
  if (duration_ > 0) {
    if (Engine::currentOrNull())
      SceneSystem::Get().Add(shared_from_this());
    else
      elapsed_ = duration_;  // no clock to run it on: arrive at once
  }
}

void AudioMixer::Advance(float dt) {
  if (elapsed_ >= duration_ || !std::isfinite(dt) || dt <= 0) return;
  // Capping at the duration makes inTransition() turn false on the step that arrives.
  elapsed_ = std::min(duration_, elapsed_ + dt);
}

bool AudioMixer::SetFloat(std::string_view n, float value) {
  if (!HasParameter(n)) {
    Debug::LogWarning("AudioMixer '" + name + "': exposed parameter '" + std::string(n) + "' does not exist");
    return false;
  }
  if (!std::isfinite(value)) {
    Debug::LogError("AudioMixer '" + name + "': value of '" + std::string(n) + "' refused: not a finite number");
    return false;
  }
  // The blend carries on underneath, so ClearFloat reveals the value it has reached by then, not
  // the one from when the override was set.
  overrides_.insert_or_assign(std::string(n), value);
  return true;
}

bool AudioMixer::GetFloat(std::string_view n, float& value) const {
  if (!HasParameter(n)) return false;
  auto o = overrides_.find(n);
  value = o != overrides_.end() ? o->second : Current(n);
  return true;
}

bool AudioMixer::ClearFloat(std::string_view n) {
  if (!HasParameter(n)) return false;
  overrides_.erase(std::string(n));
  return true;
}

}  // namespace eng
