/*
 * Chooses the height of the virtual screen from the scaling style and screen shape, then scales
 * the root to match. UpdateScale repeats this every frame, so a resized or turned screen is
 * followed without any event.
 */
#include "platform/ui/widgets/UIRoot.h"

#include "platform/engine/Application.h"
#include "platform/ui/widgets/NGUITools.h"

namespace eng {

UIRoot::Scaling UIRoot::activeScaling() const {
  if (scalingStyle == Scaling::ConstrainedOnMobiles)
    return Application::platform == "Android" ? Scaling::Constrained : Scaling::Flexible;
  return scalingStyle;
}

int UIRoot::activeHeight() const {
  float w = static_cast<float>(Mathf::Max(Screen::width, 1));
  float h = static_cast<float>(Mathf::Max(Screen::height, 1));
  float aspect = w / h;
  if (activeScaling() == Scaling::Flexible) {
    float height = h;
    // On a 600 by 800 screen this gives 800 / 0.75 = 1067 units, so widgets come out smaller. The
    // limits below still apply.
    if (shrinkPortraitUI && h > w) height = Mathf::Round(height / aspect);
    if (height < minimumHeight) height = static_cast<float>(minimumHeight);
    if (height > maximumHeight) height = static_cast<float>(maximumHeight);
    return Mathf::RoundToInt(height);
  }
  float designAspect = manualHeight > 0 ? static_cast<float>(manualWidth) / manualHeight : aspect;
  // For a 1280 by 720 design, a 1024 by 768 screen gives 1280 / 1.333 = 960 units, keeping the
  // full width visible; a wider screen keeps 720.
  if (fitWidth && fitHeight)
    return aspect < designAspect ? Mathf::RoundToInt(manualWidth / aspect) : manualHeight;
  if (fitWidth) return Mathf::RoundToInt(manualWidth / aspect);
  return manualHeight;
}

float UIRoot::pixelSizeAdjustment() const {
  int h = Mathf::Max(Screen::height, 1);
  return static_cast<float>(activeHeight()) / static_cast<float>(h);
}

float UIRoot::GetPixelSizeAdjustment(const GameObject* go) {
  const UIRoot* r = NGUITools::FindInParents<UIRoot>(go);
  return r ? r->pixelSizeAdjustment() : 1.0f;
}

void UIRoot::UpdateScale() {
  int h = activeHeight();
  if (h <= 0) return;
  // A camera of orthographic size 1 sees 2 world units: 720 virtual units times 2 / 720.
  float s = 2.0f / static_cast<float>(h);
  Vector3 ls = transform()->localScale();
  if (std::abs(ls.x - s) > 1e-7f || std::abs(ls.y - s) > 1e-7f || std::abs(ls.z - s) > 1e-7f)
    transform()->setLocalScale({s, s, s});
}

}  // namespace eng
