/*
 * Walks from an object up through its parents and multiplies in the clamped alpha of every live,
 * enabled group, so nested groups compound: 0.5 inside 0.5 gives 0.25.
 */
#include "platform/ui/effects/CanvasGroup.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace eng {

float CanvasGroup::GroupAlpha(const GameObject* go) {
  float a = 1;
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    for (const auto& c : t->gameObject()->components())
      if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->alive() && g->enabled())
        a *= std::clamp(g->alpha, 0.0f, 1.0f);
  return a;
}

}  // namespace eng
