#pragma once
// A force test: pushes the object "Sphere" along this object's up axis every frame.
#include "platform/engine/EngineAll.h"
#include "platform/physics/Rigidbody.h"

class force : public eng::MonoBehaviour {
 public:
  void Update() override {
    // Found once and kept; looked for again only while there is none.
    if (!sphere_) sphere_ = eng::GameObject::Find("Sphere");
    if (!sphere_) return;
    if (auto* rb = sphere_->GetComponent<eng::Rigidbody>()) rb->AddForce(transform()->up() * 5.0f);
  }

 private:
  eng::Ref<eng::GameObject> sphere_;
};
