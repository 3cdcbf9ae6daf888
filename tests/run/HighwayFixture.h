#pragma once
// Scene 2 with its streamed highway, and a car that drives kinematically (straight along a
// given x at a set speed, moved by the test each frame), which is far faster than the full
// controller over kilometres and still meets every trigger on the way.
#include <gtest/gtest.h>

#include <set>

#include "platform/physics/Rigidbody.h"
#include "run/GameplaySceneFixture.h"
#include "run/car/QVD_CarControllerV3.h"

namespace highwaytest {

using namespace eng;

class HighwayTest : public testsupport::GameplaySceneTest {
 public:
  // Loads scene 2 and runs its first frame (the car spawns and the pools are filled) and the
  // start's car reset.
  void StartHighway() {
    LoadGameplay();
    Frames(1);
    PassStartReset();
    car_ = car();
    ASSERT_NE(nullptr, car_);
  }
  // Takes the car out of the controller's hands: from now on it only goes where Drive puts it.
  void Kinematic(float x = 0) {
    auto* cc = car_->GetComponent<QVD_CarControllerV3>();
    if (cc) cc->setEnabled(false);
    auto* rb = car_->GetComponent<Rigidbody>();
    rb->setIsKinematic(true);
    rb->setVelocity({});
    const Vector3 p = car_->transform()->position();
    car_->transform()->setPosition({x, p.y, p.z});
  }
  // Drives `metres` forward at `speed` m/s (game time), a frame at a time; `each` runs after
  // every frame. Returns false as soon as `each` does.
  template <class Each>
  bool Drive(float metres, float speed, Each each) {
    const float start = z();
    while (z() < start + metres) {
      const Vector3 p = car_->transform()->position();
      car_->transform()->setPosition({p.x, p.y, p.z + speed * engine().timeScale() * frameTime_});
      Frames(1);
      if (!each()) return false;
    }
    return true;
  }
  bool Drive(float metres, float speed) {
    return Drive(metres, speed, [] { return true; });
  }
  float z() const { return car_->transform()->position().z; }

  // Every live object by identity.
  std::set<const GameObject*> LiveObjects() const {
    std::set<const GameObject*> out;
    for (auto& o : engine_->objects())
      if (o->alive()) out.insert(o.get());
    return out;
  }
  template <class T>
  std::set<const GameObject*> ObjectsWith() const {
    std::set<const GameObject*> out;
    for (T* c : FindObjectsOfType<T>(true)) out.insert(c->gameObject());
    return out;
  }

  ZEP_PlayerHandler* car_ = nullptr;
};

}  // namespace highwaytest
