/*
 * Independent components that run mostly from engine callbacks, while recolouring, stripping
 * parts, flickering and smoke damage wait for a call. The two shadow users share FollowCar, which
 * copies the car's x and z and takes the height from CarShadowHeight. Objects found by name or
 * bound late may be absent, so the per-frame code checks its references before using them.
 */
#include "run/effects/CarEffects.h"

#include <iterator>

#include "online/RankData.h"
#include "platform/engine/TypeName.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/Renderer.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "shell/MainMenuController.h"

using namespace eng;

// A hard switch with no blend: a car at 0.9 has its shadow at -0.7, one at exactly 1 already has
// it at -4.
float CarShadowHeight(float carHeight) { return carHeight < 1 ? -0.7f : -4.0f; }

namespace {

void FollowCar(Transform& shadow, const Transform& car) {
  const Vector3 c = car.position();
  shadow.setPosition({c.x, CarShadowHeight(c.y), c.z});
}

}  // namespace

// ---- CarShadow ------------------------------------------------------------------------------

CarShadow::CarShadow() { RegisterMethod("AddCar", [this] { AddCar(); }); }

// The string must match the name registered in the constructor. AddCar looks only once, so a car
// that appears after this second is not picked up by it.
void CarShadow::Start() { Invoke("AddCar", 1); }

void CarShadow::AddCar() {
  if (!MainMenuController::isOnline) {
    ZEP_PlayerHandler* player = ZEP_PlayerHandler::Instance();
    if (player) carTransform = player->transform();
    else Debug::LogWarning("CarShadow: no player car to follow");
    return;
  }
  if (gameObject()->name() != "BotShadow") {
    Destroy(gameObject());
    return;
  }
  // Instantiate appends "(Clone)" to a template's name, so this finds the spawned bot and depends
  // on the template being called Bot_Car.
  if (GameObject* bot = GameObject::Find("Bot_Car(Clone)")) carTransform = bot->transform();
}

void CarShadow::Update() {
  if (carTransform) FollowCar(*transform(), *carTransform);
}

// ---- Change_Mat_Car -------------------------------------------------------------------------

void Change_Mat_Car::Changematerial(int whitch) {
  // The lookups come before the range check, so even a refused number refreshes these four fields,
  // while the material and the followed shadow stay as they were.
  carShadow1 = GameObject::Find("CarShadow1");
  carShadow2 = GameObject::Find("CarShadow2");
  carShadow3 = GameObject::Find("CarShadow3");
  carShadow4 = GameObject::Find("CarShadow4");
  const std::shared_ptr<Material> materials[] = {car1, car2, car3, car4};
  const Ref<GameObject> shadows[] = {carShadow1, carShadow2, carShadow3, carShadow4};
  if (whitch < 1 || whitch > 4) return;
  // Player 1 maps to index 0, which pairs car1 with CarShadow1. Both arrays must keep the same
  // order.
  const auto i = static_cast<size_t>(whitch - 1);
  changeCarMaterial(materials[i]);
  shadow = shadows[i];
}

void Change_Mat_Car::changeCarMaterial(const std::shared_ptr<Material>& material) {
  Renderer* r = car ? car->GetComponent<Renderer>() : nullptr;
  if (!r) {
    Debug::LogWarning("Change_Mat_Car: the car body has no renderer");
    return;
  }
  // A missing material would leave the body drawn with nothing: keep the current one.
  if (material) r->setMaterial(material);
}

void Change_Mat_Car::Update() {
  // The shadow follows the object holding this component, not the `car` body that gets recoloured.
  if (shadow) FollowCar(*shadow->transform(), *transform());
}

// ---- CarSideParticleEffect ------------------------------------------------------------------

void CarSideParticleEffect::OnTriggerEnter(Collider* other) {
  if (!other || !other->CompareTag("TrafficCar") || !sideParticle) return;
  // The object has to be active before Play, since a particle system on an inactive object does
  // not run.
  sideParticle->SetActive(true);
  if (auto* ps = sideParticle->GetComponent<ParticleSystem>()) ps->Play();
}

void CarSideParticleEffect::OnTriggerExit(Collider* other) {
  if (!other || !other->CompareTag("TrafficCar") || !sideParticle) return;
  sideParticle->SetActive(false);
  if (auto* ps = sideParticle->GetComponent<ParticleSystem>()) ps->Stop();
}

// ---- Limit ----------------------------------------------------------------------------------

void Limit::Start() { rigid = GetComponent<Rigidbody>(); }

// Each physics step outside the edge moves the car a tenth of the way to 7.35, so x = 8 becomes
// 7.935. The target lies inside the 7.5 edge on purpose of the easing: aiming at the edge itself
// would only creep towards it, and the limiter would not let go.
void Limit::FixedUpdate() {
  const Vector3 p = transform()->position();
  float to;
  if (p.x > edge) to = back;
  else if (p.x < -edge) to = -back;
  else return;
  const Vector3 at(Mathf::Lerp(p.x, to, 0.1f), p.y, p.z);
  transform()->setPosition(at);
  if (rigid) {
    // Only the run's forward motion is kept: the car stops drifting off the road.
    rigid->setVelocity({0, 0, rigid->velocity().z});
    // The body gets the same position as the transform, so physics does not carry on from the old
    // place.
    rigid->setPosition(at);
  }
}

// ---- RemoveComponents -----------------------------------------------------------------------

void RemoveComponents::RemoveIt() {
  for (Component* c : gameObject()->GetComponents<Component>()) {
    // typeid on the dereferenced pointer gives the component's real class. The comparison is by
    // exact name, so a subclass of a listed part stays, and children are not searched.
    const std::string name = ShortTypeName(typeid(*c));
    for (const char* part : networkParts)
      if (name == part) Destroy(c);
  }
}

// ---- ZEP_ProjectorRotation, RedLightFlicker -------------------------------------------------

void ZEP_ProjectorRotation::Update() {
  // A pitch of 90 points the projector straight down. Taking only the root's yaw keeps the car's
  // own pitch and roll from slanting the projection.
  transform()->setEulerAngles({90, transform()->root()->eulerAngles().y, 0});
}

void RedLightFlicker::ChangeIntensity() {
  if (m_PointLight) m_PointLight->intensity = Random::Range(0.0f, 3.0f);
}

// ---- tale -----------------------------------------------------------------------------------

void tale::FixedUpdate() {
  if (type != "RED" && type != "BLUE" && type != "GREEN" && type != "YELLOW") return;
  RankData* strip = RankData::instance.get();
  // The position comes from the second child, so two children are the minimum.
  if (!strip || !strip->taleObject || transform()->childCount() < 2) return;
  strip->taleObject->transform()->setPosition(transform()->GetChild(1)->position());
}

// ---- Damage ---------------------------------------------------------------------------------

void Damage::DamageCar() {
  // From the default 6, the hits leave 5 with no smoke, 4 and 3 with the light one, 2 and 1 with
  // the heavy one, and 0 with none. The order of the checks matters: at 2 or below the first check
  // switches the light smoke on again and the next block must switch it off, and at 0 the last
  // line undoes the heavy smoke just shown.
  Health -= 1;
  if (Health <= 4 && damageSmoke1) damageSmoke1->SetActive(true);
  if (Health <= 2) {
    if (damageSmoke1) damageSmoke1->SetActive(false);
    if (damageSmoke2) damageSmoke2->SetActive(true);
  }
  if (Health <= 0 && damageSmoke2) damageSmoke2->SetActive(false);
}

// ---- ChARandomGrapgicAsset ------------------------------------------------------------------

bool ChARandomGrapgicAsset::randomBool() const { return Random::Range(0, 100) < Coverage; }

void ChARandomGrapgicAsset::OnEnable() {
  // The draws are kept (they move the shared random sequence) though nothing uses them.
  for (size_t i = 0; i < childs.size(); ++i) (void)randomBool();
}
