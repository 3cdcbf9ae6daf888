#pragma once
// The road segment pool of the highway. For now it carries what the run and the car read: the
// object whose progress moves the segments, and the road's lateral limit.
#include "platform/engine/EngineAll.h"

class ZEP_RoadPooling : public eng::MonoBehaviour {
 public:
  static eng::Ref<ZEP_RoadPooling> _Instance;
  // The cached pool, else the first one found (may be none).
  static ZEP_RoadPooling* Instance();

  eng::Ref<ZEP_RoadPooling> instance;
  eng::Ref<eng::Transform> reference;  // the car on a highway run, else the main camera
  float roadWidth = 13.5f;             // lateral limit of the road, read by the car controller

  void Awake() override;
  void OnDestroy() override;
};
