#pragma once
// The toolkit's arithmetic: pivots, frame-rate independent springs and dampening, and the
// bounds of widgets relative to a transform.
#include "platform/math/Bounds.h"
#include "platform/math/Vector.h"
#include "platform/ui/widgets/UIWidget.h"

namespace eng {

struct NGUIMath {
  // (0, 0) = bottom-left ... (1, 1) = top-right.
  static Vector2 GetPivotOffset(UIWidget::Pivot pivot);
  static UIWidget::Pivot GetPivot(Vector2 offset);

  // Moves `from` towards `to` as if stepped once per millisecond of deltaTime (capped at 1 s)
  // by the fraction strength / 1000: the move does not depend on the frame rate.
  static float SpringLerp(float from, float to, float strength, float deltaTime);
  static Vector2 SpringLerp(Vector2 from, Vector2 to, float strength, float deltaTime);
  static Vector3 SpringLerp(const Vector3& from, const Vector3& to, float strength, float deltaTime);
  // The fraction of the remaining distance such a spring covers in deltaTime.
  static float SpringFraction(float strength, float deltaTime);

  // Decays `velocity` by (1 - strength / 1000) per millisecond (deltaTime capped at 1 s) and
  // returns the distance travelled meanwhile (scaled by 0.06, the toolkit's momentum unit).
  static Vector3 SpringDampen(Vector3& velocity, float strength, float deltaTime);
  static Vector2 SpringDampen(Vector2& velocity, float strength, float deltaTime);

  // The move that keeps the rectangle min..max inside minArea..maxArea; a rectangle larger
  // than the area is kept so the area stays covered.
  static Vector2 ConstrainRect(Vector2 minRect, Vector2 maxRect, Vector2 minArea, Vector2 maxArea);

  // Box of the enabled widgets in `content` (and below it, unless considerChildren is off)
  // in the space of `relativeTo`; inactive ones count only with considerInactive. A zero
  // box at the origin when there are none.
  static Bounds CalculateRelativeWidgetBounds(const Transform* relativeTo, const Transform* content,
                                              bool considerInactive = false, bool considerChildren = true);
  static Bounds CalculateRelativeWidgetBounds(const Transform* t) { return CalculateRelativeWidgetBounds(t, t); }
  static Bounds CalculateRelativeWidgetBounds(const Transform* t, bool considerInactive) {
    return CalculateRelativeWidgetBounds(t, t, considerInactive);
  }
  // The same box in world space.
  static Bounds CalculateAbsoluteWidgetBounds(const Transform* t);
};

}  // namespace eng
