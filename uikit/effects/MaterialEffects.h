#pragma once
// Small material and alpha effects of UI objects: a blur material, a scale fed to a shader, a
// fade of a toolkit widget by its distance from a point, a scrolling background texture.
#include <memory>
#include <string>

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector.h"

namespace eng {
class Material;
class MeshRenderer;
class Shader;
class UIRect;
}  // namespace eng

class UIBlur : public eng::MonoBehaviour {
 public:
  float blurSize = 5;
  std::shared_ptr<eng::Material> myMaterial;
  std::shared_ptr<eng::Shader> _shader;
  // The material the UI draws with: always the blur material, whatever it is given.
  std::shared_ptr<eng::Material> GetModifiedMaterial(const std::shared_ptr<eng::Material>& baseMaterial);

 protected:
  void OnEnable() override;
  void Update() override;
};

class ScaleShader : public eng::MonoBehaviour {
 protected:
  void Update() override;
};

class SetRelativeAlpha : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::Transform> origin;
  eng::Ref<eng::UIRect> widget;
  eng::Ref<eng::UIRect> target;

 protected:
  void Start() override;
  void Update() override;
};

class UIAnimatingBackground : public eng::MonoBehaviour {
 public:
  std::shared_ptr<eng::Material> textureToAnimate;
  eng::Vector2 uvOffset{0, 0};
  eng::Vector2 uvAnimationRate{0.3f, 0.3f};
  std::string textureName = "_MainTex";
  eng::Ref<eng::MeshRenderer> backgroundMeshRenderer;
  bool resetPositionToZero = true;

 protected:
  void Start() override;
  void Update() override;
};
