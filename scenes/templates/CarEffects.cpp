#include "scenes/templates/CarEffects.h"

#include "platform/scene/Material.h"
#include "platform/scene/ParticleSystem.h"
#include "run/effects/CarEffects.h"

using namespace eng;

namespace scenes {

namespace {

// The room's four player colours, in player-number order.
const Color kPlayerColors[4] = {Color(0.85f, 0.1f, 0.1f, 1), Color(0.1f, 0.3f, 0.9f, 1),
                                Color(0.1f, 0.75f, 0.2f, 1), Color(0.95f, 0.85f, 0.1f, 1)};

std::shared_ptr<Material> PlayerMaterial(int i) {
  auto m = Material::Create(Shader::Find("Unlit/Texture"));
  m->setColor(kPlayerColors[i]);
  return m;
}

}  // namespace

void AddCarEffects(GameObject& car, bool networked) {
  // The car controller keeps the car inside the lanes itself: a Limit here would pull twice.
  GameObject* side = GameObject::Create("SideParticle");
  side->transform()->SetParent(car.transform(), false);
  auto* ps = side->AddComponent<ParticleSystem>();
  ps->main().playOnAwake = false;
  side->SetActive(false);
  car.AddComponent<CarSideParticleEffect>()->sideParticle = side;

  if (!networked) return;
  auto* colours = car.AddComponent<Change_Mat_Car>();
  colours->car1 = PlayerMaterial(0);
  colours->car2 = PlayerMaterial(1);
  colours->car3 = PlayerMaterial(2);
  colours->car4 = PlayerMaterial(3);
  if (Transform* body = car.transform()->Find("Body")) colours->car = body->gameObject();
  car.AddComponent<RemoveComponents>();
}

}  // namespace scenes
