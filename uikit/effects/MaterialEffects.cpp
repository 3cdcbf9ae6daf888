/*
 * Feeds one value per frame into a material or widget: a blur size, the object's local scale, an
 * alpha that follows distance, or a scrolling texture offset. The four behaviours share no state.
 * The blur creates its material when enabled, the fade and the background look up their component
 * at start, and the scale shader looks up its renderer on each update. An update does nothing
 * while its target is missing.
 */
#include "uikit/effects/MaterialEffects.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Material.h"
#include "platform/scene/Renderer.h"
#include "platform/ui/widgets/UIRect.h"
#include "platform/ui/widgets/UIWidget.h"

using namespace eng;

void UIBlur::OnEnable() { myMaterial = Material::Create(_shader); }

std::shared_ptr<Material> UIBlur::GetModifiedMaterial(const std::shared_ptr<Material>&) { return myMaterial; }

void UIBlur::Update() {
  if (myMaterial) myMaterial->SetFloat("_blurSizeXY", blurSize);
}

void ScaleShader::Update() {
  Renderer* r = GetComponent<Renderer>();
  if (!r) return;
  const auto& mats = r->sharedMaterials();
  if (mats.empty() || !mats[0]) return;
  Vector3 s = transform()->localScale();
  // Only the first material slot receives the scale.
  mats[0]->SetVector("_Scale", Vector4{s.x, s.y, s.z, 0});
}

void SetRelativeAlpha::Start() {
  if (target) widget = target;
  else widget = GetComponent<UIWidget>();
}

void SetRelativeAlpha::Update() {
  if (!widget || !origin) return;
  float d = Vector3::Distance(transform()->position(), origin->position());
  if (d <= 0.9f) {
    widget->setAlpha(1);
    return;
  }
  // Distance 1.0 gives alpha 0.9 and 1.3 gives 0.6; past 1.3 the goal drops straight to 0.
  float goal = d > 1.3f ? 0.0f : 1.9f - d;
  float a = widget->alpha();
  // The step shrinks with the remaining gap, so the fade eases out: a 0.02 s frame covers a fifth
  // of it.
  float step = Time::deltaTime() * std::fabs(a - goal) * 10;
  widget->setAlpha(Mathf::MoveTowards(a, goal, step));
}

void UIAnimatingBackground::Start() {
  backgroundMeshRenderer = GetComponent<MeshRenderer>();
  if (!backgroundMeshRenderer) return;
  if (resetPositionToZero) backgroundMeshRenderer->transform()->setPosition(Vector3{0, 0, 0});
  textureToAnimate = backgroundMeshRenderer->material();
}

void UIAnimatingBackground::Update() {
  if (!textureToAnimate) return;
  // The wrap comes before the advance, so the offset written may pass 1 for one frame.
  if (uvOffset.x >= 1) uvOffset.x = 0;
  if (uvOffset.y >= 1) uvOffset.y = 0;
  uvOffset = uvOffset + uvAnimationRate * Time::deltaTime();
  textureToAnimate->setMainTextureOffset(uvOffset);
}
