#pragma once
// Springs an object to a target position (local, or world with worldSpace) and switches
// itself off on arrival, then calls onFinished.
#include "platform/engine/MonoBehaviour.h"
#include "platform/math/Vector.h"
#include "platform/ui/input/UIDelegate.h"

namespace eng {

class SpringPosition : public MonoBehaviour {
 public:
  // The spring whose onFinished is running.
  static Ref<SpringPosition> current;

  Vector3 target;
  float strength = 10;
  bool worldSpace = false;
  bool ignoreTimeScale = true;
  // Keeps the enclosing scroll view's scroll bars in step while it moves.
  bool updateScrollView = false;
  EventList onFinished;

  // The spring on `go` (added when there is none), started towards `pos`.
  static SpringPosition* Begin(GameObject* go, const Vector3& pos, float strength);

 protected:
  void Update() override;

 private:
  float threshold_ = 0;
};

}  // namespace eng
