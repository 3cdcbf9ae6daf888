#include "scenes/GameplayScene.h"
#include "scenes/SceneLayers.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "online/room/ServerHandler.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/SceneAll.h"
#include "platform/tween/DOTween.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/canvas/RectTransform.h"
#include "platform/ui/widgets/UILabel.h"
#include "platform/vehicle/CarSettings.h"
#include "run/OnOffManager.h"
#include "run/highway/ZEP_CoinsPooling.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/car/ZEP_PlayerVehicles.h"
#include "run/ZEP_Properties.h"
#include "run/highway/ZEP_RoadPooling.h"
#include "run/highway/ZEP_TrafficPooling.h"
#include "run/car/ZEP_VehicleCamera.h"
#include "run/hud/ZEP_Viewport.h"
#include "scenes/SoundBank.h"
#include "scenes/templates/BotCar.h"
#include "scenes/templates/ChasingWave.h"
#include "scenes/templates/Decoration.h"
#include "scenes/templates/Hazards.h"
#include "scenes/templates/Hud.h"
#include "scenes/templates/OnlinePanel.h"
#include "scenes/templates/Highway.h"
#include "scenes/templates/PlayerCar.h"
#include "scenes/templates/TouchControls.h"
#include "scenes/templates/RunMenus.h"
#include "scenes/templates/ResultPage.h"
#include "run/menus/ZEP_MenuHandlerGameplay.h"
#include "shell/ChargeController.h"
#include "shell/LanguageSpecificTextureDB.h"

using namespace eng;

namespace scenes {

namespace {

// ---- the scene's values -------------------------------------------------------------------

constexpr const char* kSoloCarName = "PlayerCar";  // the room controller's carName in a solo run
constexpr const char* kNetworkCarTemplate = "Davar_Aro_zuzuvoruvuz";
// The solo car starts standing on the road where the run's start reset sets it down.
const Vector3 kSpawn{0, kRoadY + kCarRideHeight, 7};
const float kLaneX[4] = {-5.25f, -1.75f, 1.75f, 5.25f};
constexpr int kLevels = 20;
constexpr float kEvenLevelSeconds = 20, kWaveLevelSeconds = 25;
constexpr float kFirstLevelSpeed = 100, kLevelSpeedStep = 10;  // km/h: 100 .. 290
constexpr float kMagicBoxZ = 2000;
constexpr const char* kMixerName = "GameplayMixer";
constexpr float kShakeSeconds = 0.5f, kShakeStrength = 0.4f;
// The view: the rig's look-at height above the car, the camera's place and pitch on the rig.
constexpr float kLookHeight = 6;
const Vector3 kViewOffset{0, -1.5f, -6};
constexpr float kViewPitch = 10;  // degrees down
constexpr float kFarClip = 600;

GameObject* Make(const std::string& name, Transform* parent = nullptr, Vector3 pos = {}) {
  GameObject* go = GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent, false);
  go->transform()->setLocalPosition(pos);
  return go;
}

AudioSource* MakeSource(const std::string& name, Transform* parent, float clipSeconds, bool loop,
                        const std::shared_ptr<AudioMixerGroup>& group) {
  GameObject* go = Make(name, parent);
  auto* s = go->AddComponent<AudioSource>();
  s->outputAudioMixerGroup = group;
  s->setClip(SoundClip(name, clipSeconds));
  s->loop = loop;
  s->playOnAwake = false;
  return s;
}

GameObject* Trigger(const std::string& name, const std::string& tag, Vector3 pos, Vector3 size) {
  GameObject* go = Make(name, nullptr, pos);
  go->setTag(tag);
  auto* box = go->AddComponent<BoxCollider>();
  box->setSize(size);
  box->setIsTrigger(true);
  return go;
}

}  // namespace

void RegisterGameplaySettings(Engine& engine, const std::vector<std::string>& carTemplates) {
  auto props = std::make_shared<ZEP_Properties>();
  props->timeScale = 1.2f;
  props->minimumSpeedForOverSpeed = 60;
  props->trafficCarsLayer = "TrafficCar";
  props->buttonClickAudioClip = SoundClip("ButtonClick", 0.12f);
  props->labelSlideAudioClip = SoundClip("LabelSlide", 0.3f);
  engine.RegisterResource(ZEP_Properties::resourceName, typeid(ZEP_Properties), props);

  auto vehicles = std::make_shared<ZEP_PlayerVehicles>();
  for (const std::string& name : carTemplates) {
    if (name == kNetworkCarTemplate) continue;  // the room's car, not a choice of the player
    ZEP_PlayerVehicles::Vehicles v;
    v.vehicle = engine.FindPrefab(name);
    v.unlocked = vehicles->vehicles.empty();  // the first car is the player's from the start
    vehicles->vehicles.push_back(std::move(v));
  }
  engine.RegisterResource(ZEP_PlayerVehicles::resourceName, typeid(ZEP_PlayerVehicles), vehicles);
}

void RegisterGameplay(Engine& engine) {
  // The run's mixer is a packaged asset: the engine keeps it, the scene's snapshots point at it.
  auto mixer = AudioMixer::Create(kMixerName);
  mixer->AddParameter("MusicVolume", 0);
  mixer->AddParameter("EffectsVolume", 0);
  mixer->AddGroup("Music", "MusicVolume");
  mixer->AddGroup("Effects", "EffectsVolume");
  mixer->AddSnapshot("NormalMusic");
  mixer->AddSnapshot("NormalEffects");
  mixer->AddSnapshot("Gameover")->SetValue("MusicVolume", -10);
  mixer->AddSnapshot("GameoverLoop")->SetValue("EffectsVolume", -20);
  engine.RegisterResource(kMixerName, typeid(AudioMixer), mixer);

  EnsureLayer(engine, "TrafficCar");
  EnsureLayer(engine, "DestroyerObject");
  RegisterHighway(engine);
  RegisterGameplaySettings(engine, RegisterPlayerCarTemplates(engine));
  RegisterHazardTemplates(engine);  // HUD and hazards
  RegisterOnlinePanelTemplates(engine);  // the opponent card and the radar's dot
  RegisterBotCarTemplate(engine);
  RegisterResultPageTemplates(engine);  // the online result page's cards, the standings' icons
  engine.RegisterScene(kGameplaySceneIndex, "Gameplay", BuildGameplayScene);
}

void BuildGameplayScene() {
  // The vehicle package's settings for this scene: touch controls, automatic reset.
  CarSettings& car = CarSettings::Instance();
  car.controllerType = CarSettings::ControllerType::Mobile;
  car.UIButtonSensitivity = 3;
  car.UIButtonGravity = 5;
  car.autoReset = true;

  // The room controller comes first, so the run's time scale (set after it) is the one in force.
  auto* room = Make("ServerHandler")->AddComponent<ServerHandler>();
  room->carName = kSoloCarName;
  // The online panel (lobby tabs, cards, radar), its sounds and the connection keeper.
  BuildOnlinePanel(room);
  room->Botcar = Resources::LoadPrefab(kBotCarTemplate);
  auto* charges = Make("ChargeController")->AddComponent<ChargeController>();
  charges->runPanel = room->Online_Panel;  // an online start without a charge shows the dialog instead

  auto* fonts = Make("LanguageFonts")->AddComponent<LanguageSpecificTextureDB>();
  fonts->PersianFont = std::make_shared<Font>("Vazir");
  fonts->EnglishFont = std::make_shared<Font>("Roboto");

  // Light with its flare.
  GameObject* sun = Make("Directional Light", nullptr, {0, 50, 0});
  sun->transform()->setEulerAngles({50, -30, 0});
  auto* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  light->flare = std::make_shared<Flare>(Flare{"Sun"});

  // Chase camera rig: the rig moves, the child camera carries the damage shake. The rig ends
  // the intro dolly 4 m behind and 6 m above the car, looking level (its look-at point is as
  // high as itself); the child sits further back and lower and looks a little down, so the
  // car rides in the lower third of the picture with the road up to the horizon above it
  // (at 200 km/h 2 s of road is 110 m, well inside the streamed road and the far plane).
  GameObject* rig = Make("VehicleCamera", nullptr, kSpawn + Vector3(0, 6, -4));
  GameObject* camObj = Make("Main Camera", rig->transform(), kViewOffset);
  camObj->transform()->setLocalRotation(Quaternion::Euler(kViewPitch, 0, 0));
  camObj->setTag("MainCamera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->setFieldOfView(50);
  cam->farClipPlane = kFarClip;
  camObj->AddComponent<FlareLayer>();
  camObj->AddComponent<AudioListener>();
  auto* shake = camObj->AddComponent<TweenAnimation>();
  shake->autoPlay = false;
  Ref<Transform> shaken = camObj->transform();
  shake->create = [shaken] {
    return shaken ? DOShakePosition(shaken.get(), kShakeSeconds, kShakeStrength) : Tween{};
  };
  GameObject* depth = Make("CameraDepth");
  auto* chase = rig->AddComponent<ZEP_VehicleCamera>();
  chase->depth = depth->transform();
  chase->ShakeComponent = shake;
  chase->highwayCam = false;  // the intro dolly looks at the car from in front
  chase->heightOffset = kLookHeight;

  // Start places.
  GameObject* spawnMarker = Make("Spawn", nullptr, kSpawn);
  GameObject* spawnPoint = Make("SpawnPoint", nullptr, kSpawn);
  GameObject* starts[4];
  for (int i = 0; i < 4; ++i) starts[i] = Make("SpawnPoint" + std::to_string(i + 1), nullptr, {kLaneX[i], kRoadY + kCarRideHeight, 0});

  // Music and effects, and the mixer's snapshots.
  GameObject* audio = Make("Audio");
  Transform* at = audio->transform();
  auto mixer = Resources::Load<AudioMixer>(kMixerName);
  if (!mixer) throw std::runtime_error("the gameplay mixer is not registered");
  SceneSystem::Get().Add(mixer);
  auto normalMusic = mixer->FindSnapshot("NormalMusic");
  auto normalEffects = mixer->FindSnapshot("NormalEffects");
  auto gameover = mixer->FindSnapshot("Gameover");
  auto gameoverLoop = mixer->FindSnapshot("GameoverLoop");
  auto music = mixer->FindMatchingGroups("Music").front();
  auto effects = mixer->FindMatchingGroups("Effects").front();

  // HUD objects the run reaches.
  GameObject* hud = Make("HUD");
  hud->AddComponent<RectTransform>()->setSizeDelta({1280, 720});
  std::vector<Ref<GameObject>> gauges;
  for (const char* g : {"SpeedoMeter", "FeulMeter", "BoostGauge", "DistanceCounter"})
    gauges.push_back(Make(g, hud->transform()));
  // HUD and hazards: the HUD controller, speedometer, battery needle and boost gauge.
  BuildHud({hud, gauges[0].get(), gauges[1].get(), gauges[2].get(), gauges[3].get(), spawnMarker});
  GameObject* gameoverImg = Make("GameoverImg", hud->transform());
  GameObject* outOfFuelImg = Make("OutOfFuelImg", hud->transform());
  GameObject* explosionImg = Make("ExplosionImg", hud->transform());
  gameoverImg->SetActive(false);
  GameObject* ranking = Make("Ranking", hud->transform());
  BuildStandingsStrip(ranking);
  GameObject* matchPanel = Make("MatchPanel", hud->transform());
  GameObject* popupObj = Make("PointsPopup", hud->transform());
  auto* popup = popupObj->AddComponent<ZEP_Viewport>();
  GameObject* labelObj = Make("PointsLabel", popupObj->transform());
  popup->text = labelObj->AddComponent<UILabel>();
  popup->anim = labelObj->AddComponent<Animation>();
  popup->wsRT = hud->GetComponent<RectTransform>();

  // Touch driving controls (the scheme comes from "ControllerType").
  BuildTouchControls();

  // In-run menu, pause menu "PauseMenu", result panel and music player.
  BuildRunMenus(hud);
  if (auto* runMenu = FindObjectOfType<ZEP_MenuHandlerGameplay>()) charges->chargerDialog = runMenu->chargerDialog;

  // The streamed highway: road, lanes, traffic, pickups, obstacles, fences and sweepers.
  GameObject* coinsPool = BuildHighway(room).pickupPool;
  Trigger("MagicBox", "MagicBox", {0, kRoadY + 0.5f, kMagicBoxZ}, {3, 3, 3});
  // Level timeline and wave: the chasing wave "Cube" and the wave music timing.
  GameObject* wave = BuildChasingWave(gauges, hud->transform(), rig->transform());
  GameObject* chunks = Make("Chunks");
  BuildHazards(chunks);  // HUD and hazards: wreck chunks, their spawner, hole triggers
  BuildDecoration(rig->transform());  // car shadows, stadium crowd, mountains, decoration switchboard
  room->botShadow = GameObject::Find("BotShadow");

  auto* board = Make("OnOffManager")->AddComponent<OnOffManager>();
  board->explosionWave = wave;
  board->wave = true;
  board->chunk = chunks;
  board->chunks = true;
  board->matchPanel = matchPanel;
  board->onlinePanel = false;
  board->pooling = coinsPool;
  board->roadObjects = true;

  // The run controller, after the room controller and the camera.
  auto* run = Make("GameplayHandler")->AddComponent<ZEP_GameplayHandler>();
  run->gauges = gauges;
  run->_gameType = ZEP_GameplayHandler::GameType::highwayMode;
  run->_dayType = ZEP_GameplayHandler::DayType::day;
  run->network = false;
  run->spawnPoint = spawnPoint->transform();
  run->spawnPoint1 = starts[0]->transform();
  run->spawnPoint2 = starts[1]->transform();
  run->spawnPoint3 = starts[2]->transform();
  run->spawnPoint4 = starts[3]->transform();
  // Online races and bot races end on the result page; solo runs on their own panels.
  GameObject* resultPage = BuildResultPage();
  room->Result_Canvas = resultPage;
  run->resultPanel = resultPage;
  run->ranking = ranking;
  run->cameraa = rig;
  for (int i = 0; i < kLevels; ++i) {
    run->timeToNextLevel.push_back(i % 2 == 0 ? kEvenLevelSeconds : kWaveLevelSeconds);
    run->levelSpeed.push_back(kFirstLevelSpeed + kLevelSpeedStep * static_cast<float>(i));
  }
  run->stateNormal = MakeSource("stateNormal", at, 120, true, music);
  run->stateWaveComing = MakeSource("stateWaveComing", at, 30, true, music);
  run->stateWaveOn = MakeSource("stateWaveOn", at, 60, true, music);
  run->stateWavePreOff = MakeSource("stateWavePreOff", at, 12, false, music);
  run->stateGameoverLoop = MakeSource("stateGameoverLoop", at, 40, true, music);
  run->waveEffect = MakeSource("waveEffect", at, 20, true, effects);
  run->wavePreEffect = MakeSource("wavePreEffect", at, 3, false, effects);
  run->waveAlarmEffect = MakeSource("waveAlarmEffect", at, 5, true, effects);
  run->stateGameover = MakeSource("stateGameover", at, 6, false, effects);
  run->normalMusic = normalMusic;
  run->normalEffects = normalEffects;
  run->gameover = gameover;
  run->gameoverLoop = gameoverLoop;
  run->gameoverImg = gameoverImg;
  run->outOfFuelImg = outOfFuelImg;
  run->explosionImg = explosionImg;
  run->spawn = spawnMarker;
}

}  // namespace scenes
