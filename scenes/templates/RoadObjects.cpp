#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "run/RoadObjectMarkers.h"
#include "run/passedMe.h"
#include "scenes/templates/Highway.h"

using namespace eng;
using scenes::highway_detail::Child;

namespace scenes {

namespace {

// The pass trigger is round: obstacles stand at any heading, and passing within this distance
// counts as passing it.
constexpr float kPassRadius = 6;

// An obstacle on the road: a solid the car wrecks on, a copy of its box on the layer the
// traffic cars look ahead for, and the pass trigger.
void BuildObstacle(GameObject& go, Vector3 size) {
  Engine& e = Engine::current();
  go.setTag("RoadObject");
  if (int l = e.NameToLayer("DestroyerObject"); l >= 0) go.setLayer(l);
  const Vector3 center(0, size.y * 0.5f, 0);
  auto* box = go.AddComponent<BoxCollider>();
  box->setCenter(center);
  box->setSize(size);
  go.AddComponent<RoadObjectController>();
  go.AddComponent<RoadObjectMover>();

  GameObject* volume = Child(go, "Volume");
  if (int l = e.NameToLayer("RoadObject"); l >= 0) volume->setLayer(l);
  auto* v = volume->AddComponent<BoxCollider>();
  v->setCenter(center);
  v->setSize(size);
  v->setIsTrigger(true);

  GameObject* pass = Child(go, "PassTrigger");
  auto* s = pass->AddComponent<SphereCollider>();
  s->setCenter(center);
  s->setRadius(kPassRadius);
  s->setIsTrigger(true);
  pass->AddComponent<passedMe>();
}

}  // namespace

void RegisterRoadObjectTemplates(Engine& engine) {
  engine.RegisterPrefab(kObstacleKinds[0], [](GameObject& g) { BuildObstacle(g, {2.5f, 1.2f, 0.8f}); });
  engine.RegisterPrefab(kObstacleKinds[1], [](GameObject& g) { BuildObstacle(g, {1.5f, 1.5f, 1.5f}); });
}

}  // namespace scenes
