/*
 * The player's car entering destroys the assigned road piece, if any, and this trigger's object.
 */
#include "run/highway/RoadRemover.h"

#include "platform/physics/Collider.h"

using namespace eng;

void RoadRemover::OnTriggerEnter(Collider* other) {
  if (!other || !other->CompareTag("Player")) return;
  if (road) Destroy(road.get());
  Destroy(gameObject());
}
