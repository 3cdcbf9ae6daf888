#pragma once
// The base of what the engine UI draws (images, texts): a colour, a rectangle (its
// RectTransform) and the mesh it builds for it. Any change that affects the mesh marks it
// dirty; it is rebuilt before drawing (or when read), by OnPopulateMesh and then by every
// mesh modifier on the object, in component order, so effects can rewrite the vertices.
#include "platform/engine/MonoBehaviour.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/ui/canvas/VertexHelper.h"

namespace eng {

class Canvas;
class RectTransform;
class UICamera;

// Rewrites a graphic's mesh after the graphic has built it.
class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

class Graphic : public MonoBehaviour {
 public:
  Color color() const { return color_; }
  void setColor(const Color& c);
  // Hit by pointers (when false, pointers go through to what is behind).
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // The nearest enabled canvas on this object or above.
  Canvas* canvas() const;

  void SetVerticesDirty() { dirty_ = true; }
  void SetAllDirty() { dirty_ = true; }
  bool isDirty() const;
  // The mesh as drawn (rebuilt first when dirty).
  const UIMesh& mesh();
  void Rebuild();
  void RebuildIfDirty();

  Rect GetPixelAdjustedRect() const;
  // Whether a screen point hits it (inside its rectangle).
  virtual bool Raycast(Vector2 screenPoint, const UICamera* eventCamera) const;
  virtual void SetNativeSize() {}

  // The tint the renderer multiplies in (state transitions of controls fade it).
  Color canvasRendererColor() const { return tint_; }
  void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

 protected:
  void Awake() override;
  void OnEnable() override { SetAllDirty(); }
  void Update() override;
  // Fills the mesh; the default is one quad over the rectangle in the graphic's colour.
  virtual void OnPopulateMesh(VertexHelper& vh);

  Color color_ = Color::white();

 private:
  bool dirty_ = true;
  Rect builtRect_;
  UIMesh mesh_;
  Color tint_ = Color::white();
  Color fadeFrom_ = Color::white();
  Color fadeTo_ = Color::white();
  float fadeStart_ = 0, fadeDuration_ = 0;
  bool fading_ = false, fadeUnscaled_ = true;
};

}  // namespace eng
