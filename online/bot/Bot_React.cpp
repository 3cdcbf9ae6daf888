/*
 * Passes a marker's position to the mind of the bot that enters, and does nothing if the markers'
 * parent, the mind or the run marker is missing.
 */
#include "online/bot/Bot_React.h"

#include "online/bot/Bot_Mind.h"
#include "platform/physics/Collider.h"

using namespace eng;

void Bot_React::OnTriggerEnter(Collider* other) {
  if (!other || !other->gameObject()->CompareTag("Bot")) return;
  Transform* markers = transform()->parent();
  Transform* botParent = other->transform()->parent();
  // The mind is looked up on the parent of the object that carries the collider.
  auto* mind = botParent ? botParent->gameObject()->GetComponent<Bot_Mind>() : nullptr;
  if (!markers || !mind) return;
  const bool first = gameObject()->name() == "botReactStart";
  Transform* run = markers->Find(first ? "runaway" : "runaway2");
  Transform* crash = markers->Find("crash");
  if (!run) return;
  const Vector3 target = run->localPosition();
  const Vector3 crashAt = crash ? crash->localPosition() : Vector3::zero();
  // The same target fills both run vectors, so either branch there steers to it.
  mind->CrashOrNot(!first, target, crashAt, target);
}
