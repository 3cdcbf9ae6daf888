/*
 * Forwards routine and timed-call requests to the current Engine, passing this as the owner, so
 * the behaviour itself holds no timers or routine lists.
 */
#include "platform/engine/MonoBehaviour.h"

#include "platform/engine/Engine.h"

namespace eng {

MonoBehaviour::~MonoBehaviour() = default;

CoroutineHandle MonoBehaviour::StartCoroutine(Coroutine routine) {
  return Engine::current().StartCoroutine(this, std::move(routine));
}

void MonoBehaviour::StopCoroutine(const CoroutineHandle& h) { Engine::current().StopCoroutine(h); }

void MonoBehaviour::StopAllCoroutines() { Engine::current().StopAllCoroutines(this); }

// The final 0 is the repeat rate, which marks a single call; InvokeRepeating uses the same engine
// method with its own rate.
void MonoBehaviour::Invoke(std::string_view name, float delay) { Engine::current().Invoke(this, name, delay, 0); }

void MonoBehaviour::InvokeRepeating(std::string_view name, float delay, float repeatRate) {
  Engine::current().Invoke(this, name, delay, repeatRate);
}

// An empty optional stands for any method name; the overload below narrows it to one.
void MonoBehaviour::CancelInvoke() { Engine::current().CancelInvoke(this, std::nullopt); }

void MonoBehaviour::CancelInvoke(std::string_view name) { Engine::current().CancelInvoke(this, name); }

bool MonoBehaviour::IsInvoking() const { return Engine::current().IsInvoking(this, std::nullopt); }

bool MonoBehaviour::IsInvoking(std::string_view name) const { return Engine::current().IsInvoking(this, name); }

}  // namespace eng
