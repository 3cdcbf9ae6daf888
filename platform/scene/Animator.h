#pragma once
// The animator: a state machine of named states (each playing a clip or lasting a set time)
// driven by parameters (bool, int, float, trigger), with transitions on conditions and exit
// times, state behaviours that hear a state begin, run and end, and Play to jump to a state
// by name. One layer ("Base Layer").
//
// Timing: animators advance after the frame's Update, routines and invocations, on the scaled
// clock (or the unscaled one with AnimatorUpdateMode::UnscaledTime), times `speed`. Each step
// first advances the current state (sampling its clip and sending its events), then takes the
// first transition whose conditions hold: transitions from any state first, then the current
// state's in the order they were added. A trigger stays set until a transition uses it or it
// is reset. Play switches the state at once for queries; the behaviours hear of it at the next
// step. Switching the animator (or its object) off and on again starts it over from the default
// state with the parameters at their defaults.
//
// Bad names never stop the game: an unknown parameter or state gives one error line per
// animator and name and is otherwise ignored (reads give the type's zero).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/scene/AnimationClip.h"

namespace eng {

class Animator;

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };
enum class AnimatorUpdateMode { Normal, AnimatePhysics, UnscaledTime };

struct AnimatorStateInfo {
  std::string name;
  std::string tag;
  int shortNameHash = 0;
  float normalizedTime = 0;  // whole part: completed loops
  float length = 0;          // seconds one pass of the state takes
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view n) const { return !name.empty() && n == name; }
  bool IsTag(std::string_view t) const { return !tag.empty() && t == tag; }
};

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
  virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
};

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;
};

struct AnimatorStateTransition {
  std::string destination;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalised time of the source state
  float duration = 0.0f;  // seconds of blend before the destination becomes current
  // Transitions from any state may restart the state they lead to only when this is set.
  bool canTransitionToSelf = false;

  AnimatorStateTransition& AddCondition(AnimatorConditionMode mode, float threshold, std::string parameter) {
    conditions.push_back({mode, std::move(parameter), threshold});
    return *this;
  }
  AnimatorStateTransition& ExitTime(float normalized) {
    hasExitTime = true;
    exitTime = normalized;
    return *this;
  }
  AnimatorStateTransition& Duration(float seconds) {
    duration = seconds;
    return *this;
  }
};

struct AnimatorState {
  std::string name;
  std::string tag;
  std::shared_ptr<AnimationClip> motion;
  float speed = 1.0f;
  float length = 1.0f;  // seconds, for a state without a clip
  std::vector<AnimatorStateTransition> transitions;
  std::vector<std::function<std::unique_ptr<StateMachineBehaviour>()>> behaviours;

  AnimatorStateTransition& AddTransition(std::string destination) {
    transitions.push_back({});
    transitions.back().destination = std::move(destination);
    return transitions.back();
  }
  template <class T, class... Args>
  void AddStateMachineBehaviour(Args... args) {
    behaviours.push_back([args...] { return std::unique_ptr<StateMachineBehaviour>(new T(args...)); });
  }
  float clipLength() const;  // seconds one pass takes at speed 1
  bool loops() const { return motion && motion->isLooping(); }
};

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

// The state machine asset, shared by the animators that run it.
class AnimatorController {
 public:
  std::string name;

  AnimatorControllerParameter& AddParameter(std::string name, AnimatorControllerParameterType type);
  // The first state added is the default unless set.
  AnimatorState& AddState(std::string name, std::shared_ptr<AnimationClip> motion = nullptr);
  AnimatorStateTransition& AddAnyStateTransition(std::string destination);
  void setDefaultState(std::string name) { defaultState_ = std::move(name); }
  const std::string& defaultState() const;

  const AnimatorState* FindState(std::string_view name) const;
  AnimatorState* FindState(std::string_view name);
  const std::vector<std::unique_ptr<AnimatorState>>& states() const { return states_; }
  const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorStateTransition>& anyStateTransitions() const { return anyState_; }
  // Every clip its states play.
  std::vector<std::shared_ptr<AnimationClip>> animationClips() const;

 private:
  std::vector<AnimatorControllerParameter> parameters_;
  std::vector<std::unique_ptr<AnimatorState>> states_;
  std::vector<AnimatorStateTransition> anyState_;
  std::string defaultState_;
};

class Animator : public Behaviour {
 public:
  ~Animator() override;
  // Name to the id the by-id calls take (a stable 32-bit hash).
  static int StringToHash(std::string_view name);

  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
  void setRuntimeAnimatorController(std::shared_ptr<AnimatorController> c);

  float speed = 1.0f;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  bool applyRootMotion = false;
  // Keep state and parameters when switched off and on again.
  bool keepAnimatorStateOnDisable = false;

  void SetBool(std::string_view name, bool v);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int v);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(int id, bool v) { SetBool(NameOf(id), v); }
  bool GetBool(int id) const { return GetBool(NameOf(id)); }
  void SetInteger(int id, int v) { SetInteger(NameOf(id), v); }
  int GetInteger(int id) const { return GetInteger(NameOf(id)); }
  void SetFloat(int id, float v) { SetFloat(NameOf(id), v); }
  float GetFloat(int id) const { return GetFloat(NameOf(id)); }
  void SetTrigger(int id) { SetTrigger(NameOf(id)); }
  void ResetTrigger(int id) { ResetTrigger(NameOf(id)); }
  bool HasParameter(std::string_view name) const { return params_.count(std::string(name)) > 0; }
  int parameterCount() const { return static_cast<int>(params_.size()); }

  // Jumps to the state. Without a time, a state that is already current keeps playing from
  // where it is; with one (normalised), it starts there.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = -1e30f);
  void Play(int stateNameHash, int layer = -1, float normalizedTime = -1e30f);
  bool HasState(int layer, int stateNameHash) const;

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
  bool IsInTransition(int layer = 0) const { return layer == 0 && next_ != nullptr; }
  int layerCount() const { return controller_ ? 1 : 0; }
  std::string GetLayerName(int layer) const { return layer == 0 ? "Base Layer" : std::string(); }

  // Back to the default state with the parameters at their defaults.
  void Rebind();
  // Holds the current state's time until Play, Rebind or a restart.
  void StopPlayback() { stopped_ = true; }
  bool playbackStopped() const { return stopped_; }
  // Advances by `deltaTime` seconds now (before `speed`), as the frame step does.
  void Update(float deltaTime);

  template <class T>
  T* GetBehaviour() const {
    for (auto& b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b.instance.get())) return t;
    return nullptr;
  }

  void Awake() override;
  void OnEnable() override;

 private:
  struct Param {
    AnimatorControllerParameterType type;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct BehaviourInstance {
    const AnimatorState* state;
    std::unique_ptr<StateMachineBehaviour> instance;
  };
  enum class Call { Enter, Exit };
  struct PendingCall {
    Call call;
    const AnimatorState* state;
    AnimatorStateInfo info;
  };

  Param* FindParam(std::string_view name, AnimatorControllerParameterType type, const char* op);
  const Param* FindParam(std::string_view name, AnimatorControllerParameterType type, const char* op) const;
  void Report(const std::string& key, const std::string& message) const;
  bool NoController(const char* op) const;
  std::string NameOf(int id) const;
  AnimatorStateInfo InfoOf(const AnimatorState* s, float time) const;
  void Reset();
  void EnterState(const AnimatorState* s, float time);
  void Sample(const AnimatorState* s, float time);
  void Advance(const AnimatorState* s, float& time, float dt);
  bool ConditionsHold(const AnimatorStateTransition& t) const;
  const AnimatorStateTransition* PickTransition() const;
  void StartTransition(const AnimatorStateTransition& t);
  void FinishTransition();
  void Deliver();
  void Notify(Call call, const AnimatorState* s, const AnimatorStateInfo& info);
  void Queue(Call call, const AnimatorState* s, float time);

  std::shared_ptr<AnimatorController> controller_;
  std::map<std::string, Param, std::less<>> params_;
  std::map<int, std::string> names_;
  std::vector<BehaviourInstance> behaviours_;
  std::vector<PendingCall> pending_;
  const AnimatorState* current_ = nullptr;
  const AnimatorState* next_ = nullptr;
  float time_ = 0;       // seconds into the current state's clip
  float nextTime_ = 0;
  float blend_ = 0, blendDuration_ = 0;
  bool stopped_ = false;
  bool everEnabled_ = false;
  int delivering_ = 0;
  mutable std::vector<std::string> reported_;
};

}  // namespace eng
