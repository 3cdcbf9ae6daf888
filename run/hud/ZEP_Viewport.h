#pragma once
// The floating points label shown over the car when it collects points.
#include "platform/engine/EngineAll.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Camera.h"
#include "platform/ui/canvas/RectTransform.h"
#include "platform/ui/widgets/UILabel.h"

class ZEP_Viewport : public eng::MonoBehaviour {
 public:
  static eng::Ref<ZEP_Viewport> _Instance;
  // The cached label, else the first one found (may be none).
  static ZEP_Viewport* Instance();

  eng::Ref<eng::Camera> mainCamera;
  eng::Ref<eng::GameObject> player;
  eng::Ref<eng::RectTransform> wsRT;  // the HUD canvas rectangle
  eng::Ref<eng::UILabel> text;
  eng::Ref<eng::Animation> anim;

  // Shows `points` over the car; does nothing before the car or the label exists.
  void ShowPoints(int points);

  void OnDestroy() override;
};
