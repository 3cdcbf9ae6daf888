#pragma once
// Hides the soccer field when the scene starts.
#include "platform/engine/EngineAll.h"

class SceneActivator : public eng::MonoBehaviour {
 public:
  static inline eng::Ref<SceneActivator> instance;
  eng::Ref<eng::GameObject> SoccerMenu;
  eng::Ref<eng::GameObject> SoccerField;

  void Awake() override {
    instance = this;
    if (SoccerField) SoccerField->SetActive(false);
  }
};
