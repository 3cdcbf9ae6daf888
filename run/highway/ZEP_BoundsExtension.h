#pragma once
// Overlap test of the traffic stream over axis-aligned boxes.
#include "platform/engine/Transform.h"
#include "platform/math/Bounds.h"

struct ZEP_BoundsExtension {
  // True when `bounds` contains the point of `target` closest to the position of `t`.
  static bool ContainBounds(const eng::Transform* t, const eng::Bounds& bounds, const eng::Bounds& target) {
    if (!t) return false;
    return bounds.Contains(target.ClosestPoint(t->position()));
  }
};
