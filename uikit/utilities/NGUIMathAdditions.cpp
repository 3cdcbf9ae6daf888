/*
 * Merges the world corners of the enabled widgets on one object into a single axis-aligned box by
 * tracking the lowest and highest coordinate per axis. Both early returns leave `valid` false, so
 * a zero box counts as not valid too.
 */
#include "uikit/utilities/NGUIMathAdditions.h"

#include <algorithm>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/ui/widgets/UIWidget.h"

using namespace eng;

Bounds NGUIMathAdditions::CalculateAbsoluteWidgetBoundsWithOutChildren(const Transform* t, bool* valid) {
  if (valid) *valid = false;
  if (!t) return Bounds(Vector3{0, 0, 0}, Vector3{0, 0, 0});
  std::vector<UIWidget*> widgets = t->gameObject()->GetComponents<UIWidget>();
  if (widgets.empty()) return Bounds(t->position(), Vector3{0, 0, 0});
  constexpr float big = std::numeric_limits<float>::max();
  // The ends start reversed so that the first corner replaces both.
  Vector3 mn{big, big, big}, mx{-big, -big, -big};
  bool any = false;
  for (UIWidget* w : widgets) {
    if (!w->enabled()) continue;
    any = true;
    for (const Vector3& c : w->worldCorners()) {
      mn = Vector3{std::min(mn.x, c.x), std::min(mn.y, c.y), std::min(mn.z, c.z)};
      mx = Vector3{std::max(mx.x, c.x), std::max(mx.y, c.y), std::max(mx.z, c.z)};
    }
  }
  if (valid) *valid = any;
  Bounds b;
  b.SetMinMax(mn, mx);
  return b;
}
