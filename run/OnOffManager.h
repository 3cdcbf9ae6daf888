#pragma once
// The gameplay scene's switchboard: four scene parts switched on or off when the scene starts.
#include "platform/engine/EngineAll.h"

class OnOffManager : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> explosionWave;
  bool wave = true;
  eng::Ref<eng::GameObject> chunk;
  bool chunks = true;
  eng::Ref<eng::GameObject> matchPanel;
  bool onlinePanel = false;
  eng::Ref<eng::GameObject> pooling;
  bool roadObjects = true;

  void Awake() override;
};
