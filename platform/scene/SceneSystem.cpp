/*
 * Steps the registered scene objects once a frame, in a fixed order: animators, animations,
 * particle systems, audio sources, then mixers. Objects join through Add and are held by handles
 * that can go empty, so nobody has to unregister; PostUpdate drops the empty ones after walking a
 * list.
 */
#include "platform/scene/SceneSystem.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Animator.h"
#include "platform/scene/AudioMixer.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/ParticleSystem.h"

namespace eng {

SceneSystem& SceneSystem::Get() { return Engine::current().System<SceneSystem>(); }

SceneSystem::SceneSystem() = default;
SceneSystem::~SceneSystem() = default;
void SceneSystem::Add(Animator* a) { animators_.emplace_back(a); }
void SceneSystem::Add(Animation* a) { animations_.emplace_back(a); }
void SceneSystem::Add(ParticleSystem* p) { particles_.emplace_back(p); }
void SceneSystem::Add(AudioSource* s) { sources_.emplace_back(s); }

std::vector<AudioSource*> SceneSystem::audioSources() const {
  std::vector<AudioSource*> out;
  for (const auto& r : sources_)
    if (AudioSource* s = r.get()) out.push_back(s);
  return out;
}

void SceneSystem::Add(const std::shared_ptr<AudioMixer>& m) {
  // A mixer already listed is not added again, otherwise it would advance twice in a frame.
  for (auto& w : mixers_)
    if (w.lock() == m) return;
  mixers_.push_back(m);
}

namespace {
// Lists can grow while they are walked (a callback makes a new object), so walk by index
// over copies of the handles.
template <class T, class Fn>
void Each(std::vector<Ref<T>>& list, Fn fn) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    Ref<T> r = list[i];
    if (T* p = r.get()) fn(*p);
  }
  // Erasing waits until the walk is over so that indices stay valid. Entries added during the walk
  // are still reached, because the size is read again each time.
  std::erase_if(list, [](const Ref<T>& r) { return !r; });
}
}  // namespace

void SceneSystem::PostUpdate() {
  Engine& e = Engine::current();
  const float dt = e.deltaTime(), udt = e.unscaledDeltaTime();
  const long long frame = e.frameCount();

  Each(animators_, [&](Animator& a) {
    if (a.isActiveAndEnabled()) a.Update(a.updateMode == AnimatorUpdateMode::UnscaledTime ? udt : dt);
  });
  Each(animations_, [&](Animation& a) {
    if (a.isActiveAndEnabled()) a.Step(dt);
  });
  Each(particles_, [&](ParticleSystem& p) {
    // ParticleSystem derives from Component rather than Behaviour, so the test is on its object's
    // active state.
    if (p.gameObject()->activeInHierarchy()) p.Simulate(p.main().useUnscaledTime ? udt : dt);
  });
  Each(sources_, [&](AudioSource& s) { s.Step(udt, frame); });

  for (std::size_t i = 0; i < mixers_.size(); ++i)
    if (auto m = mixers_[i].lock())
      m->Advance(m->updateMode == AudioMixerUpdateMode::UnscaledTime ? udt : dt);
  // A mixer stays listed just while it is in transition, so it has to be added again for the next
  // one.
  std::erase_if(mixers_, [](const std::weak_ptr<AudioMixer>& w) {
    auto m = w.lock();
    return !m || !m->inTransition();
  });
}

}  // namespace eng
