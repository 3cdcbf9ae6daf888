/*
 * Places the sledge where the wheel would rest, using a ray cast down from the wheel's centre,
 * then brakes the wheels collected in Start.
 */
#include "devtools/template/ZEP_ChopperSledge.h"

#include "platform/physics/Physics.h"

using namespace eng;

void ZEP_ChopperSledge::Start() {
  // The wheels are listed once; the braking below runs every frame.
  allColliders.clear();
  for (WheelCollider* w : GetComponentsInChildren<WheelCollider>()) allColliders.emplace_back(w);
}

void ZEP_ChopperSledge::Update() {
  if (col && sledge) {
    Transform* wheel = col->transform();
    const Vector3 centre = wheel->TransformPoint(col->center());
    const Vector3 down = -wheel->up();
    const float scale = transform()->localScale().y;
    RaycastHit hit;
    // The ray covers suspension travel plus radius: 0.3 and 0.5 at scale 2 reach 1.6. A hit puts
    // the sledge one radius above the ground, a miss at full droop.
    if (Physics::Raycast(centre, down, hit, (col->suspensionDistance() + col->radius()) * scale))
      sledge->setPosition(hit.point + wheel->up() * (col->radius() * scale));
    else
      sledge->setPosition(centre - wheel->up() * (col->suspensionDistance() * scale));
  }
  for (const Ref<WheelCollider>& w : allColliders)
    if (w) w->setBrakeTorque(100);
}
