#pragma once
// The road segment pool of the highway: a fixed row of segments (copies of a few kinds) that
// leapfrog ahead: a segment the reference (the car, else the main camera) has left behind by
// more than its length is moved to the front of the row.
#include <vector>

#include "platform/engine/EngineAll.h"

class fencePooling;

class ZEP_RoadPooling : public eng::MonoBehaviour {
 public:
  struct RoadObjects {
    eng::PrefabRef roadObject;  // the segment template
  };

  static eng::Ref<ZEP_RoadPooling> _Instance;
  // The cached pool, else the first one found (may be none).
  static ZEP_RoadPooling* Instance();

  eng::Ref<ZEP_RoadPooling> instance;
  eng::Ref<eng::Transform> reference;  // the car on a highway run, else the main camera
  bool animateNow = true;
  int roadAmountInPool = 2;            // copies of each segment kind
  std::vector<float> roadLength;       // one per kind
  std::vector<RoadObjects> roadObjects;
  std::vector<eng::Ref<eng::GameObject>> roads;  // the segments in placement order
  float roadWidth = 13.5f;             // lateral limit of the road, read by the car controller
  int index = 0;                       // cursor over the kinds
  eng::Ref<fencePooling> fence;        // the fence builder; the pool does not call it

  static constexpr float kSegmentLength = 62.4f;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};
