/*
 * Advances the tweens in tweens_ once a frame and carries out the control calls on them.
 * PostUpdate takes each running tween through its delay, start value, setter, OnUpdate and finish.
 * A kill only sets the killed flag; the entry itself is dropped by the sweep that ends PostUpdate.
 * The tween's own functions may add or kill tweens, so killed is tested again after many of them,
 * and the calls by key that can run callbacks loop over a copy of the list.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Debug.h"

namespace eng {

using detail::TweenCore;

namespace {

// Runs one of the tween's own functions; what it throws stops the tween (quietly for its
// callbacks from then on), the loop goes on.
bool Guarded(TweenCore& c, const char* what, const std::function<void()>& fn) {
  // An unset function counts as success, so callers need not test for one. False means that it
  // threw and that the tween is now killed.
  if (!fn) return true;
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    Debug::LogWarning("Tween " + c.id.ToString() + ": " + what + " failed (" + e.what() + "); the tween was stopped");
  } catch (...) {
    Debug::LogWarning("Tween " + c.id.ToString() + ": " + what + " failed; the tween was stopped");
  }
  c.killed = true;
  return false;
}

bool Startup(TweenCore& c) {
  // Set before any of the tween's functions run and kept by RestartCore, so a restart reuses the
  // start value read the first time.
  c.started = true;
  bool ok = true;
  // Guarded only tells whether the reader threw; its verdict on the value comes out through ok.
  if (c.startup && !Guarded(c, "reading the start value", [&] { ok = c.startup(); })) return false;
  if (!ok) {
    Debug::LogError("Tween " + c.id.ToString() + ": the start value is not a finite number; the tween was stopped");
    c.killed = true;
    return false;
  }
  return Guarded(c, "OnStart", c.onStart);
}

bool Apply(TweenCore& c, float eased, bool atEnd) {
  if (!c.apply) return true;
  return Guarded(c, "setting the value", [&] { c.apply(eased, atEnd); });
}

void Finish(TweenCore& c) {
  // Set before OnComplete, so a Complete made from inside that callback finds the tween done and
  // returns.
  c.completed = true;
  if (!Guarded(c, "OnComplete", c.onComplete)) return;
  if (c.killed) return;  // OnComplete killed it
  if (c.autoKill) {
    c.killed = true;
    Guarded(c, "OnKill", c.onKill);
  }
}

void Forget(TweenCore& c) {
  // Callbacks often hold the tween's own handle: drop them so nothing keeps it alive.
  c.startup = nullptr;
  c.apply = nullptr;
  c.onStart = c.onUpdate = c.onComplete = c.onKill = nullptr;
}

}  // namespace

TweenSystem::~TweenSystem() {
  for (auto& c : tweens_) {
    // Handles may outlive the system; the flag makes them report inactive. OnKill is not called
    // here.
    c->killed = true;
    Forget(*c);
  }
}

TweenSystem& TweenSystem::Get() { return Engine::current().System<TweenSystem>(); }

Tween TweenSystem::Add(std::shared_ptr<TweenCore> core) {
  // The stamp makes PostUpdate pass over the tween this frame, even when a callback adds it
  // mid-walk and the loop still reaches it.
  core->createdFrame = Engine::current().frameCount();
  tweens_.push_back(core);
  return Tween(std::move(core));
}

bool TweenSystem::Matches(const TweenCore& c, const TweenId& key) {
  // Without this an empty key would equal the id of every tween that was given none.
  if (key.empty()) return false;
  if (c.id == key) return true;
  return key.object() && c.target == key.object();
}

void TweenSystem::Step(TweenCore& c, float dt) {
  if (c.targetGone()) {
    c.killed = true;
    return;
  }
  // Written as a negated test so that NaN, like a negative step, counts as zero.
  if (!(dt >= 0)) dt = 0;
  if (c.delayElapsed < c.delay) {
    c.delayElapsed += dt;
    if (c.delayElapsed + 1e-5f < c.delay) return;
    // Time left over from the delay goes to the tween: with a delay of 0.5, 0.48 already waited
    // and a step of 0.05, 0.03 is passed on. The slack above can end the delay a hair early, hence
    // the floor at zero.
    dt = std::max(0.0f, c.delayElapsed - c.delay);
    c.delayElapsed = c.delay;
  }
  if (!c.started && !Startup(c)) return;
  if (c.killed) return;
  c.elapsed += dt;
  // A little slack so that summed frame times land on the end when they should.
  const bool end = c.elapsed + 1e-5f >= c.duration;
  if (end) c.elapsed = c.duration;
  // A zero duration counts as the end on the first step, so it is never divided by. The end passes
  // exactly 1, whatever the curve would give there.
  const float eased = end ? 1.0f : c.Eased(c.elapsed / c.duration);
  if (!Apply(c, eased, end) || c.killed) return;
  if (!Guarded(c, "OnUpdate", c.onUpdate) || c.killed) return;
  if (end) Finish(c);
}

void TweenSystem::PostUpdate() {
  Engine& e = Engine::current();
  const float dt = e.deltaTime(), udt = e.unscaledDeltaTime();
  const long long frame = e.frameCount();
  // Callbacks may add tweens: walk by index over shared handles.
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    // The copied handle keeps the tween alive and reachable if an Add during Step moves the
    // vector's storage.
    std::shared_ptr<TweenCore> c = tweens_[i];
    if (c->killed || !c->playing || c->completed || c->createdFrame == frame) continue;
    Step(*c, c->unscaled ? udt : dt);
  }
  // Removal waits until the walk is over, so indexes stay valid. Completed tweens with autoKill
  // off remain in the list, where Restart by key can find them.
  std::erase_if(tweens_, [](const std::shared_ptr<TweenCore>& c) {
    if (!c->killed) return false;
    Forget(*c);
    return true;
  });
}

void TweenSystem::KillCore(TweenCore& c, bool complete) {
  if (c.killed) return;
  if (c.targetGone()) {
    c.killed = true;
    return;
  }
  if (complete && !c.completed) {
    // Completing a tween still in its delay reads the start value and calls OnStart first, so the
    // setter has what it needs.
    if (!c.started && !Startup(c)) return;
    c.elapsed = c.duration;
    c.delayElapsed = c.delay;
    if (!Apply(c, 1.0f, true)) return;
    c.completed = true;
    if (!Guarded(c, "OnComplete", c.onComplete) || c.killed) return;
  }
  // Set before OnKill, so a Kill from inside that callback does nothing.
  c.killed = true;
  Guarded(c, "OnKill", c.onKill);
}

void TweenSystem::CompleteCore(TweenCore& c) {
  if (c.killed || c.completed) return;
  if (c.targetGone()) {
    c.killed = true;
    return;
  }
  if (!c.started && !Startup(c)) return;
  c.elapsed = c.duration;
  c.delayElapsed = c.delay;
  if (!Apply(c, 1.0f, true) || c.killed) return;
  // Finish applies autoKill, so unlike a kill this may leave the tween in place for a restart.
  Finish(c);
}

void TweenSystem::RestartCore(TweenCore& c, bool includeDelay, bool play) {
  if (c.killed) return;
  if (c.targetGone()) {
    c.killed = true;
    return;
  }
  // Before the start the setter has not run, so there is no value to put back.
  if (c.started && !Apply(c, c.Eased(0.0f), false)) return;
  c.elapsed = 0;
  // Without the delay it is marked as fully waited, and the next step moves the value at once.
  c.delayElapsed = includeDelay ? 0.0f : c.delay;
  c.completed = false;
  c.playing = play;
}

int TweenSystem::Kill(const TweenId& key, bool complete) {
  int n = 0;
  // The copy keeps the loop valid when OnComplete or OnKill adds tweens; those new ones are not
  // touched by this call.
  auto snapshot = tweens_;
  for (auto& c : snapshot)
    if (!c->killed && Matches(*c, key)) {
      KillCore(*c, complete);
      ++n;
    }
  return n;
}

int TweenSystem::KillAll(bool complete) {
  int n = 0;
  auto snapshot = tweens_;
  for (auto& c : snapshot)
    if (!c->killed) {
      KillCore(*c, complete);
      ++n;
    }
  return n;
}

int TweenSystem::Complete(const TweenId& key) {
  int n = 0;
  auto snapshot = tweens_;
  for (auto& c : snapshot)
    if (!c->killed && !c->completed && Matches(*c, key)) {
      CompleteCore(*c);
      ++n;
    }
  return n;
}

int TweenSystem::Pause(const TweenId& key) {
  int n = 0;
  // Only a flag changes and no callback runs, so the list is walked directly.
  for (auto& c : tweens_)
    if (!c->killed && c->playing && Matches(*c, key)) {
      c->playing = false;
      ++n;
    }
  return n;
}

int TweenSystem::Play(const TweenId& key) {
  int n = 0;
  for (auto& c : tweens_)
    if (!c->killed && !c->playing && Matches(*c, key)) {
      c->playing = true;
      ++n;
    }
  return n;
}

int TweenSystem::Restart(const TweenId& key) {
  int n = 0;
  auto snapshot = tweens_;
  for (auto& c : snapshot)
    if (!c->killed && Matches(*c, key)) {
      RestartCore(*c, true, true);
      ++n;
    }
  return n;
}

// Paused and completed tweens count too, unless alsoCheckIfIsPlaying is set.
bool TweenSystem::IsTweening(const TweenId& key, bool alsoCheckIfIsPlaying) const {
  for (auto& c : tweens_)
    if (!c->killed && Matches(*c, key) && (!alsoCheckIfIsPlaying || (c->playing && !c->completed))) return true;
  return false;
}

int TweenSystem::TotalPlayingTweens() const {
  int n = 0;
  for (auto& c : tweens_)
    if (!c->killed && c->playing && !c->completed) ++n;
  return n;
}

int TweenSystem::TotalActiveTweens() const {
  int n = 0;
  for (auto& c : tweens_)
    if (!c->killed) ++n;
  return n;
}

}  // namespace eng
