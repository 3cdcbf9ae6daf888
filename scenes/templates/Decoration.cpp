#include "scenes/templates/Decoration.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/math/Mathf.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/Texture.h"
#include "run/effects/CarEffects.h"
#include "run/effects/Decoration.h"
#include "run/effects/skyParalax.h"
#include "scenes/templates/Highway.h"

using namespace eng;

namespace scenes {

namespace {

constexpr int kCrowdColumns = 4, kCrowdRows = 2;
constexpr int kCrowdFrameMs = 120;
// The stand beside the start, facing the road: 40 m long, 8 m high.
const Vector3 kStandAt{-30, kRoadY + 4, 60};
const Vector2 kStandSize{40, 8};  // along z, up
// A crowd cell: a panorama of the stand as wide as the stand is long.
constexpr int kCellW = 200, kCellH = 40, kTiers = 3, kPersonW = 8;

// The shadows' object height is the one the car's shadow code gives a car on the road
// (-0.7); the quad itself lies just above this scene's road surface.
constexpr float kShadowObjectY = -0.7f, kShadowLift = kRoadY - kShadowObjectY + 0.02f;
const Vector2 kShadowSize{2.2f, 4.8f};

// The mountains: a band far ahead on the chase camera's rig, wide enough for its widest view,
// behind the smoke columns (spawned 400 to 500 m ahead) and inside the far plane.
constexpr float kMountainsAhead = 560, kMountainsWidth = 1800, kMountainsHeight = 170, kMountainsBase = -60;
constexpr int kMountainsTexW = 512, kMountainsTexH = 128;

// A rectangle with texture coordinates 0..1 (less `vInset` at the top and bottom, so a texture
// that wraps across never bleeds its top row into its bottom one), centred on the origin:
// across x and z facing up (`flat`), or across z and y facing +x.
std::shared_ptr<Mesh> QuadMesh(const std::string& name, Vector2 size, bool flat, float lift = 0, float vInset = 0) {
  const float a = size.x * 0.5f, b = size.y * 0.5f;
  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  if (flat) {
    mesh->setVertices({{-a, lift, -b}, {a, lift, -b}, {a, lift, b}, {-a, lift, b}});
    mesh->setNormals({Vector3::up(), Vector3::up(), Vector3::up(), Vector3::up()});
  } else {
    mesh->setVertices({{0, -b, a}, {0, -b, -a}, {0, b, -a}, {0, b, a}});
    mesh->setNormals({Vector3::right(), Vector3::right(), Vector3::right(), Vector3::right()});
  }
  mesh->setUv({{0, vInset}, {1, vInset}, {1, 1 - vInset}, {0, 1 - vInset}});
  mesh->setTriangles({0, 2, 1, 0, 3, 2});
  return mesh;
}

GameObject* Show(const std::string& name, Vector3 pos, const std::shared_ptr<Mesh>& mesh,
                 const std::shared_ptr<Material>& material) {
  GameObject* go = GameObject::Create(name);
  go->transform()->setPosition(pos);
  go->AddComponent<MeshFilter>()->setSharedMesh(mesh);
  go->AddComponent<MeshRenderer>()->setSharedMaterial(material);
  return go;
}

// Small whole-number hash for the crowd's colours and poses.
unsigned Mix(unsigned v) {
  v ^= v >> 16;
  v *= 0x7feb352dU;
  v ^= v >> 15;
  v *= 0x846ca68bU;
  return v ^ (v >> 16);
}

// The crowd's sprite sheet: kCrowdColumns x kCrowdRows cells, one per animation frame, each
// three tiers of spectators in coloured shirts who bob and wave from frame to frame.
std::shared_ptr<Texture2D> CrowdSheet() {
  const Color shirts[] = {{0.85f, 0.15f, 0.15f, 1}, {0.15f, 0.35f, 0.85f, 1}, {0.95f, 0.85f, 0.2f, 1},
                          {0.2f, 0.7f, 0.3f, 1},    {0.95f, 0.95f, 0.95f, 1}, {0.9f, 0.5f, 0.15f, 1}};
  const Color skin(0.87f, 0.68f, 0.52f, 1), hair(0.2f, 0.13f, 0.08f, 1);
  const Color seat(0.45f, 0.46f, 0.5f, 1), step(0.32f, 0.33f, 0.36f, 1);
  auto tex = Texture2D::Create(kCellW * kCrowdColumns, kCellH * kCrowdRows, TextureFormat::RGBA32, false);
  for (int cy = 0; cy < kCrowdRows; ++cy)
    for (int cx = 0; cx < kCrowdColumns; ++cx) {
      const int frame = cy * kCrowdColumns + cx;
      const int x0 = cx * kCellW, y0 = cy * kCellH;
      for (int y = 0; y < kCellH; ++y)
        for (int x = 0; x < kCellW; ++x) tex->SetPixel(x0 + x, y0 + y, (y % (kCellH / kTiers)) < 3 ? step : seat);
      for (int tier = 0; tier < kTiers; ++tier) {
        const int base = y0 + tier * (kCellH / kTiers) + 3;  // rows count from the bottom
        for (int i = 0; i * kPersonW < kCellW; ++i) {
          const unsigned h = Mix(static_cast<unsigned>(tier * 1000 + i));
          const Color& shirt = shirts[h % std::size(shirts)];
          const int px = x0 + i * kPersonW + 2;
          const int bob = ((h >> 4) + static_cast<unsigned>(frame)) % 2;
          const bool waving = ((h >> 8) + static_cast<unsigned>(frame)) % 4 == 0;
          for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 4; ++x) tex->SetPixel(px + x, base + bob + y, shirt);  // body
          for (int y = 5; y < 8; ++y)
            for (int x = 1; x < 3; ++x) tex->SetPixel(px + x, base + bob + y, y == 7 ? hair : skin);  // head
          if (waving)
            for (int y = 5; y < 9; ++y) tex->SetPixel(px + 4, base + bob + y, skin);  // a raised arm
        }
      }
    }
  tex->Apply();
  return tex;
}

// A mountain range that wraps round: its ridge is a sum of waves that each fit the width a
// whole number of times, so the scrolling texture has no seam. Sky above it is clear.
std::shared_ptr<Texture2D> MountainsTexture() {
  auto tex = Texture2D::Create(kMountainsTexW, kMountainsTexH, TextureFormat::RGBA32, false);
  const Color rock(0.42f, 0.47f, 0.58f, 1), far(0.58f, 0.64f, 0.76f, 1), snow(0.93f, 0.95f, 0.98f, 1);
  const Color clear(0, 0, 0, 0);
  auto ridge = [](float u, float phase, float scale) {
    const float t = 2 * Mathf::PI * u;
    return scale * (0.5f + 0.22f * std::sin(2 * t + phase) + 0.14f * std::sin(5 * t + 2 * phase) +
                    0.08f * std::sin(11 * t + 3 * phase) + 0.04f * std::sin(23 * t + phase));
  };
  for (int x = 0; x < kMountainsTexW; ++x) {
    const float u = static_cast<float>(x) / kMountainsTexW;
    const float back = ridge(u, 1.3f, 0.95f) * kMountainsTexH, front = ridge(u, 0.2f, 0.7f) * kMountainsTexH;
    for (int y = 0; y < kMountainsTexH; ++y) {
      const float fy = static_cast<float>(y);
      Color c = clear;
      if (fy < front) c = fy > front - 6 && front > 0.55f * kMountainsTexH ? snow : rock;
      else if (fy < back) c = fy > back - 5 && back > 0.7f * kMountainsTexH ? snow : far;
      tex->SetPixel(x, y, c);
    }
  }
  tex->wrapMode = TextureWrapMode::Repeat;
  tex->Apply();
  return tex;
}

}  // namespace

void BuildDecoration(Transform* viewRig) {
  // The cars' ground shadows: the solo car's (online: the bot car's) and the room players'.
  auto shade = Material::Create(Shader::Find("Unlit/Transparent"));
  shade->setColor({0, 0, 0, 0.45f});
  const auto shadowMesh = QuadMesh("CarShadow", kShadowSize, true, kShadowLift);
  Show("BotShadow", {0, kShadowObjectY, 0}, shadowMesh, shade)->AddComponent<CarShadow>();
  for (int i = 1; i <= 4; ++i) Show("CarShadow" + std::to_string(i), {0, kShadowObjectY, 0}, shadowMesh, shade);

  // The stadium crowd: its material steps through the sheet's cells.
  auto crowdMaterial = Material::Create(Shader::Find("Unlit/Texture"));
  crowdMaterial->setMainTexture(CrowdSheet());
  crowdMaterial->setMainTextureScale({1.0f / kCrowdColumns, 1.0f / kCrowdRows});
  GameObject* stand = Show("StadiumCrowd", kStandAt, QuadMesh("StadiumCrowd", kStandSize, false), crowdMaterial);
  auto* crowd = stand->AddComponent<StadiumCrowd>();
  crowd->columnCount = kCrowdColumns;
  crowd->rowCount = kCrowdRows;
  crowd->speedFrame = kCrowdFrameMs;
  crowd->materials.push_back(crowdMaterial);

  // The mountain backdrop rides with the chase camera, so it always stands on the horizon;
  // its texture scrolls with the car's speed.
  if (viewRig) {
    auto rangeMaterial = Material::Create(Shader::Find("Unlit/Transparent"));
    rangeMaterial->setMainTexture(MountainsTexture());
    GameObject* range = GameObject::Create("Mountains");
    range->transform()->SetParent(viewRig, false);
    range->transform()->setLocalPosition({0, kMountainsBase + kMountainsHeight * 0.5f, kMountainsAhead});
    range->transform()->setLocalEulerAngles({0, 90, 0});  // the quad faces +x: turn it to face the camera
    range->AddComponent<MeshFilter>()->setSharedMesh(
        QuadMesh("Mountains", {kMountainsWidth, kMountainsHeight}, false, 0, 1.0f / kMountainsTexH));
    range->AddComponent<MeshRenderer>()->setSharedMaterial(rangeMaterial);
    range->AddComponent<skyParalax>();
  }

  GameObject::Create("HighwayObjectsController")->AddComponent<HighwayObjectsController>();
}

}  // namespace scenes
