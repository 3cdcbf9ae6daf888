/*
 * Builds a coloured mesh on demand and fades a separate tint over time. Reading the mesh first
 * checks the dirty flag and the rectangle; a rebuild then passes one VertexHelper through
 * OnPopulateMesh and the object's live modifiers and copies the result into the stored mesh. The
 * tint stays out of the mesh, so a fade, advanced by Update, causes no rebuild.
 */
#include "platform/ui/canvas/Graphic.h"

#include <deque>

#include "platform/engine/Engine.h"
#include "platform/ui/canvas/Canvas.h"
#include "platform/ui/canvas/RectTransform.h"
#include "platform/ui/input/UIInputDispatcher.h"

namespace eng {

void Graphic::Awake() {
  if (!dynamic_cast<RectTransform*>(gameObject()->transform())) gameObject()->AddComponent<RectTransform>();
  Engine::current().System<UIInputDispatcher>();
}

void Graphic::setColor(const Color& c) {
  if (c == color_) return;
  color_ = c;
  SetVerticesDirty();
}

RectTransform* Graphic::rectTransform() const {
  return gameObject() ? dynamic_cast<RectTransform*>(gameObject()->transform()) : nullptr;
}

Canvas* Graphic::canvas() const {
  for (const Transform* t = transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

Rect Graphic::GetPixelAdjustedRect() const {
  const RectTransform* rt = rectTransform();
  return rt ? rt->rect() : Rect();
}

// The rectangle is compared with the one last built because it can change without any call on this
// graphic, for example when a parent is resized.
bool Graphic::isDirty() const { return dirty_ || !(GetPixelAdjustedRect() == builtRect_); }

const UIMesh& Graphic::mesh() {
  RebuildIfDirty();
  return mesh_;
}

void Graphic::RebuildIfDirty() {
  if (isDirty()) Rebuild();
}

void Graphic::Rebuild() {
  // Cleared before populating, so a change marked while the mesh is being built stays pending for
  // the next rebuild.
  dirty_ = false;
  builtRect_ = GetPixelAdjustedRect();
  // Helpers are kept between rebuilds (one per nesting level: a mesh modifier may rebuild
  // another graphic), so a graphic rebuilt every frame allocates nothing once warm.
  static std::deque<VertexHelper> helpers;
  // Index of the helper in use: an outer rebuild takes 0, one started inside it takes 1. Growing a
  // deque at its end leaves references to existing elements valid, so the outer vh survives the
  // nested call.
  static size_t depth = 0;
  if (helpers.size() <= depth) helpers.emplace_back();
  VertexHelper& vh = helpers[depth];
  vh.Clear();
  ++depth;
  // Restores the depth on every way out, including an exception from OnPopulateMesh.
  struct Leave {
    ~Leave() { --depth; }
  } leave;
  OnPopulateMesh(vh);
  for (auto& c : gameObject()->components()) {
    if (!c->alive()) continue;
    if (auto* m = dynamic_cast<IMeshModifier*>(c.get()))
      Engine::Guard("ModifyMesh", c.get(), [&] { m->ModifyMesh(vh); });
  }
  vh.FillMesh(mesh_);
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  Rect r = GetPixelAdjustedRect();
  Color32 c = color_;
  vh.Clear();
  vh.AddVert({r.xMin(), r.yMin(), 0}, c, {0, 0});
  vh.AddVert({r.xMin(), r.yMax(), 0}, c, {0, 1});
  vh.AddVert({r.xMax(), r.yMax(), 0}, c, {1, 1});
  vh.AddVert({r.xMax(), r.yMin(), 0}, c, {1, 0});
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

bool Graphic::Raycast(Vector2 screenPoint, const UICamera* eventCamera) const {
  return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera);
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
  Color to = target;
  // Without useAlpha the alpha stays at its present value, even if a fade was moving it.
  if (!useAlpha) to.a = tint_.a;
  if (duration <= 0) {
    tint_ = to;
    fading_ = false;
    return;
  }
  Engine& e = Engine::current();
  // Starting from the present tint lets a new fade take over a running one without a jump.
  fadeFrom_ = tint_;
  fadeTo_ = to;
  fadeUnscaled_ = ignoreTimeScale;
  fadeStart_ = ignoreTimeScale ? e.unscaledTime() : e.time();
  fadeDuration_ = duration;
  fading_ = true;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  Color c = tint_;
  c.a = alpha;
  CrossFadeColor(c, duration, ignoreTimeScale, true);
}

void Graphic::Update() {
  if (!fading_) return;
  Engine& e = Engine::current();
  float now = fadeUnscaled_ ? e.unscaledTime() : e.time();
  // A fade begun at 2.0 s and lasting 0.5 s gives t = 0.5 at 2.25 s.
  float t = fadeDuration_ > 0 ? (now - fadeStart_) / fadeDuration_ : 1;
  tint_ = Color::Lerp(fadeFrom_, fadeTo_, t);
  if (t >= 1) fading_ = false;
}

}  // namespace eng
