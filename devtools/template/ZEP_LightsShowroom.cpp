/*
 * Blends a material and a group of lights towards one shared target colour. A repeating timer
 * picks the target through ChangeColors, and Update moves part of the way there each frame.
 */
#include "devtools/template/ZEP_LightsShowroom.h"

#include "platform/scene/Renderer.h"

using namespace eng;

namespace {

Color Towards(const Color& c, float r, float g, float b, float t) {
  return Color(Mathf::Lerp(c.r, r, t), Mathf::Lerp(c.g, g, t), Mathf::Lerp(c.b, b, t), 1);
}

}  // namespace

ZEP_LightsShowroom::ZEP_LightsShowroom() {
  // The name must match the one Start passes to InvokeRepeating.
  RegisterMethod("ChangeColors", [this] { ChangeColors(); });
}

void ZEP_LightsShowroom::Start() {
  parentLights.clear();
  if (lightsMain)
    for (Light* l : lightsMain->GetComponentsInChildren<Light>()) parentLights.emplace_back(l);
  InvokeRepeating("ChangeColors", 3, 3);
}

void ZEP_LightsShowroom::ChangeColors() {
  red = Random::Range(0.0f, 1.0f);
  green = Random::Range(0.0f, 1.0f);
  blue = Random::Range(0.0f, 1.0f);
}

void ZEP_LightsShowroom::Update() {
  if (!illuminMaterial) return;
  // The fraction of the remaining gap closed in this frame: 0.03 s gives 0.01, so the change slows
  // down as the colour nears its target.
  const float t = Time::deltaTime() / 3;
  const Color now = Towards(illuminMaterial->color(), red, green, blue, t);
  illuminMaterial->setColor(now);
  if (lightsMain)
    if (auto* mr = lightsMain->GetComponent<MeshRenderer>(); mr && mr->material()) mr->material()->SetColor("_EmissionColor", now);
  const Color lightColor = Towards(now, red, green, blue, t);
  for (const Ref<Light>& l : parentLights)
    if (l) l->color = lightColor;
}
