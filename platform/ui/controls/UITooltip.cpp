/*
 * Fades one shared tooltip towards a target of 0 or 1. The static calls forward to the instance
 * that registered itself in Awake and do nothing when there is none. SetText places the tooltip
 * and sets the target; Update then moves the alpha and applies it.
 */
#include "platform/ui/controls/UITooltip.h"

#include "platform/engine/Engine.h"
#include "platform/ui/input/UICamera.h"
#include "platform/ui/widgets/UILabel.h"

namespace eng {

namespace {
Ref<UITooltip> g_instance;
}

UITooltip* UITooltip::instance() { return g_instance.get(); }

// Follows the target, so it turns false as soon as hiding begins, while the tooltip is still
// fading.
bool UITooltip::isVisible() { return g_instance && g_instance->target_ == 1; }

void UITooltip::ShowText(const std::string& tooltipText) {
  if (g_instance) g_instance->SetText(tooltipText);
}

void UITooltip::Awake() { g_instance = this; }

void UITooltip::OnDestroy() {
  // A newer tooltip may have taken over, and destroying the old one must not unregister it.
  if (g_instance.get() == this) g_instance.reset();
}

// Update does nothing while alpha and target are both 0, so the hidden look is applied here.
void UITooltip::Start() { Apply(0); }

void UITooltip::SetText(const std::string& tooltipText) {
  // The old words stay in the label while it fades out.
  if (!text || tooltipText.empty()) {
    target_ = 0;
    return;
  }
  target_ = 1;
  text->setText(tooltipText);
  // Next to the finger or the mouse.
  if (UICamera* cam = UICamera::currentCamera ? UICamera::currentCamera.get() : UICamera::mainCamera()) {
    Vector3 p = transform()->position();
    // Keeps the tooltip's depth in front of the camera, so only its place on the screen changes.
    float depth = Vector3::Dot(p - cam->transform()->position(), cam->transform()->forward());
    transform()->setPosition(
        cam->ScreenToWorldPoint({UICamera::lastEventPosition.x, UICamera::lastEventPosition.y, depth}));
  }
}

void UITooltip::Update() {
  if (current_ == target_) return;
  // Unscaled time lets it fade while the game is paused; a speed of 10 takes a tenth of a second.
  current_ = Mathf::MoveTowards(current_, target_, Engine::current().unscaledDeltaTime() * appearSpeed);
  Apply(current_);
}

void UITooltip::Apply(float alpha) {
  if (text) text->setAlpha(alpha);
  if (background) background->setAlpha(alpha);
  if (scalingTransitions) {
    // The scale runs from 0.25 when hidden through 0.625 halfway to 1 when fully shown.
    float s = 0.25f + 0.75f * alpha;
    transform()->setLocalScale({s, s, 1});
  }
}

}  // namespace eng
