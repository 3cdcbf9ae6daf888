#pragma once
// The home screen's interstitial: in the store flavour, one full-screen ad at the service's
// home-screen placement on the component's first frame. Nothing follows it.
#include "platform/engine/MonoBehaviour.h"

class InitChartboost : public eng::MonoBehaviour {
 public:
  void Start() override;
};
