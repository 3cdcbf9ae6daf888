/*
 * Blends an object's colour between two ends; value and setValue both try the UIWidget first and
 * then the Graphic, so reading and writing address the same component.
 */
#include "platform/ui/tweens/TweenColor.h"

#include "platform/ui/canvas/Graphic.h"
#include "platform/ui/widgets/UIWidget.h"

namespace eng {

Color TweenColor::value() const {
  if (auto* w = GetComponent<UIWidget>()) return w->color();
  if (auto* g = GetComponent<Graphic>()) return g->color();
  return Color::white();
}

void TweenColor::setValue(const Color& c) {
  if (auto* w = GetComponent<UIWidget>())
    w->setColor(c);
  else if (auto* g = GetComponent<Graphic>())
    g->setColor(c);
}

void TweenColor::OnUpdate(float f, bool) { setValue(Color::Lerp(from, to, f)); }

TweenColor* TweenColor::Begin(GameObject* go, float duration, const Color& color) {
  auto* comp = UITweener::Begin<TweenColor>(go, duration);
  comp->from = comp->value();
  comp->to = color;
  // With no time to run, the end colour is written at once; Sample does not invoke onFinished.
  if (duration <= 0) {
    comp->Sample(1, true);
    comp->setEnabled(false);
  }
  return comp;
}

}  // namespace eng
