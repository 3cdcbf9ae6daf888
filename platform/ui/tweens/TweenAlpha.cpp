/*
 * Fades one object: each tween step writes an interpolated alpha to its UIRect, or to its Graphic
 * when it has no UIRect.
 */
#include "platform/ui/tweens/TweenAlpha.h"

#include "platform/ui/canvas/Graphic.h"
#include "platform/ui/widgets/UIRect.h"

namespace eng {

float TweenAlpha::value() const {
  if (auto* r = GetComponent<UIRect>()) return r->alpha();
  if (auto* g = GetComponent<Graphic>()) return g->color().a;
  return 1;
}

void TweenAlpha::setValue(float a) {
  if (auto* r = GetComponent<UIRect>()) {
    r->setAlpha(a);
  } else if (auto* g = GetComponent<Graphic>()) {
    Color c = g->color();
    c.a = a;
    g->setColor(c);
  }
}

void TweenAlpha::OnUpdate(float f, bool) { setValue(Mathf::Lerp(from, to, f)); }

TweenAlpha* TweenAlpha::Begin(GameObject* go, float duration, float alpha, float delay) {
  auto* comp = UITweener::Begin<TweenAlpha>(go, duration, delay);
  // Restart has already cleared onFinished by now, so listeners must be added after Begin returns.
  comp->from = comp->value();
  comp->to = alpha;
  if (duration <= 0) {
    comp->Sample(1, true);
    comp->setEnabled(false);
  }
  return comp;
}

}  // namespace eng
