#pragma once
// Renderers: what draws an object (mesh, sprite, particles), with its materials and flags.
//
// Materials are shared assets. `sharedMaterial()` is the asset itself, so changing it changes
// every renderer that uses it; `material()` gives this renderer its own copy the first time it
// is read (named "<name> (Instance)") and that copy from then on. A renderer with no material
// answers with a default one, so code that reaches for it never finds nothing.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/scene/Material.h"
#include "platform/scene/Sprite.h"

namespace eng {

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

class Renderer : public Behaviour {
 public:
  std::shared_ptr<Material> sharedMaterial();
  void setSharedMaterial(std::shared_ptr<Material> m);
  std::shared_ptr<Material> material();
  // Assigning puts the given material in the first slot; reading material() afterwards still
  // makes this renderer's own copy of it.
  void setMaterial(std::shared_ptr<Material> m) { setSharedMaterial(std::move(m)); }
  const std::vector<std::shared_ptr<Material>>& sharedMaterials();
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> ms);
  // Every slot as this renderer's own copy.
  std::vector<std::shared_ptr<Material>> materials();
  void setMaterials(std::vector<std::shared_ptr<Material>> ms) { setSharedMaterials(std::move(ms)); }
  // Whether slot i is this renderer's own copy.
  bool isInstance(int slot = 0) const;

  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;
  int sortingOrder = 0;
  std::string sortingLayerName = "Default";
  int lightmapIndex = -1;
  Vector4 lightmapScaleOffset{1, 1, 0, 0};

  // Headless stand-in for the renderer's answer: on, and on an active object.
  bool isVisible() const { return isActiveAndEnabled(); }
  // World-space box around what it draws.
  virtual Bounds bounds() const;

 protected:
  Bounds WorldBox(const Bounds& local) const;

 private:
  void EnsureSlot();
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> owned_;
};

class MeshRenderer : public Renderer {
 public:
  Bounds bounds() const override;
};

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer : public Renderer {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vector2 size{1, 1};
  Bounds bounds() const override;
};

}  // namespace eng
