#include "scenes/templates/Hazards.h"

#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/Renderer.h"
#include "run/highway/DamagedCarSpawner.h"
#include "run/highway/RoadHazards.h"
#include "scenes/templates/Meshes.h"
#include "scenes/templates/Highway.h"

using namespace eng;

namespace scenes {

namespace {

// ---- the hazards' values ---------------------------------------------------------------------

constexpr const char* kSmokeTemplate = "SmokeColumn";
constexpr const char* kHoleTemplate = "Hole";
// Wreck rows: 5 chunks of 3 parts. A chunk blocks the two middle lanes (a solid box 7 m wide)
// and leaves the outer lanes free; a road-wide "Chunk" trigger at its far end hides it once
// the car is past.
constexpr int kChunks = 5, kChunkParts = 3;
const Vector3 kChunkBox(7, 1.6f, 4.5f);
const Vector3 kChunkBoxCenter(0, 1.6f, 0);  // the chunk's origin lies 0.8 m below a road at y 0
const Vector3 kChunkEndSize(16, 3, 1);
constexpr float kChunkEndZ = 3;
// Rows start 500 m ahead and step 180 m per chunk: a car at the top speeds that start rows
// (above 200 km/h, chunks 3 s apart) stays short of the next chunk.
constexpr float kDistanceToCar = 500, kChunkSpacing = 160, kChunkSafeSpacing = 20;
// Holes: a hole trigger across the road every 2 km from 900 m; each opens two holes, 4 s
// apart, 500 m and 800 m past it, centred on an outer lane. A hole is a 7 m wide "Slip" patch
// reaching into the next lane, with its pit, the "DeadZone", on the lane's centre; the centre
// line (x 0) stays clear.
constexpr int kHoleTriggers = 10;
constexpr float kFirstHoleTrigger = 900, kHoleTriggerStep = 2000;
const Vector3 kHoleTriggerSize(20, 4, 2);
struct HolePlace {
  float x, ahead;
};
constexpr HolePlace kHoles[] = {{5.25f, 500}, {-5.25f, 800}};
const Vector3 kSlipSize(7, 2, 10), kDeadZoneSize(1.5f, 2, 1.5f);

// A wreck part: a burnt-out car body of the part's size.
std::shared_ptr<Mesh> WreckMesh() {
  CarShape shape;
  shape.width = 2;
  shape.height = 1.2f;
  shape.length = 4.2f;
  shape.clearance = 0.05f;
  return CarBodyMesh(shape, Color(0.27f, 0.22f, 0.19f, 1));
}

// A hole: a dark slick the size of the slip patch, with the pit in its middle.
std::shared_ptr<Mesh> HoleMesh() {
  static const std::shared_ptr<Mesh> mesh = [] {
    MeshBuilder b;
    b.DiscY({0, 0.02f, 0}, kSlipSize.x * 0.45f, kSlipSize.z * 0.45f, 14, Color(0.12f, 0.11f, 0.12f, 1));
    b.DiscY({0, 0.03f, 0}, kDeadZoneSize.x * 0.6f, kDeadZoneSize.z * 0.6f, 10, Color(0.02f, 0.02f, 0.02f, 1));
    return b.Build("Hole");
  }();
  return mesh;
}

GameObject* Child(GameObject* parent, const std::string& name, Vector3 pos = {}) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  go->transform()->setLocalPosition(pos);
  return go;
}

BoxCollider* Box(GameObject* go, Vector3 size, Vector3 center, bool trigger) {
  auto* b = go->AddComponent<BoxCollider>();
  b->setSize(size);
  b->setCenter(center);
  b->setIsTrigger(trigger);
  return b;
}

void BuildSmoke(GameObject& root) {
  // Particles leave along the object's forward: the column turns it upwards.
  // Columns are made at y 0: each rises from the ground below that.
  GameObject* smoke = Child(&root, "Smoke", {0, kRoadY, 0});
  smoke->transform()->setLocalEulerAngles({-90, 0, 0});
  auto* ps = smoke->AddComponent<ParticleSystem>();
  ps->main().loop = true;
  ps->main().playOnAwake = true;
  ps->main().startLifetime = 6.0f;
  ps->main().startSpeed = 3.0f;
  ps->main().startSize = 5.0f;
  ps->main().startColor = MinMaxGradient(Color(0.35f, 0.35f, 0.35f, 0.6f));
  ps->emission().rateOverTime = 8.0f;
}

void BuildHole(GameObject& root) {
  root.setTag("Slip");
  Box(&root, kSlipSize, {0, 1, 0}, true);
  GameObject* pit = Child(&root, "DeadZone");
  pit->setTag("DeadZone");
  Box(pit, kDeadZoneSize, {0, 1, 0}, true);
  HideStandIn(*pit);
  ShowMesh(root, HoleMesh(), VertexColorMaterial());
}

}  // namespace

void RegisterHazardTemplates(Engine& engine) {
  engine.RegisterPrefab(kSmokeTemplate, BuildSmoke);
  engine.RegisterPrefab(kHoleTemplate, BuildHole);
}

GameObject* BuildWreckChunk(GameObject* parent, int index, float roadY) {
  // The spawner puts a chunk's origin at y -0.8: its contents go down with the road.
  const int destroyerLayer = Engine::current().NameToLayer("DestroyerObject");
  GameObject* chunk = Child(parent, "WreckChunk" + std::to_string(index));
  if (destroyerLayer >= 0) chunk->setLayer(destroyerLayer);
  Box(chunk, kChunkBox, kChunkBoxCenter + Vector3(0, roadY, 0), false);
  auto* wreck = chunk->AddComponent<DamagedCarPrefabHandler>();
  for (int j = 0; j < kChunkParts; ++j) {
    const Vector3 at(-2.3f + 2.3f * static_cast<float>(j), roadY + 1.4f, 0.3f * static_cast<float>(j % 2));
    GameObject* part = Child(chunk, "Part" + std::to_string(j), at);
    part->transform()->setLocalEulerAngles({0, 12.0f * static_cast<float>(j - 1), 0});
    part->AddComponent<MeshFilter>()->setSharedMesh(WreckMesh());
    part->AddComponent<MeshRenderer>()->setSharedMaterial(VertexColorMaterial());
    wreck->objects.emplace_back(part);
    wreck->positions.emplace_back(Child(chunk, "PartMarker" + std::to_string(j), at)->transform());
  }
  GameObject* end = Child(chunk, "ChunkEnd", {0, roadY + kChunkBoxCenter.y, kChunkEndZ});
  end->setTag("Chunk");
  Box(end, kChunkEndSize, {}, true);
  end->AddComponent<disableChunck>();
  HideStandIn(*end);
  chunk->SetActive(false);  // off until a row places it
  return chunk;
}

void BuildHazards(GameObject* chunks) {
  Engine& engine = Engine::current();
  auto* spawner = GameObject::Create("DamagedCarSpawner")->AddComponent<DamagedCarSpawner>();
  for (int i = 0; i < kChunks; ++i) spawner->lowLevelChunks.emplace_back(BuildWreckChunk(chunks, i));
  spawner->smokePrefab.push_back(engine.FindPrefab(kSmokeTemplate));
  spawner->distanceToCar = kDistanceToCar;
  spawner->distanceToNextChunkLow = kChunkSpacing;
  spawner->safeDistanceToNextChank = kChunkSafeSpacing;

  const PrefabRef hole = engine.FindPrefab(kHoleTemplate);
  GameObject* holes = GameObject::Create("HoleTriggers");
  for (int k = 0; k < kHoleTriggers; ++k) {
    const float z = kFirstHoleTrigger + kHoleTriggerStep * static_cast<float>(k);
    GameObject* trigger = Child(holes, "HoleTrigger" + std::to_string(k), {0, kRoadY, z});
    Box(trigger, kHoleTriggerSize, {0, 2, 0}, true);
    auto* maker = trigger->AddComponent<HoleMaker>();
    HideStandIn(*trigger);
    int n = 0;
    for (const HolePlace& h : kHoles) {
      GameObject* marker = Child(trigger, "HolePlace" + std::to_string(n++), {h.x, 0, h.ahead});
      maker->spawnTransform.emplace_back(marker->transform());
      maker->holeObject.push_back(hole);
    }
  }
}

}  // namespace scenes
