#pragma once
// The AI car's navigator: a child of the car, held at its origin, that works out which way to
// go. The engine has no navigation mesh, so the way is straight at the destination over flat
// ground; the agent's size and priority are kept for the package's set-up and go unused.
#include "platform/engine/MonoBehaviour.h"
#include "platform/math/Vector.h"

namespace eng {

class NavigatorAgent : public MonoBehaviour {
 public:
  float radius = 1;
  float speed = 1;
  float height = 1;
  int avoidancePriority = 99;

  void SetDestination(const Vector3& at) {
    destination_ = at;
    hasDestination_ = true;
  }
  void ResetPath() { hasDestination_ = false; }
  bool hasPath() const { return hasDestination_; }
  Vector3 destination() const { return destination_; }
  // Flat unit direction (times `speed`) from the agent to the destination; zero without one or
  // when standing on it.
  Vector3 desiredVelocity() const;

 private:
  Vector3 destination_;
  bool hasDestination_ = false;
};

}  // namespace eng
