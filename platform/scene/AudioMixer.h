#pragma once
// The audio mixer: groups that sources play into, exposed parameters (a group's volume in dB,
// effect settings) and snapshots of parameter values. Moving to a snapshot blends every
// parameter linearly from its present value to the snapshot's over the transition time, on
// the scaled clock unless the mixer's update mode is UnscaledTime; a time of 0 applies at
// once. SetFloat overrides a parameter over any snapshot until ClearFloat.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AudioMixer;

enum class AudioMixerUpdateMode { Normal, UnscaledTime };

class AudioMixerGroup {
 public:
  std::string name;
  std::weak_ptr<AudioMixer> audioMixer;
  // The exposed parameter (dB) that sets this group's volume; empty for none.
  std::string volumeParameter;
  // The group's gain now (1 at 0 dB).
  float gain() const;
};

class AudioMixerSnapshot {
 public:
  std::string name;
  std::weak_ptr<AudioMixer> audioMixer;
  // The snapshot's value for a parameter (registered with the mixer, default 0, if new).
  void SetValue(std::string_view parameter, float value);
  // The snapshot's value, or the mixer's default for a parameter it does not set.
  float GetValue(std::string_view parameter) const;
  void TransitionTo(float timeToReach);

 private:
  friend class AudioMixer;
  std::map<std::string, float, std::less<>> values_;
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
 public:
  std::string name;
  AudioMixerUpdateMode updateMode = AudioMixerUpdateMode::Normal;

  static std::shared_ptr<AudioMixer> Create(std::string name);

  void AddParameter(std::string name, float defaultValue);
  bool HasParameter(std::string_view name) const { return defaults_.count(name) > 0; }
  std::shared_ptr<AudioMixerGroup> AddGroup(std::string name, std::string volumeParameter = "");
  // Groups whose name contains `subPath` ("" gives every group).
  std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;
  // The first snapshot added is the one the mixer starts in.
  std::shared_ptr<AudioMixerSnapshot> AddSnapshot(std::string name);
  // Null, with a warning naming it, when the mixer has no snapshot of that name.
  std::shared_ptr<AudioMixerSnapshot> FindSnapshot(std::string_view name) const;

  // Blends towards the weighted mix of the snapshots; weights need not add up to 1. Lists of
  // different lengths, no positive weight, or a snapshot of another mixer are refused with an
  // error line.
  void TransitionToSnapshots(const std::vector<std::shared_ptr<AudioMixerSnapshot>>& snapshots,
                             const std::vector<float>& weights, float timeToReach);

  bool SetFloat(std::string_view name, float value);
  bool GetFloat(std::string_view name, float& value) const;
  bool ClearFloat(std::string_view name);

  bool inTransition() const { return elapsed_ < duration_; }
  // The snapshot of the last transition (or the start one); null for a blend of several.
  std::shared_ptr<AudioMixerSnapshot> targetSnapshot() const { return target_.lock(); }
  // Moves a running transition on by `dt` seconds (the scene system does it every frame).
  void Advance(float dt);

 private:
  friend class AudioMixerSnapshot;
  float Current(std::string_view name) const;
  std::map<std::string, float, std::less<>> defaults_;
  std::map<std::string, float, std::less<>> overrides_;
  std::map<std::string, float, std::less<>> from_, to_;
  std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
  std::vector<std::shared_ptr<AudioMixerSnapshot>> snapshots_;
  std::weak_ptr<AudioMixerSnapshot> target_;
  bool transitioned_ = false;
  float elapsed_ = 0, duration_ = 0;
};

}  // namespace eng
