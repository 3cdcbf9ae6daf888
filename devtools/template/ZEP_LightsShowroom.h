#pragma once
// Showroom lights that drift towards a new random colour every three seconds.
#include <memory>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/scene/Light.h"
#include "platform/scene/Material.h"

class ZEP_LightsShowroom : public eng::MonoBehaviour {
 public:
  std::shared_ptr<eng::Material> illuminMaterial;
  eng::Ref<eng::GameObject> lightsMain;
  std::vector<eng::Ref<eng::Light>> parentLights;
  float red = 0, green = 0, blue = 0;  // the target colour

  ZEP_LightsShowroom();
  void Start() override;
  void Update() override;
  void ChangeColors();
};
