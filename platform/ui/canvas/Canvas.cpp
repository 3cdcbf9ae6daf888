/*
 * Sizes and places a screen-space root canvas, and works out which root, sort order and camera
 * apply to a nested one. Awake provides the RectTransform before the first layout, which does
 * nothing without it. Size, anchors, pivot and scale are left alone when they are already right.
 */
#include "platform/ui/canvas/Canvas.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/ui/canvas/RectTransform.h"
#include "platform/ui/input/UICamera.h"
#include "platform/ui/input/UIInputDispatcher.h"

namespace eng {

void Canvas::Awake() {
  if (!dynamic_cast<RectTransform*>(gameObject()->transform())) gameObject()->AddComponent<RectTransform>();
  Engine::current().System<UIInputDispatcher>();
  UpdateLayout();
}

RectTransform* Canvas::rectTransform() const {
  return gameObject() ? dynamic_cast<RectTransform*>(gameObject()->transform()) : nullptr;
}

bool Canvas::isRootCanvas() const {
  // Disabled canvases above are passed over, so this one acts as a root while they are off.
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  // The walk goes all the way up, so the outermost enabled canvas wins; with none above, it is
  // this one.
  Canvas* root = const_cast<Canvas*>(this);
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

int Canvas::renderOrder() const {
  if (overrideSorting || isRootCanvas()) return sortingOrder;
  return rootCanvas()->sortingOrder;
}

UICamera* Canvas::eventCamera() const {
  const Canvas* root = isRootCanvas() ? this : rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceOverlay || !root->worldCamera) return nullptr;
  return root->worldCamera->gameObject()->GetComponent<UICamera>();
}

void Canvas::UpdateLayout() {
  RectTransform* rt = rectTransform();
  if (!rt || !isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
  float s = scaleFactor > 0 ? scaleFactor : 1;
  float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
  // A 1920x1080 screen at scaleFactor 1.5 gives a 1280x720 canvas, which the world scale below
  // enlarges to cover the screen again.
  Vector2 size{w / s, h / s};
  if (rt->sizeDelta() != size || rt->anchorMin() != Vector2::zero() || rt->anchorMax() != Vector2::zero()) {
    rt->setAnchorMin(Vector2::zero());
    rt->setAnchorMax(Vector2::zero());
    rt->setSizeDelta(size);
  }
  if (rt->pivot() != Vector2(0.5f, 0.5f)) rt->setPivot({0.5f, 0.5f});
  UICamera* cam = renderMode == RenderMode::ScreenSpaceCamera ? eventCamera() : nullptr;
  // A screen-space canvas ignores the transforms above it.
  auto setWorldScale = [rt](float v) {
    // The parent's scale is divided out so the world scale comes to v: 2 under a parent scaled 4
    // gives a local 0.5. A zero axis is not divided by.
    Vector3 ps = rt->parent() ? rt->parent()->lossyScale() : Vector3::one();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    Vector3 ls{div(v, ps.x), div(v, ps.y), div(v, ps.z)};
    if (rt->localScale() != ls) rt->setLocalScale(ls);
  };
  if (cam) {
    // Fill the camera's view at planeDistance.
    const Transform* ct = cam->transform();
    // orthographicSize is half the view's height: 5 on a screen 1000 pixels high gives 0.01 units
    // per pixel.
    float unitsPerPixel = 2 * cam->orthographicSize / Mathf::Max(h, 1.0f);
    rt->setPosition(ct->position() + ct->forward() * planeDistance);
    rt->setRotation(ct->rotation());
    setWorldScale(unitsPerPixel * s);
  } else {
    // The pivot is the centre, so half the screen size puts the canvas's corner at the origin.
    Vector3 pos{w * 0.5f, h * 0.5f, 0};
    if (rt->position() != pos) rt->setPosition(pos);
    if (rt->rotation() != Quaternion()) rt->setRotation(Quaternion());
    setWorldScale(s);
  }
}

std::vector<Canvas*> Canvas::list() { return Engine::current().FindObjectsOfType<Canvas>(); }

void Canvas::list(std::vector<Canvas*>& out) { Engine::current().FindObjectsOfType(out); }

}  // namespace eng
