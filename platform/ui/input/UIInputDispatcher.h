#pragma once
// The UI's frame work, as one engine system made by the first UI camera, canvas or graphic:
//   - before Update (after input is latched): screen-space canvases are fitted to the
//     screen, then every touch and the mouse is turned into the widget toolkit's
//     notifications (UICamera) and, independently, into the engine UI's pointer events for
//     the canvases (each system hit-tests its own tree: by widget depth, by canvas sorting
//     order and drawing order); the focused text input takes its keys;
//   - after LateUpdate: labels whose text or layout changed are processed and graphics whose
//     mesh is dirty are rebuilt, so what is drawn (and read by tests) is current.
#include <map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/canvas/EventSystem.h"

namespace eng {

class Canvas;
class Graphic;
class UICamera;
class UILabel;

class UIInputDispatcher : public EngineSystem {
 public:
  UIInputDispatcher();
  ~UIInputDispatcher() override;

  void PreUpdate() override;
  void LateFrame() override;
  int order() const override { return -10; }

  // The engine UI's state of a pointer (finger id, or -1 the mouse); null when unknown.
  const PointerEventData* pointer(int id) const;
  bool useMouse = true;
  bool useTouch = true;

 private:
  void ProcessCanvasPointers();
  void ProcessPointer(int id, Vector2 pos, bool pressed, bool released, bool isMouse);
  void ProcessDrag(PointerEventData& e);
  void HandleEnterExit(PointerEventData& e, GameObject* newEnter);

  std::map<int, PointerEventData> pointers_;
  bool mouseSeen_ = false;
  // The frame's lookups, kept so a frame allocates nothing once they have grown.
  std::vector<Canvas*> canvases_;
  std::vector<UICamera*> cameras_;
  std::vector<UILabel*> labels_;
  std::vector<Graphic*> graphics_;
  std::vector<RaycastResult> hits_;
  std::vector<GameObject*> chain_;
};

}  // namespace eng
