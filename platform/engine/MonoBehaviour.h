#pragma once
// The base of the game's scripts: per-frame callbacks (Start, Update, FixedUpdate,
// LateUpdate), timed routines and delayed or repeating invocations by method name.
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"

namespace eng {

class MonoBehaviour : public Behaviour {
 public:
  ~MonoBehaviour() override;

  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}

  // Runs the routine at once up to its first wait. Refused (empty handle, error logged) when
  // the object is inactive. Routines stop when the object is deactivated or destroyed, and on
  // StopCoroutine / StopAllCoroutines; disabling the component alone does not stop them.
  CoroutineHandle StartCoroutine(Coroutine routine);
  void StopCoroutine(const CoroutineHandle& h);
  void StopAllCoroutines();

  // Calls the registered method `name` after `delay` seconds of scaled time (then every
  // `repeatRate` seconds for InvokeRepeating). They stop when the object is destroyed.
  void Invoke(std::string_view name, float delay);
  void InvokeRepeating(std::string_view name, float delay, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view name) const;

  bool started() const { return started_; }

 private:
  friend class Engine;
  bool started_ = false;
  bool startQueued_ = false;
  int slot_ = -1;  // index in the engine's behaviour list
};

}  // namespace eng
