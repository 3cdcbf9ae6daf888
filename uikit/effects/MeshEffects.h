#pragma once
// Mesh effects that recolour the vertices of a UI graphic by their place inside the graphic's
// bounds. The graphic hands its mesh to ModifyMesh after every rebuild.
// A mesh whose vertices share one x (or y) has no width (height): such a mesh takes the
// colour of the gradient's start (ratio 0) rather than a division by zero.
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/ui/canvas/BaseMeshEffect.h"
#include "platform/ui/canvas/VertexHelper.h"

namespace eng {
class RectTransform;
}

// Left edge LeftColor, right edge RightColor.
class ColorGradient : public eng::BaseMeshEffect {
 public:
  eng::Color32 LeftColor{255, 255, 255, 255};
  eng::Color32 RightColor{0, 0, 0, 255};
  void ModifyMesh(eng::VertexHelper& vh) override;

 private:
  std::vector<eng::UIVertex> vertexList_;
};

// Top edge TopColor, bottom edge BottomColor.
class VerticalColorGradient : public eng::BaseMeshEffect {
 public:
  eng::Color32 TopColor{255, 255, 255, 255};
  eng::Color32 BottomColor{0, 0, 0, 255};
  void ModifyMesh(eng::VertexHelper& vh) override;

 private:
  std::vector<eng::UIVertex> vertexList_;
};

// Alpha from LeftAlpha (left edge) to RightAlpha (right edge); colour channels untouched.
class AlphaGradient : public eng::BaseMeshEffect {
 public:
  int LeftAlpha = 255;
  int RightAlpha = 0;
  void ModifyMesh(eng::VertexHelper& vh) override;

 private:
  std::vector<eng::UIVertex> vertexList_;
};

// Alpha LeftTopAlpha at the top-left corner, RightBottomAlpha at the bottom-right, the mean
// at the other two.
class DiagonalAlphaGradient : public eng::BaseMeshEffect {
 public:
  int LeftTopAlpha = 255;
  int RightBottomAlpha = 0;
  void ModifyMesh(eng::VertexHelper& vh) override;

 private:
  std::vector<eng::UIVertex> vertexList_;
};

// Cuts a text at a width and fades out its last GradientWidth units before the cut.
class TextLimitGradient : public eng::BaseMeshEffect {
 public:
  static constexpr int GradientWidth = 40;
  int MaxWidth = 0;  // 0: the rectangle's width
  bool Enabled() const { return enabled_; }
  void ModifyMesh(eng::VertexHelper& vh) override;

 protected:
  void Awake() override;

 private:
  eng::Ref<eng::RectTransform> rect_;
  bool enabled_ = false;
  std::vector<eng::UIVertex> vertexList_;
};

namespace Utiles {

class Gradient : public eng::BaseMeshEffect {
 public:
  enum class Type { Vertical = 0, Horizontal = 1 };
  Type GradientType = Type::Vertical;
  float Offset = 0;
  eng::Color32 StartColor{255, 255, 255, 255};
  eng::Color32 EndColor{0, 0, 0, 255};
  void ModifyMesh(eng::VertexHelper& vh) override;
};

}  // namespace Utiles

// A colour gradient over 0..1: keys sorted by time, linear between them, held past the ends.
struct UIColorGradient {
  struct Key {
    float time;
    eng::Color color;
  };
  std::vector<Key> keys{{0, eng::Color::black()}, {1, eng::Color::white()}};
  eng::Color Evaluate(float t) const;
};

class Gradient1 : public eng::BaseMeshEffect {
 public:
  enum class Type { Horizontal = 0, Vertical = 1 };
  enum class Blend { Override = 0, Add = 1, Multiply = 2 };

  Type GradientType() const { return _gradientType; }
  void setGradientType(Type t) { _gradientType = t; }
  Blend BlendMode() const { return _blendMode; }
  void setBlendMode(Blend b) { _blendMode = b; }
  float Offset() const { return _offset; }
  void setOffset(float o) { _offset = o; }
  const UIColorGradient& EffectGradient() const { return _effectGradient; }
  void setEffectGradient(UIColorGradient g) { _effectGradient = std::move(g); }

  void ModifyMesh(eng::VertexHelper& vh) override;

 private:
  Type _gradientType = Type::Horizontal;
  Blend _blendMode = Blend::Multiply;
  float _offset = 0;
  UIColorGradient _effectGradient;
};
