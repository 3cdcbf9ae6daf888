/*
 * When the player's car enters, the builder's start is set to this segment's z before poolFence()
 * runs, since the pieces are laid from that start.
 */
#include "run/highway/FenceBeat.h"

#include "platform/physics/Collider.h"
#include "run/highway/fencePooling.h"

using namespace eng;

void FenceBeat::OnTriggerEnter(Collider* other) {
  if (!other || !other->CompareTag("Player")) return;
  if (!fence) fence = FindObjectOfType<fencePooling>();
  if (!fence) return;
  const Vector3 at = transform()->position();
  fence->fenceStartPos = {0, 0, at.z};
  fence->poolFence();
}
