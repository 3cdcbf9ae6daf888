#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "run/highway/RoadObjectMarkers.h"
#include "run/highway/passedMe.h"
#include "scenes/templates/Highway.h"
#include "scenes/templates/Meshes.h"

using namespace eng;
using scenes::highway_detail::Child;

namespace scenes {

namespace {

// The pass trigger is round: obstacles stand at any heading, and passing within this distance
// counts as passing it.
constexpr float kPassRadius = 6;

// ---- the obstacles' looks (origin on the road) -----------------------------------------------

const Color kStripeRed(0.85f, 0.1f, 0.08f, 1), kStripeWhite(0.95f, 0.95f, 0.92f, 1);

// A striped barrier board on two legs, filling `size`.
std::shared_ptr<Mesh> BarrierMesh(Vector3 size) {
  MeshBuilder b;
  const Color leg(0.3f, 0.3f, 0.32f, 1);
  const float hx = size.x * 0.5f;
  for (float x : {-hx + 0.12f, hx - 0.12f}) {
    b.Box({x, size.y * 0.5f, 0}, {0.12f, size.y, 0.12f}, leg, false);
    b.Box({x, 0.04f, 0}, {0.2f, 0.08f, size.z}, leg, false);  // feet
  }
  constexpr int kStripes = 6;
  for (float y : {size.y * 0.42f, size.y * 0.8f}) {
    for (int i = 0; i < kStripes; ++i) {
      const float w = size.x / kStripes;
      b.Box({-hx + w * (static_cast<float>(i) + 0.5f), y, 0}, {w, size.y * 0.22f, 0.1f}, i % 2 ? kStripeWhite : kStripeRed);
    }
  }
  return b.Build("RoadBarrier");
}

// A concrete block narrowing to the top, with a warning band.
std::shared_ptr<Mesh> BlockMesh(Vector3 size) {
  MeshBuilder b;
  const Color concrete(0.66f, 0.65f, 0.62f, 1), band(0.95f, 0.75f, 0.1f, 1);
  const float x = size.x * 0.5f, z = size.z * 0.5f, in = 0.15f;
  const std::array<Vector3, 4> bottom = {Vector3(-x, 0, -z), Vector3(x, 0, -z), Vector3(x, 0, z), Vector3(-x, 0, z)};
  const std::array<Vector3, 4> top = {Vector3(-x + in, size.y, -z + in), Vector3(x - in, size.y, -z + in),
                                      Vector3(x - in, size.y, z - in), Vector3(-x + in, size.y, z - in)};
  b.Solid(bottom, top, {concrete, concrete, concrete, concrete, concrete, concrete}, false);
  for (int i = 0; i < 4; ++i) {
    const auto j = static_cast<std::size_t>((i + 1) % 4), k = static_cast<std::size_t>(i);
    const Vector3 mid = (bottom[k] + bottom[j]) * 0.5f;
    b.Patch(bottom[k], bottom[j], top[j], top[k], Vector3(mid.x, 0, mid.z), 0.04f, 0.6f, 0.96f, 0.78f, band);
  }
  return b.Build("RoadBlock");
}

// An obstacle on the road: a solid the car wrecks on, a copy of its box on the layer the
// traffic cars look ahead for, and the pass trigger.
void BuildObstacle(GameObject& go, Vector3 size, const std::shared_ptr<Mesh>& look, bool passTrigger = true) {
  Engine& e = Engine::current();
  go.setTag("RoadObject");
  if (int l = e.NameToLayer("DestroyerObject"); l >= 0) go.setLayer(l);
  // Obstacles are made at y 0: what they are stands on the road below that.
  const Vector3 center(0, kRoadY + size.y * 0.5f, 0);
  auto* box = go.AddComponent<BoxCollider>();
  box->setCenter(center);
  box->setSize(size);
  go.AddComponent<RoadObjectController>();
  go.AddComponent<RoadObjectMover>();
  ShowMesh(*Child(go, "Look", {0, kRoadY, 0}), look, VertexColorMaterial());

  GameObject* volume = Child(go, "Volume");
  if (int l = e.NameToLayer("RoadObject"); l >= 0) volume->setLayer(l);
  auto* v = volume->AddComponent<BoxCollider>();
  v->setCenter(center);
  v->setSize(size);
  v->setIsTrigger(true);
  HideStandIn(*volume);

  if (!passTrigger) return;
  GameObject* pass = Child(go, "PassTrigger");
  auto* s = pass->AddComponent<SphereCollider>();
  s->setCenter(center);
  s->setRadius(kPassRadius);
  s->setIsTrigger(true);
  pass->AddComponent<passedMe>();
  HideStandIn(*pass);
}

}  // namespace

void RegisterRoadObjectTemplates(Engine& engine) {
  const Vector3 barrier(2.5f, 1.2f, 0.8f), block(1.5f, 1.5f, 1.5f);
  static const std::shared_ptr<Mesh> barrierLook = BarrierMesh(barrier), blockLook = BlockMesh(block);
  engine.RegisterPrefab(kObstacleKinds[0], [barrier](GameObject& g) { BuildObstacle(g, barrier, barrierLook); });
  engine.RegisterPrefab(kObstacleKinds[1], [block](GameObject& g) { BuildObstacle(g, block, blockLook); });
  engine.RegisterPrefab(kRoomObstacleKinds[0], [barrier](GameObject& g) { BuildObstacle(g, barrier, barrierLook, false); });
  engine.RegisterPrefab(kRoomObstacleKinds[1], [block](GameObject& g) { BuildObstacle(g, block, blockLook, false); });
  engine.RegisterPrefab(kRoomPassTrigger, [](GameObject& g) {
    auto* s = g.AddComponent<SphereCollider>();
    s->setRadius(kPassRadius);
    s->setIsTrigger(true);
    g.AddComponent<passedMe>();
  });
}

}  // namespace scenes
