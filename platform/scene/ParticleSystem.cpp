/*
 * Keeps a particle system's playback state and tracks its particles purely by age and lifetime.
 * Awake registers the system with SceneSystem, whose PostUpdate calls Simulate once a frame while
 * the object is active. The public playback calls go through ForEach to the Self methods, which
 * change playing_, paused_ and emitting_, and Simulate acts on those flags. A step ages and
 * removes particles first, then emits along the cycle, then checks whether the system has ended.
 */
#include "platform/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/scene/SceneSystem.h"

namespace eng {

void ParticleSystem::Awake() { SceneSystem::Get().Add(this); }

void ParticleSystem::OnEnable() {
  if (main_.playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() { StopClearSelf(); }

void ParticleSystem::ForEach(bool withChildren, void (ParticleSystem::*fn)()) {
  if (!withChildren) {
    (this->*fn)();
    return;
  }
  for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) (ps->*fn)();
}

void ParticleSystem::Play(bool withChildren) { ForEach(withChildren, &ParticleSystem::PlaySelf); }
void ParticleSystem::Pause(bool withChildren) { ForEach(withChildren, &ParticleSystem::PauseSelf); }
void ParticleSystem::Clear(bool withChildren) { ForEach(withChildren, &ParticleSystem::ClearSelf); }
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForEach(withChildren, behavior == ParticleSystemStopBehavior::StopEmitting ? &ParticleSystem::StopEmittingSelf
                                                                             : &ParticleSystem::StopClearSelf);
}

void ParticleSystem::PlaySelf() {
  // A paused system resumes where it was: cycle time, emission carry and remaining delay are kept,
  // and no new delay is drawn.
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_) return;
  playing_ = true;
  emitting_ = true;
  time_ = 0;
  emitCarry_ = 0;
  delayLeft_ = std::max(0.0f, Sample(main_.startDelay));
}

void ParticleSystem::StopEmittingSelf() {
  playing_ = false;
  paused_ = false;
  emitting_ = false;
}

void ParticleSystem::StopClearSelf() {
  StopEmittingSelf();
  particles_.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (!withChildren) return playing_ || paused_ || !particles_.empty();
  for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
    if (ps->IsAlive(false)) return true;
  return false;
}

float ParticleSystem::Sample(const MinMaxCurve& c) const {
  // Without a running engine there is no random draw and the upper constant is used. Sorting the
  // two constants accepts them in either order.
  if (c.mode == ParticleSystemCurveMode::TwoConstants && Engine::currentOrNull())
    return Random::Range(std::min(c.constantMin, c.constantMax), std::max(c.constantMin, c.constantMax));
  return c.constant();
}

void ParticleSystem::Spawn(int n) {
  // The limit can be lowered below the live count, so room stops at zero. With a limit of 1000 and
  // 995 alive, a request for 10 adds 5.
  int room = std::max(0, main_.maxParticles - particleCount());
  n = std::min(n, room);
  for (int i = 0; i < n; ++i) particles_.push_back({0.0f, std::max(0.0f, Sample(main_.startLifetime))});
}

void ParticleSystem::Emit(int count) {
  if (count > 0) Spawn(count);
}

void ParticleSystem::Finished() {
  playing_ = false;
  emitting_ = false;
  switch (main_.stopAction) {
    case ParticleSystemStopAction::Disable:
      gameObject()->SetActive(false);
      break;
    case ParticleSystemStopAction::Destroy:
      Destroy(gameObject());
      break;
    case ParticleSystemStopAction::None:
      break;
  }
}

void ParticleSystem::Simulate(float dt) {
  if (paused_ || !std::isfinite(dt) || dt <= 0) return;
  dt *= std::max(0.0f, main_.simulationSpeed);
  for (auto& p : particles_) p.age += dt;
  // Ageing comes before emission, so particles born in this step start at age 0, and those left
  // after a stop still die out.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;

  if (emitting_) {
    float step = dt;
    // The delay uses up part of the step: 0.3 s left in a 0.5 s step leaves 0.2 s for emission.
    if (delayLeft_ > 0) {
      float used = std::min(delayLeft_, step);
      delayLeft_ -= used;
      step -= used;
    }
    // The lower bound gives a cycle some length, and the cap of 1000 cycles bounds the work of one
    // huge step; time left over then is dropped.
    const float duration = std::max(0.0001f, main_.duration);
    for (int cycles = 0; step > 0 && emitting_ && cycles < 1000; ++cycles) {
      float toEnd = duration - time_;
      float slice = std::min(step, toEnd);
      float from = time_, to = time_ + slice;
      if (emission_.enabled) {
        // The window includes its start but not its end, so a burst on the border of two slices
        // fires once.
        for (const Burst& b : emission_.bursts)
          if (b.time >= from && b.time < to) Spawn(b.count);
        // Fractions carry over between steps. At rate 10 and 0.016 s a step adds 0.16, so the
        // seventh reaches 1.12, spawns one and keeps 0.12.
        emitCarry_ += std::max(0.0f, Sample(emission_.rateOverTime)) * slice;
        int whole = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(whole);
        Spawn(whole);
      }
      time_ = to;
      step -= slice;
      if (time_ >= duration) {
        if (main_.loop) {
          time_ = 0;
        } else {
          time_ = duration;
          emitting_ = false;
        }
      }
    }
  }
  // A system that does not loop ends here, once its last particle is gone, and not when its cycle
  // runs out.
  if (!emitting_ && particles_.empty()) Finished();
}

}  // namespace eng
