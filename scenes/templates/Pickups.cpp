#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "run/highway/DestroyCoin.h"
#include "scenes/templates/Highway.h"
#include "scenes/templates/Meshes.h"

using namespace eng;

namespace scenes {

namespace {

const Vector3 kPickupSize(2, 2, 2);

// ---- the pickups' looks (centred on the pickup, which floats half a metre up) ---------------

std::shared_ptr<Mesh> BatteryMesh() {
  MeshBuilder b;
  const Color body(0.2f, 0.78f, 0.32f, 1), band(0.95f, 0.95f, 0.92f, 1), metal(0.78f, 0.8f, 0.82f, 1);
  b.CylinderY({0, 0.05f, 0}, 0.42f, 1.0f, 10, body, metal);
  b.CylinderY({0, 0.1f, 0}, 0.43f, 0.22f, 10, band, band);
  b.CylinderY({0, 0.62f, 0}, 0.14f, 0.14f, 8, metal, metal);
  return b.Build("Battery");
}

// A double chevron pointing along the road.
std::shared_ptr<Mesh> BoostMesh() {
  MeshBuilder b;
  const Color blue(0.15f, 0.55f, 1, 1);
  b.glow = true;
  for (float z : {-0.45f, 0.25f}) {
    for (float side : {-1.0f, 1.0f}) {
      // One arm: from the tip at x 0 back out to x ±0.8.
      const float t = 0.28f, y0 = -0.1f, y1 = 0.1f;
      const Vector3 tip(0, 0, z + 0.55f), tipBack(0, 0, z + 0.55f - t * 1.4f);
      const Vector3 out(side * 0.8f, 0, z), outBack(side * 0.8f, 0, z - t);
      const std::array<Vector3, 4> bottom = {tip + Vector3(0, y0, 0), out + Vector3(0, y0, 0), outBack + Vector3(0, y0, 0),
                                             tipBack + Vector3(0, y0, 0)};
      const std::array<Vector3, 4> top = {tip + Vector3(0, y1, 0), out + Vector3(0, y1, 0), outBack + Vector3(0, y1, 0),
                                          tipBack + Vector3(0, y1, 0)};
      const Color light(0.55f, 0.82f, 1, 1);
      b.Solid(bottom, top, {blue, light, blue, blue, blue, blue});
    }
  }
  b.glow = false;
  return b.Build("Boost");
}

// A green crystal: two pyramids base to base.
std::shared_ptr<Mesh> CrystalMesh() {
  MeshBuilder b;
  const Color glow(0.55f, 1, 0.3f, 1), deep(0.25f, 0.75f, 0.15f, 1);
  constexpr int kSides = 6;
  const Vector3 top(0, 0.8f, 0), bottom(0, -0.6f, 0);
  for (int i = 0; i < kSides; ++i) {
    const float a0 = 2 * Mathf::PI * static_cast<float>(i) / kSides, a1 = 2 * Mathf::PI * static_cast<float>(i + 1) / kSides;
    const Vector3 p(std::cos(a0) * 0.5f, 0.1f, std::sin(a0) * 0.5f), q(std::cos(a1) * 0.5f, 0.1f, std::sin(a1) * 0.5f);
    const Vector3 mid = (p + q) * 0.5f;
    b.Polygon({p, q, top}, i % 2 ? glow : deep, Vector3(mid.x, 0.3f, mid.z));
    b.Polygon({p, q, bottom}, i % 2 ? deep : glow, Vector3(mid.x, -0.3f, mid.z));
  }
  return b.Build("Crystal");
}

std::shared_ptr<Mesh> PickupMesh(int kind) {
  static const std::shared_ptr<Mesh> meshes[3] = {BatteryMesh(), BoostMesh(), CrystalMesh()};
  return meshes[kind];
}

// A pooled pickup: a trigger tagged for the car, which a passing sweeper sends ahead again.
void BuildPickup(GameObject& pickup, const char* tag, int kind) {
  pickup.setTag(tag);
  auto* box = pickup.AddComponent<BoxCollider>();
  box->setSize(kPickupSize);
  box->setIsTrigger(true);
  pickup.AddComponent<DestroyCoin>();
  ShowMesh(pickup, PickupMesh(kind), VertexColorMaterial());
}

}  // namespace

void RegisterPickupTemplates(Engine& engine) {
  // Battery, boost and the 100-point pickup, in the pool's order.
  const char* tags[3] = {"Battery", "Boost", "HundredCoins"};
  for (int i = 0; i < 3; ++i) {
    const char* tag = tags[i];
    engine.RegisterPrefab(kPickupKinds[i], [tag, i](GameObject& g) { BuildPickup(g, tag, i); });
  }
}

}  // namespace scenes
