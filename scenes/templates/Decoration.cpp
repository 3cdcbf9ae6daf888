#include "scenes/templates/Decoration.h"

#include <string>

#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Renderer.h"
#include "run/effects/CarEffects.h"
#include "run/effects/Decoration.h"

using namespace eng;

namespace scenes {

namespace {

constexpr int kCrowdColumns = 4, kCrowdRows = 2;
constexpr int kCrowdFrameMs = 120;

GameObject* Quad(const std::string& name, Vector3 pos, Vector3 scale, const Color& c) {
  GameObject* go = GameObject::Create(name);
  go->transform()->setPosition(pos);
  go->transform()->setLocalScale(scale);
  go->AddComponent<MeshFilter>();
  auto m = Material::Create(Shader::Find("Unlit/Texture"));
  m->setColor(c);
  go->AddComponent<MeshRenderer>()->setSharedMaterial(m);
  return go;
}

}  // namespace

void BuildDecoration() {
  const Color shade(0, 0, 0, 0.5f);
  const Vector3 shadowSize(2.2f, 0.01f, 4.8f);
  // The shadow under the solo car (online: under the bot car).
  Quad("BotShadow", {0, -4, 0}, shadowSize, shade)->AddComponent<CarShadow>();
  // The room's players' shadows, taken by their cars' colours.
  for (int i = 1; i <= 4; ++i) Quad("CarShadow" + std::to_string(i), {0, -4, 0}, shadowSize, shade);

  GameObject* stand = Quad("StadiumCrowd", {-30, 4, 60}, {1, 8, 40}, Color::white());
  auto* crowd = stand->AddComponent<StadiumCrowd>();
  crowd->columnCount = kCrowdColumns;
  crowd->rowCount = kCrowdRows;
  crowd->speedFrame = kCrowdFrameMs;
  crowd->materials.push_back(stand->GetComponent<Renderer>()->sharedMaterial());
  crowd->materials.back()->setMainTextureScale({1.0f / kCrowdColumns, 1.0f / kCrowdRows});

  GameObject::Create("HighwayObjectsController")->AddComponent<HighwayObjectsController>();
}

}  // namespace scenes
