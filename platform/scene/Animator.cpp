/*
 * Runs a state machine that picks which clip poses the object. Parameters set by the game are
 * tested by the transitions of the current state and of the controller; a chosen transition makes
 * its destination next_, and FinishTransition later moves that to current_. Each Update delivers
 * waiting enter and exit calls, advances the clocks, starts at most one transition, and delivers
 * again. State changes queue their calls instead of making them on the spot, so behaviours hear
 * them from Deliver. The controller holds the shared description, while parameter values, clocks
 * and behaviour instances belong to the component.
 */
#include "platform/scene/Animator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/scene/SceneSystem.h"

namespace eng {

namespace {
// Play treats a normalized time at or below this as not given, which leaves 0 and negative numbers
// usable as real times.
constexpr float kNoTime = -1e29f;

const char* TypeName(AnimatorControllerParameterType t) {
  switch (t) {
    case AnimatorControllerParameterType::Float: return "Float";
    case AnimatorControllerParameterType::Int: return "Int";
    case AnimatorControllerParameterType::Bool: return "Bool";
    case AnimatorControllerParameterType::Trigger: return "Trigger";
  }
  return "?";
}
}  // namespace

// ---- the asset ---------------------------------------------------------------------------

float AnimatorState::clipLength() const {
  // The clip's length takes precedence over the state's own length field, which serves states
  // without a clip. An unusable field counts as 0, so callers need to test just for len > 0.
  if (motion) return motion->length();
  return std::isfinite(length) && length > 0 ? length : 0.0f;
}

AnimatorControllerParameter& AnimatorController::AddParameter(std::string n, AnimatorControllerParameterType type) {
  for (auto& p : parameters_)
    if (p.name == n) {
      // An existing parameter changes type but keeps its default values.
      p.type = type;
      return p;
    }
  parameters_.push_back({});
  parameters_.back().name = std::move(n);
  parameters_.back().type = type;
  return parameters_.back();
}

AnimatorState& AnimatorController::AddState(std::string n, std::shared_ptr<AnimationClip> motion) {
  // Adding a name again swaps the clip alone; the state's transitions, speed and behaviours stay.
  if (AnimatorState* s = FindState(n)) {
    s->motion = std::move(motion);
    return *s;
  }
  auto s = std::make_unique<AnimatorState>();
  s->name = std::move(n);
  s->motion = std::move(motion);
  // States are held by pointer, so their addresses survive later additions. The component depends
  // on this, as it keeps raw pointers to states.
  states_.push_back(std::move(s));
  return *states_.back();
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(std::string destination) {
  anyState_.push_back({});
  anyState_.back().destination = std::move(destination);
  return anyState_.back();
}

const std::string& AnimatorController::defaultState() const {
  // A reference is returned, so the empty answer needs an object that outlives the call.
  static const std::string none;
  if (!defaultState_.empty()) return defaultState_;
  return states_.empty() ? none : states_.front()->name;
}

const AnimatorState* AnimatorController::FindState(std::string_view n) const {
  for (auto& s : states_)
    if (s->name == n) return s.get();
  return nullptr;
}

AnimatorState* AnimatorController::FindState(std::string_view n) {
  for (auto& s : states_)
    if (s->name == n) return s.get();
  return nullptr;
}

std::vector<std::shared_ptr<AnimationClip>> AnimatorController::animationClips() const {
  std::vector<std::shared_ptr<AnimationClip>> out;
  for (auto& s : states_)
    if (s->motion && std::find(out.begin(), out.end(), s->motion) == out.end()) out.push_back(s->motion);
  return out;
}

// ---- the component -------------------------------------------------------------------------

Animator::~Animator() = default;

// This is the 32-bit FNV-1a hash. The loop reads unsigned char because a signed one would
// sign-extend bytes above 127 and give other ids.
int Animator::StringToHash(std::string_view n) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : n) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void Animator::Awake() { SceneSystem::Get().Add(this); }

void Animator::OnEnable() {
  // The first enabling always resets; later ones do so unless keepAnimatorStateOnDisable is set.
  if (!everEnabled_ || !keepAnimatorStateOnDisable) Reset();
  everEnabled_ = true;
}

void Animator::setRuntimeAnimatorController(std::shared_ptr<AnimatorController> c) {
  controller_ = std::move(c);
  behaviours_.clear();
  names_.clear();
  if (controller_) {
    // Each animator makes its own behaviour instances, tied to their state by pointer. This must
    // come before Reset, which enters the default state: Queue drops an enter call when no
    // behaviour is registered for the state.
    for (auto& s : controller_->states())
      for (auto& make : s->behaviours)
        if (auto b = make()) behaviours_.push_back({s.get(), std::move(b)});
    for (auto& p : controller_->parameters()) names_[StringToHash(p.name)] = p.name;
  }
  Reset();
}

void Animator::Reset() {
  params_.clear();
  // Waiting calls hold pointers to states, which may belong to the controller just replaced.
  pending_.clear();
  current_ = next_ = nullptr;
  time_ = nextTime_ = blend_ = blendDuration_ = 0;
  stopped_ = false;
  if (!controller_) return;
  for (auto& p : controller_->parameters()) {
    Param v{p.type};
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    // A trigger starts unset whatever its default says.
    v.b = p.type == AnimatorControllerParameterType::Trigger ? false : p.defaultBool;
    params_[p.name] = v;
  }
  const std::string& first = controller_->defaultState();
  if (!first.empty()) {
    // If the default state is missing, current_ stays null and Update does nothing until Play
    // enters a state.
    if (const AnimatorState* s = controller_->FindState(first))
      EnterState(s, 0);
    else
      Report("default:" + first, "Animator on '" + name() + "': default state '" + first + "' could not be found");
  }
}

void Animator::Rebind() { Reset(); }

void Animator::Report(const std::string& key, const std::string& message) const {
  // Each key is logged once in the component's life, as these checks can run every frame. The
  // prefix in the key keeps different problems with one name apart.
  if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
  reported_.push_back(key);
  Debug::LogWarning(message);
}

bool Animator::NoController(const char* op) const {
  if (controller_) return false;
  // All operations share this key, so the one that is named in the log is the first to fail.
  Report("nocontroller", "Animator on '" + name() + "' has no controller; " + op + " ignored");
  return true;
}

std::string Animator::NameOf(int id) const {
  auto it = names_.find(id);
  if (it != names_.end()) return it->second;
  std::string unknown = std::to_string(id);
  unknown.insert(unknown.begin(), '#');
  return unknown;
}

const Animator::Param* Animator::FindParam(std::string_view n, AnimatorControllerParameterType type,
                                           const char* op) const {
  // Any failure here returns null, which setters take as nothing to do and getters as false or 0.
  if (NoController(op)) return nullptr;
  auto it = params_.find(n);
  if (it == params_.end()) {
    Report("param:" + std::string(n),
           "Animator on '" + name() + "': parameter '" + std::string(n) + "' does not exist");
    return nullptr;
  }
  if (it->second.type != type) {
    Report("type:" + std::string(n), "Animator on '" + name() + "': parameter '" + std::string(n) + "' is a " +
                                         TypeName(it->second.type) + ", not a " + TypeName(type));
    return nullptr;
  }
  return &it->second;
}

Animator::Param* Animator::FindParam(std::string_view n, AnimatorControllerParameterType type, const char* op) {
  // The cast is valid because this overload runs on a non-const object.
  return const_cast<Param*>(static_cast<const Animator*>(this)->FindParam(n, type, op));
}

void Animator::SetBool(std::string_view n, bool v) {
  if (Param* p = FindParam(n, AnimatorControllerParameterType::Bool, "SetBool")) p->b = v;
}
bool Animator::GetBool(std::string_view n) const {
  const Param* p = FindParam(n, AnimatorControllerParameterType::Bool, "GetBool");
  return p && p->b;
}
void Animator::SetInteger(std::string_view n, int v) {
  if (Param* p = FindParam(n, AnimatorControllerParameterType::Int, "SetInteger")) p->i = v;
}
int Animator::GetInteger(std::string_view n) const {
  const Param* p = FindParam(n, AnimatorControllerParameterType::Int, "GetInteger");
  return p ? p->i : 0;
}
void Animator::SetFloat(std::string_view n, float v) {
  // Refused before the lookup, so the old value stays. A stored NaN would make Greater and Less
  // conditions false.
  if (!std::isfinite(v)) {
    Report("nan:" + std::string(n), "Animator on '" + name() + "': parameter '" + std::string(n) +
                                        "' refused a value that is not a finite number");
    return;
  }
  if (Param* p = FindParam(n, AnimatorControllerParameterType::Float, "SetFloat")) p->f = v;
}
float Animator::GetFloat(std::string_view n) const {
  const Param* p = FindParam(n, AnimatorControllerParameterType::Float, "GetFloat");
  return p ? p->f : 0.0f;
}
void Animator::SetTrigger(std::string_view n) {
  // The flag stays up until a transition that names it starts, ResetTrigger is called or the
  // animator is reset.
  if (Param* p = FindParam(n, AnimatorControllerParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(std::string_view n) {
  if (Param* p = FindParam(n, AnimatorControllerParameterType::Trigger, "ResetTrigger")) p->b = false;
}

// ---- states ----------------------------------------------------------------------------------

AnimatorStateInfo Animator::InfoOf(const AnimatorState* s, float time) const {
  AnimatorStateInfo info;
  if (!s) return info;
  info.name = s->name;
  info.tag = s->tag;
  info.shortNameHash = StringToHash(s->name);
  float len = s->clipLength();
  // Not wrapped for loops: 3 seconds into a clip of 2 gives 1.5, a pass and a half. The reported
  // length is scaled by speed, so that clip at speed 2 reports 1 second.
  info.normalizedTime = len > 0 ? time / len : 0.0f;
  float sp = std::fabs(s->speed);
  info.length = sp > 0 ? len / sp : len;
  info.speed = s->speed;
  info.loop = s->loops();
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  return layer == 0 ? InfoOf(current_, time_) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  return layer == 0 ? InfoOf(next_, nextTime_) : AnimatorStateInfo{};
}

bool Animator::HasState(int layer, int hash) const {
  if (layer != 0 || !controller_) return false;
  // A state answers to the hash of its bare name and of the name with the layer prefix.
  for (auto& s : controller_->states())
    if (StringToHash(s->name) == hash || StringToHash("Base Layer." + s->name) == hash) return true;
  return false;
}

void Animator::EnterState(const AnimatorState* s, float time) {
  current_ = s;
  time_ = time;
  // The call is only queued, but the pose below is applied at once.
  Queue(Call::Enter, s, time);
  Sample(s, time);
}

void Animator::Sample(const AnimatorState* s, float time) {
  if (!s || !s->motion || !gameObject()) return;
  float len = s->clipLength();
  // At time 5 in a clip of length 2, a looping state samples 1 and any other holds the end at 2.
  s->motion->SampleAnimation(*gameObject(), s->loops() && len > 0 ? std::fmod(time, len) : std::min(time, len));
}

void Animator::Play(std::string_view stateName, int, float normalizedTime) {
  if (NoController("Play")) return;
  const AnimatorState* s = controller_->FindState(stateName);
  if (!s) {
    Report("state:" + std::string(stateName),
           "Animator on '" + name() + "': state '" + std::string(stateName) + "' could not be found");
    return;
  }
  // Cleared before the early return below, so playing the current state resumes a stopped
  // animator.
  stopped_ = false;
  bool timed = normalizedTime > kNoTime;
  // Without a given time, playing the state already showing does not restart it; an explicit time
  // of 0 does.
  if (s == current_ && !next_ && !timed) return;
  if (next_) {
    next_ = nullptr;
    blend_ = blendDuration_ = 0;
  }
  if (current_) Queue(Call::Exit, current_, time_);
  // A normalized time of 0.5 in a state of 4 seconds starts it at 2 seconds; negative times start
  // at 0.
  float t = timed ? std::max(0.0f, normalizedTime) * s->clipLength() : 0.0f;
  EnterState(s, t);
}

void Animator::Play(int hash, int layer, float normalizedTime) {
  if (NoController("Play")) return;
  for (auto& s : controller_->states())
    if (StringToHash(s->name) == hash || StringToHash("Base Layer." + s->name) == hash) {
      Play(s->name, layer, normalizedTime);
      return;
    }
  Report("statehash:" + std::to_string(hash),
         "Animator on '" + name() + "': state with id " + std::to_string(hash) + " could not be found");
}

// The clock is passed by reference because the same code drives the current state and the one
// being blended in. A negative state speed holds the clock still.
void Animator::Advance(const AnimatorState* s, float& time, float dt) {
  float before = time;
  time += dt * std::max(0.0f, s->speed);
  if (!s->motion || !gameObject()) return;
  float len = s->clipLength();
  GameObject& go = *gameObject();
  if (len <= 0) {
    s->motion->SampleAnimation(go, 0);
    // A clip without length sends its time 0 events once, when the clock first leaves 0.
    if (before <= 0 && time > 0) FireAnimationEvents(*s->motion, go, -1e-6f, 0);
    return;
  }
  if (s->loops()) {
    float a = std::fmod(before, len), b = std::fmod(time, len);
    // Counts the ends crossed. With length 2, a step from 1.5 to 6.5 gives 3 - 0 = 3: events go
    // out for the rest of the first pass, two full passes, and the start up to 0.5.
    long long loops = static_cast<long long>(time / len) - static_cast<long long>(before / len);
    s->motion->SampleAnimation(go, b);
    float from = before <= 0 ? -1e-6f : a;
    if (loops == 0) {
      FireAnimationEvents(*s->motion, go, from, b);
    } else {
      FireAnimationEvents(*s->motion, go, from, len);
      // The cap keeps a very long step from sending events without limit: at most three full
      // passes are sent between the first and last parts.
      for (long long i = 1; i < std::min(loops, 4LL); ++i) FireAnimationEvents(*s->motion, go, -1e-6f, len);
      FireAnimationEvents(*s->motion, go, -1e-6f, b);
    }
  } else {
    // The pose stops at the end but the clock runs on, so exit times beyond 1 can still be
    // reached.
    float b = std::min(time, len);
    s->motion->SampleAnimation(go, b);
    if (before < len) FireAnimationEvents(*s->motion, go, before <= 0 ? -1e-6f : before, b);
  }
}

// All conditions must hold, and an empty list holds; PickTransition decides whether an empty list
// is allowed.
bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    auto it = params_.find(c.parameter);
    if (it == params_.end()) {
      Report("cond:" + c.parameter, "Animator on '" + name() + "': a transition to '" + t.destination +
                                        "' uses the missing parameter '" + c.parameter + "'");
      return false;
    }
    const Param& p = it->second;
    // Bools and triggers count as 1 or 0, so the numeric comparisons work on them too.
    float v = p.type == AnimatorControllerParameterType::Float ? p.f
              : p.type == AnimatorControllerParameterType::Int ? static_cast<float>(p.i)
                                                               : (p.b ? 1.0f : 0.0f);
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = p.b; break;
      case AnimatorConditionMode::IfNot: ok = !p.b; break;
      case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
      case AnimatorConditionMode::Less: ok = v < c.threshold; break;
      case AnimatorConditionMode::Equals:
        // Integers are compared with the rounded threshold, so 2.6 matches 3; other types need
        // exact equality.
        ok = p.type == AnimatorControllerParameterType::Int ? p.i == static_cast<int>(std::lround(c.threshold))
                                                            : v == c.threshold;
        break;
      case AnimatorConditionMode::NotEqual:
        ok = p.type == AnimatorControllerParameterType::Int ? p.i != static_cast<int>(std::lround(c.threshold))
                                                            : v != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

const AnimatorStateTransition* Animator::PickTransition() const {
  // Nothing is picked during a blend, so a running transition is not interrupted by another one.
  if (!controller_ || !current_ || next_) return nullptr;
  // Only the time is needed here: no copy of the state's name and tag.
  const float len = current_->clipLength();
  const float norm = len > 0 ? time_ / len : 0.0f;
  auto usable = [&](const AnimatorStateTransition& t) {
    // A transition needs a condition or an exit time, as the engine's editor insists.
    if (t.conditions.empty() && !t.hasExitTime) return false;
    // The unwrapped time is used: in a looping state of 2 seconds, an exit time of 0.75 is met
    // from 1.5 seconds on, and 1.25 needs the second pass.
    if (t.hasExitTime && norm < t.exitTime) return false;
    return ConditionsHold(t);
  };
  // Any-state transitions go before the state's own, and within each list the first usable one
  // wins. The self check stops a condition that stays true from re-entering the current state over
  // and over.
  for (const AnimatorStateTransition& t : controller_->anyStateTransitions()) {
    const AnimatorState* dest = controller_->FindState(t.destination);
    if (!dest || (dest == current_ && !t.canTransitionToSelf)) continue;
    if (usable(t)) return &t;
  }
  for (const AnimatorStateTransition& t : current_->transitions)
    if (usable(t)) return &t;
  return nullptr;
}

void Animator::StartTransition(const AnimatorStateTransition& t) {
  const AnimatorState* dest = controller_->FindState(t.destination);
  // Tested before triggers are cleared, so a transition that cannot start does not use them up.
  if (!dest) {
    Report("dest:" + t.destination, "Animator on '" + name() + "': a transition leads to the missing state '" +
                                        t.destination + "'");
    return;
  }
  // Uses up the triggers named here, so that setting one once does not drive a second transition.
  for (const AnimatorCondition& c : t.conditions) {
    auto it = params_.find(c.parameter);
    if (it != params_.end() && it->second.type == AnimatorControllerParameterType::Trigger) it->second.b = false;
  }
  next_ = dest;
  nextTime_ = 0;
  blend_ = 0;
  blendDuration_ = std::isfinite(t.duration) ? std::max(0.0f, t.duration) : 0.0f;
  // The destination's enter is queued here and the source's exit in FinishTransition, so
  // behaviours hear enter first. Play queues them the other way round.
  Queue(Call::Enter, dest, 0);
  if (blendDuration_ <= 0) FinishTransition();
}

void Animator::FinishTransition() {
  if (!next_) return;
  // Must come before the clocks are moved over, as the exit call reports the old state's final
  // time.
  Queue(Call::Exit, current_, time_);
  current_ = next_;
  time_ = nextTime_;
  next_ = nullptr;
  blend_ = blendDuration_ = 0;
  // A transition without duration has had no Advance on the destination yet, so this shows its
  // pose at once.
  Sample(current_, time_);
}

void Animator::Queue(Call call, const AnimatorState* s, float time) {
  // Only a state with a behaviour hears its enter and exit (behaviours come with the
  // controller, which clears the queue): the others cost no copy of the state's info.
  for (const auto& b : behaviours_)
    if (b.state == s) {
      pending_.push_back({call, s, InfoOf(s, time)});
      return;
    }
}

void Animator::Notify(Call call, const AnimatorState* s, const AnimatorStateInfo& info) {
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    if (behaviours_[i].state != s) continue;
    StateMachineBehaviour* b = behaviours_[i].instance.get();
    Engine::Guard(call == Call::Enter ? "OnStateEnter" : "OnStateExit", this, [&] {
      if (call == Call::Enter)
        b->OnStateEnter(*this, info, 0);
      else
        b->OnStateExit(*this, info, 0);
    });
    // A callback may destroy the animator; its members must not be touched after that.
    if (!alive()) return;
  }
}

void Animator::Deliver() {
  // A callback that leads back here must not deliver the queue a second time; the outer call picks
  // up what was added.
  if (delivering_ > 0) return;
  ++delivering_;
  // Callbacks may queue further calls, which go into the next round. The limit ends two states
  // that keep playing each other; what remains waits for the next Deliver.
  for (int round = 0; round < 16 && !pending_.empty(); ++round) {
    // The batch is moved out because Queue may append to pending_ while it is being walked.
    auto calls = std::move(pending_);
    pending_.clear();
    for (auto& c : calls) {
      Notify(c.call, c.state, c.info);
      if (!alive()) break;
    }
  }
  --delivering_;
}

void Animator::Update(float deltaTime) {
  if (!controller_ || !current_) return;
  // Enter calls left from Play or Reset must reach behaviours before their first OnStateUpdate.
  // The state is tested again afterwards because those callbacks can change it.
  Deliver();
  if (!current_ || stopped_) return;
  float dt = std::isfinite(deltaTime) ? std::max(0.0f, deltaTime * speed) : 0.0f;
  if (next_) {
    // The source keeps its clock during the blend; what shows is the destination.
    time_ += dt * std::max(0.0f, current_->speed);
    Advance(next_, nextTime_, dt);
    // The blend runs on the animator's scaled time, not the state's speed. With duration 0.25,
    // speed 2 and frames of 0.05 it grows by 0.1 and ends on the third frame.
    blend_ += dt;
    if (blend_ >= blendDuration_) FinishTransition();
  } else {
    Advance(current_, time_, dt);
    // The state's info (name and tag copied) is made only when a behaviour listens.
    std::optional<AnimatorStateInfo> info;
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
      if (behaviours_[i].state != current_) continue;
      if (!info) info = InfoOf(current_, time_);
      StateMachineBehaviour* b = behaviours_[i].instance.get();
      Engine::Guard("OnStateUpdate", this, [&] { b->OnStateUpdate(*this, *info, 0); });
      if (!alive()) return;
    }
    // Tested after the clock has moved, so an exit time reached in this frame counts now. A timed
    // blend starts moving in the next Update.
    if (const AnimatorStateTransition* t = PickTransition()) StartTransition(*t);
  }
  // Sends the calls of a transition started or finished above within the same frame.
  Deliver();
}

}  // namespace eng
