/*
 * Moves the object forward each frame and destroys it on whichever comes first: the timer started
 * in Start or the end of contact with a listed car.
 */
#include "devtools/testscripts/Boollet.h"

#include <string_view>

#include "platform/physics/PhysicsTypes.h"

using namespace eng;

void Boollet::Start() { StartCoroutine(DestroyLater()); }

Coroutine Boollet::DestroyLater() {
  co_await WaitForSeconds{3};
  Destroy(gameObject());
}

void Boollet::Update() { transform()->Translate(Vector3::forward() * (speed * Time::deltaTime())); }

void Boollet::OnCollisionExit(const Collision& c) {
  GameObject* other = c.gameObject;
  if (!other) return;
  const std::string& name = other->name();
  // Names are compared whole, "(Clone)" included, so a renamed car no longer matches.
  for (std::string_view car : {"Travis (Highway)(Clone)", "Monster (Highway)(Clone)", "PD(Highway)(Clone)",
                               "Rudov (Highway)(Clone)"})
    if (name == car) {
      Destroy(gameObject());
      return;
    }
}
