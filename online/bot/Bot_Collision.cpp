/*
 * Counts traffic hits on the bot and switches its smoke as health falls; other contacts are only
 * logged.
 */
#include "online/bot/Bot_Collision.h"

#include <string>

#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/ParticleSystem.h"

using namespace eng;

namespace {
void ShowSmoke(GameObject* smoke) {
  if (!smoke) return;
  smoke->SetActive(true);
  if (auto* ps = smoke->GetComponent<ParticleSystem>()) ps->Play(true);
}
}  // namespace

void Bot_Collision::OnCollisionEnter(const Collision& c) {
  Debug::Log("Bot hit " + (c.gameObject ? c.gameObject->name() : std::string("nothing")));
  if (c.gameObject && c.gameObject->CompareTag("TrafficCar")) DamageCar();
}

void Bot_Collision::DamageCar() {
  Health -= 1;
  Debug::Log("Health " + std::to_string(Health));
  // From 6, the second hit leaves 4 and starts the light smoke; the fourth leaves 2 and swaps it
  // for the heavy one.
  if (Health <= 4) ShowSmoke(damageSmoke1);
  if (Health <= 2) {
    if (damageSmoke1) damageSmoke1->SetActive(false);
    ShowSmoke(damageSmoke2);
  }
}
