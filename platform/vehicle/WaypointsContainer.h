#pragma once
// The AI cars' waypoints, in driving order. Set in the scene or filled on the way (an open
// road adds one as it grows); entries that are gone are passed over by the cars.
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace eng {

class WaypointsContainer : public MonoBehaviour {
 public:
  std::vector<Ref<Transform>> waypoints;

  void Add(Transform* t) {
    if (t) waypoints.emplace_back(t);
  }
  // A container left empty in the scene takes its children, in order.
  void Awake() override {
    if (!waypoints.empty()) return;
    for (int i = 0; i < transform()->childCount(); ++i) waypoints.emplace_back(transform()->GetChild(i));
  }
};

}  // namespace eng
