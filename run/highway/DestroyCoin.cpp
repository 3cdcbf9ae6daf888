/*
 * A pickup touched by a "DestroyCoin" sweeper is switched off, then handed to the pool, which
 * moves it and switches it on again.
 */
#include "run/highway/DestroyCoin.h"

#include "platform/physics/Collider.h"
#include "run/highway/ZEP_CoinsPooling.h"

using namespace eng;

void DestroyCoin::OnTriggerEnter(Collider* other) {
  if (!other || !other->CompareTag("DestroyCoin")) return;
  gameObject()->SetActive(false);
  if (auto* pool = ZEP_CoinsPooling::Instance()) pool->SetNewPos(gameObject());
}
