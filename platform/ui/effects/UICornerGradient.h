#pragma once
// Tints a UI graphic with a colour per corner, blended bilinearly across the mesh's bounds
// and multiplied into the vertex colours (a white graphic shows the gradient as it is).
// A mesh with no width or height takes the colours of its left or bottom edge.
#include "platform/math/Color.h"
#include "platform/ui/canvas/BaseMeshEffect.h"

namespace eng {

class UICornerGradient : public BaseMeshEffect {
 public:
  Color topLeft = Color::white();
  Color topRight = Color::white();
  Color bottomRight = Color::white();
  Color bottomLeft = Color::white();

  // Sets the four corners and rebuilds the graphic's mesh.
  void SetColors(const Color& tl, const Color& tr, const Color& br, const Color& bl);
  // The colour at a point given as fractions of the width and height (0,0 bottom-left).
  Color ColorAt(float u, float v) const;
  void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace eng
