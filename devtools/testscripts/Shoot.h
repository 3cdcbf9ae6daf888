#pragma once
// A shooter: the right Shift key fires a copy of the bullet template from here.
#include "platform/engine/EngineAll.h"

class Shoot : public eng::MonoBehaviour {
 public:
  eng::PrefabRef bullet;

  void Update() override {
    if (eng::Input::GetKeyDown(eng::KeyCode::RightShift)) Shooot();
  }
  void Shooot() {
    if (bullet) eng::Instantiate(bullet, transform()->position(), eng::Quaternion::identity());
  }
};
