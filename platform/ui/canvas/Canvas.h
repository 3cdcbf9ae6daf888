#pragma once
// The root of an engine UI tree. Screen-space canvases are sized to the screen (divided by
// scaleFactor) every frame; an overlay canvas's world units are screen pixels. A canvas in
// camera mode whose camera object carries a UICamera is placed in that camera's view,
// planeDistance in front of it; without one it lies in screen pixels like an overlay. World
// canvases stay where they are placed. Higher sortingOrder draws (and is hit) in front.
#include <vector>

#include "platform/engine/Component.h"

namespace eng {

class RectTransform;
class UICamera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Behaviour {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // The camera a camera-mode or world canvas is seen through (any camera component).
  Ref<Component> worldCamera;
  int sortingOrder = 0;
  // A nested canvas sorts by its own order instead of its root's.
  bool overrideSorting = false;
  float planeDistance = 100;
  float scaleFactor = 1;
  float referencePixelsPerUnit = 100;

  RectTransform* rectTransform() const;
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The order it is drawn and hit in: its own for a root or overriding canvas, else its root's.
  int renderOrder() const;
  // The UICamera that converts screen points for it; null when world units are pixels.
  UICamera* eventCamera() const;

  // Sizes and places a screen-space root canvas for the current screen.
  void UpdateLayout();

  // Enabled canvases on active objects.
  static std::vector<Canvas*> list();
  // The same into a buffer the caller keeps (cleared first): no allocation once it has grown.
  static void list(std::vector<Canvas*>& out);

 protected:
  void Awake() override;
  void OnEnable() override { UpdateLayout(); }
};

}  // namespace eng
