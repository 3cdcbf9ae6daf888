#include "devtools/template/arena/ArenaScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "devtools/template/arena/ArenaAICar.h"
#include "devtools/template/arena/ZEP_ArenaHandler.h"
#include "platform/engine/EngineAll.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Animator.h"
#include "platform/scene/AudioListener.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "platform/scene/Material.h"
#include "platform/scene/Renderer.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/Canvas.h"
#include "platform/ui/canvas/Image.h"
#include "platform/vehicle/CarControllerV3.h"
#include "platform/vehicle/CarSettings.h"
#include "platform/vehicle/WaypointsContainer.h"
#include "run/car/ZEP_PlayerVehicles.h"
#include "run/car/ZEP_VehicleCamera.h"
#include "scenes/templates/UiParts.h"

using namespace eng;

namespace devtools {

namespace {

constexpr float kHalf = 40;        // the platform is 80 m square, its top at y 0
constexpr float kRound = 22;       // the radius of the AI cars' round
constexpr int kWaypoints = 8;
constexpr float kRideHeight = 0.6f;
const Color kSky(0.45f, 0.6f, 0.8f, 1);
const Color kLight(1, 1, 1, 1);

std::vector<std::string>& AiTemplates() {
  static std::vector<std::string> names;
  return names;
}

GameObject* Make(const std::string& name, Vector3 pos = {}, Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent, false);
  go->transform()->setLocalPosition(pos);
  return go;
}

void Paint(GameObject* go, const Color& c) {
  if (auto* r = go->GetComponent<MeshRenderer>())
    if (auto m = r->material()) m->setColor(c);
}

// The car the player chose in the template menu; a stored index outside the list is the first car.
PrefabRef PlayerCarTemplate() {
  auto list = ZEP_PlayerVehicles::Instance();
  if (!list || list->vehicles.empty()) return nullptr;
  int index = PlayerPrefs::GetInt("SelectedVehicleIndex", 0);
  if (index < 0 || index >= static_cast<int>(list->vehicles.size())) index = 0;
  return list->vehicles[static_cast<size_t>(index)].vehicle;
}

// The win animation's flag on an animator; the motion itself is scene content.
void WinFlag(GameObject* go, const char* flag) {
  auto controller = std::make_shared<AnimatorController>();
  controller->name = go->name();
  controller->AddParameter(flag, AnimatorControllerParameterType::Bool);
  controller->AddState("Idle");
  go->AddComponent<Animator>()->setRuntimeAnimatorController(controller);
}

}  // namespace

void ArenaScene::RegisterTemplates(Engine& engine) { AiTemplates() = RegisterArenaAICars(engine); }

void ArenaScene::Build() {
  // The player drives with the keys here; the arena has no touch controls.
  CarSettings::Instance().controllerType = CarSettings::ControllerType::Keyboard;

  GameObject* sun = Make("Directional Light", {0, 50, 0});
  sun->transform()->setEulerAngles({50, -30, 0});
  sun->AddComponent<Light>()->type = LightType::Directional;

  // The platform, with its win animation's flag, and the dead zone under its edges.
  GameObject* platform = CreatePrimitive(PrimitiveType::Cube);
  platform->setName("Platform");
  platform->transform()->setPosition({0, -0.5f, 0});
  platform->transform()->setLocalScale({2 * kHalf, 1, 2 * kHalf});
  Paint(platform, Color(0.35f, 0.37f, 0.4f, 1));
  WinFlag(platform, "PlatformEngaged");
  // The dead zone is drawn as the dark deep below, so the platform's edge shows.
  GameObject* deadZone = CreatePrimitive(PrimitiveType::Cube);
  deadZone->setName("DeadZone");
  deadZone->setTag("DeadZone");
  deadZone->transform()->setPosition({0, -8, 0});
  deadZone->transform()->setLocalScale({400, 4, 400});
  deadZone->GetComponent<BoxCollider>()->setIsTrigger(true);
  Paint(deadZone, Color(0.08f, 0.1f, 0.16f, 1));

  // The AI cars' round: eight waypoints on a circle, gentle enough to drive at their speed.
  GameObject* round = Make("Waypoints");
  for (int i = 0; i < kWaypoints; ++i) {
    const float a = Mathf::Deg2Rad * (360.0f * i / kWaypoints);
    Make("Waypoint" + std::to_string(i + 1), {kRound * std::sin(a), 0, kRound * std::cos(a)}, round->transform());
  }
  round->AddComponent<WaypointsContainer>();

  // Four places on the round, each facing along it.
  std::vector<Ref<Transform>> places;
  for (int i = 0; i < 4; ++i) {
    const float deg = 90.0f * i;
    const float a = Mathf::Deg2Rad * deg;
    GameObject* p = Make("AISpawn" + std::to_string(i + 1), {kRound * std::sin(a), kRideHeight, kRound * std::cos(a)});
    p->transform()->setEulerAngles({0, deg + 90, 0});
    places.emplace_back(p->transform());
  }

  // The intro camera looks over the whole platform; the chase camera follows the player.
  GameObject* intro = Make("Intro Camera", {0, 38, -52});
  intro->transform()->setEulerAngles({35, 0, 0});
  auto* introCam = intro->AddComponent<Camera>();
  introCam->clearFlags = CameraClearFlags::SolidColor;
  introCam->backgroundColor = kSky;
  WinFlag(intro, "Win");
  intro->AddComponent<AudioListener>();

  GameObject* rig = Make("VehicleCamera", {0, 6, -10});
  GameObject* camObj = Make("Main Camera", {0, 0, 0}, rig->transform());
  camObj->setTag("MainCamera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = kSky;
  cam->setFieldOfView(55);
  camObj->AddComponent<AudioListener>();
  auto* chase = rig->AddComponent<ZEP_VehicleCamera>();
  chase->depth = Make("CameraDepth")->transform();
  chase->distance = 9;
  chase->height = 4;

  // The gameplay canvas (hidden through the count-down) and the intro's skip button.
  GameObject* gameplay = Make("GameplayCanvas");
  scenes::MakeOverlayCanvas(gameplay, 0);
  scenes::UiText(scenes::UiPlace(gameplay, "Title", {20, 10}, {500, 40}), "Arena: push the AI cars off", 22, kLight,
                 TextAnchor::MiddleLeft);
  GameObject* introUi = Make("IntroCanvas");
  scenes::MakeOverlayCanvas(introUi, 1);
  GameObject* skip = scenes::UiPlace(introUi, "Skip", {1090, 640}, {170, 56});
  scenes::UiFill(skip, Color(0.26f, 0.3f, 0.38f, 1));
  auto* skipButton = skip->AddComponent<Button>();
  skipButton->targetGraphic = skip->GetComponent<Image>();
  scenes::UiText(scenes::UiPlace(skip, "Text", {0, 0}, {170, 56}), "Skip", 22, kLight);

  // The arena controller is wired first and comes alive with the scene.
  GameObject* arenaObject = Make("ArenaHandler");
  arenaObject->SetActive(false);
  auto* arena = arenaObject->AddComponent<ZEP_ArenaHandler>();
  Ref<ZEP_ArenaHandler> ref(arena);
  skipButton->onClick.AddListener([ref] {
    if (ref) ref->SkipIntro();
  });
  for (const std::string& name : AiTemplates()) arena->aiCars.push_back(Engine::current().FindPrefab(name));
  arena->aiSpawnPositions = places;
  arena->introCamera = introCam;
  arena->gameplayCanvas = gameplay;
  arena->platform = platform;
  arena->skipUIButton = skip;

  // What the run controller does in arena mode: the chosen car, held until the race starts.
  if (PrefabRef car = PlayerCarTemplate()) {
    GameObject* player = Instantiate(car, {0, kRideHeight, 0}, Quaternion::identity());
    // Called, not messaged: the car's message table fills only when it comes alive.
    if (auto* controller = player->GetComponent<CarControllerV3>()) controller->DisableController();
    arena->playerVehicle = player;
  } else {
    Debug::LogWarning("arena: no player car in the vehicle list");
  }
  arenaObject->SetActive(true);
}

}  // namespace devtools
