#pragma once
// Base of the components that rewrite the mesh of the graphic on their object (gradients,
// fades). The graphic calls ModifyMesh after every rebuild; an effect that is switched off
// should leave the mesh alone (IsActive).
#include "platform/engine/MonoBehaviour.h"
#include "platform/ui/canvas/Graphic.h"

namespace eng {

class BaseMeshEffect : public MonoBehaviour, public IMeshModifier {
 public:
  Graphic* graphic() const { return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr; }
  bool IsActive() const { return isActiveAndEnabled(); }
  void ModifyMesh(VertexHelper& vh) override = 0;

 protected:
  void OnEnable() override { dirtyGraphic(); }
  void OnDisable() override { dirtyGraphic(); }
  void OnDestroy() override { dirtyGraphic(); }

 private:
  void dirtyGraphic() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
  }
};

}  // namespace eng
