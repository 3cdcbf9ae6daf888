#include "run/ZEP_GameplayHandler.h"

#include <charconv>
#include <cmath>

#include "devtools/ZEP_ArenaHandler.h"
#include "online/ServerHandler.h"
#include "online/multiplayer/gameOver.h"
#include "platform/data/Json.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "run/QVD_CarControllerV3.h"
#include "run/ZEP_CoinsPooling.h"
#include "run/ZEP_PlayerHandler.h"
#include "run/ZEP_PlayerVehicles.h"
#include "run/ZEP_Properties.h"
#include "run/ZEP_RoadPooling.h"
#include "run/ZEP_TrafficPooling.h"
#include "run/ZEP_VehicleCamera.h"
#include "shell/AvatarClass.h"

using namespace eng;

Ref<ZEP_GameplayHandler> ZEP_GameplayHandler::cached_;

namespace {

constexpr const char* kNetworkCarTemplate = "Davar_Aro_zuzuvoruvuz";

ServerHandler* Room() { return ServerHandler::instance.get(); }
bool Multiplayer() { return Room() && Room()->multiplayer; }
bool BotMode() { return Room() && Room()->botMode; }

// The local player's user id (decimal text in the local roster record); 0 when unknown.
int LocalPlayerId() {
  if (!Room()) return 0;
  const std::string& s = Room()->myMockData.id;
  int id = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), id);
  return (ec == std::errc{} && p == s.data() + s.size()) ? id : 0;
}

void Show(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }

void Play(const Ref<AudioSource>& a) {
  if (a) a->Play();
}

// The chasing wave is not part of the highway yet, so it never moves.
bool WaveIsMoving() { return false; }

// A scene value the run needs is missing: a configuration fault of the scene, reported once.
void ReportMissing(const std::string& what) {
  Debug::LogError("ZEP_GameplayHandler: the scene has no " + what);
}

}  // namespace

ZEP_GameplayHandler* ZEP_GameplayHandler::Instance() {
  if (!cached_) {
    if (!Engine::currentOrNull()) return nullptr;
    cached_ = FindObjectOfType<ZEP_GameplayHandler>();
  }
  return cached_.get();
}

int ZEP_GameplayHandler::LossKindOf(GameOverState state) {
  switch (state) {
    case GameOverState::OutOfBattery: return 1;
    case GameOverState::GameOver: return 2;
    case GameOverState::Explosion: return 3;
    case GameOverState::Win: return 0;
  }
  return 0;
}

// ---- creation and first frame -------------------------------------------------------------

void ZEP_GameplayHandler::Awake() {
  gameLevel = 0;
  if (auto props = ZEP_Properties::Instance()) Time::setTimeScale(props->timeScale);
  vehicleCamera = FindObjectOfType<ZEP_VehicleCamera>();
  if (PlayerPrefs::GetInt("LensFlares", 1) == 0) ApplyLensFlares();

  // The timeline reads levelSpeed at every level it reaches; a short table would read past it.
  if (levelSpeed.size() < timeToNextLevel.size())
    Debug::LogError("ZEP_GameplayHandler: levelSpeed has " + std::to_string(levelSpeed.size()) +
                    " entries for " + std::to_string(timeToNextLevel.size()) + " levels");
}

void ZEP_GameplayHandler::ApplyLensFlares() {
  for (Light* l : FindObjectsOfType<Light>()) l->flare.reset();
  for (FlareLayer* f : FindObjectsOfType<FlareLayer>()) f->setEnabled(false);
}

void ZEP_GameplayHandler::Start() {
  const bool multiplayer = Multiplayer();
  if (!multiplayer) Play(stateNormal);
  StartCoroutine(IntroDolly());
  if (!multiplayer) {
    StartCoroutine(LevelController());
    SpawnPlayer(PlayerPrefs::GetInt("SelectedVehicleIndex", 0), false, 0, 0);
  }
  if (normalMusic) normalMusic->TransitionTo(0);
  if (normalEffects) normalEffects->TransitionTo(0);
  Show(outOfFuelImg, false);
  Show(explosionImg, false);
}

void ZEP_GameplayHandler::OnDestroy() {
  if (cached_.get() == this) cached_.reset();
}

// ---- spawn ------------------------------------------------------------------------------

ZEP_PlayerHandler* ZEP_GameplayHandler::SpawnPlayer(int carIndex, bool networkSpawn, int /*id*/, int pos) {
  // Refusals first, so a refused spawn changes nothing at all.
  PrefabRef carTemplate;
  Transform* place = nullptr;
  if (!networkSpawn) {
    auto list = ZEP_PlayerVehicles::Instance();
    if (!list) {
      Debug::LogError("SpawnPlayer: the vehicle list is not available");
      return nullptr;
    }
    if (carIndex < 0 || carIndex >= static_cast<int>(list->vehicles.size()) || !list->vehicles[carIndex].vehicle) {
      Debug::LogError("SpawnPlayer: vehicle index " + std::to_string(carIndex) + " is outside the vehicle list");
      return nullptr;
    }
    carTemplate = list->vehicles[carIndex].vehicle;
    place = spawnPoint.get();
  } else {
    if (pos < 1 || pos > 4) {
      Debug::LogError("SpawnPlayer: start position " + std::to_string(pos) + " is outside 1 to 4");
      return nullptr;
    }
    const Ref<Transform>* places[] = {&spawnPoint1, &spawnPoint2, &spawnPoint3, &spawnPoint4};
    place = places[pos - 1]->get();
    carTemplate = Resources::LoadPrefab(kNetworkCarTemplate);
    if (!carTemplate) {
      Debug::LogError(std::string("SpawnPlayer: the networked car template ") + kNetworkCarTemplate + " is missing");
      return nullptr;
    }
  }
  if (!place) {
    ReportMissing(networkSpawn ? "start place " + std::to_string(pos) : std::string("spawnPoint"));
    return nullptr;
  }

  botLevel = Random::Range(1, 9);
  GameObject* car = Instantiate(carTemplate, place->position(), place->rotation());
  if (!car) return nullptr;
  if (!networkSpawn) {
    car->SendMessage("EnableController", {}, false);
  } else {
    if (auto* cc = car->GetComponent<QVD_CarControllerV3>()) cc->setEnabled(true);
    if (auto* ph = car->GetComponent<ZEP_PlayerHandler>()) ph->setEnabled(true);
    if (auto* rb = car->GetComponent<Rigidbody>()) rb->setIsKinematic(false);
  }
  if (Room()) car->setName(Room()->carName);
  if (_dayType == DayType::night) car->SendMessage("EnableLights", {}, false);

  auto* handler = car->GetComponent<ZEP_PlayerHandler>();
  OnPlayerSpawned.Raise(handler);
  playerHandler = handler;

  const char* counter = nullptr;
  switch (_gameType) {
    case GameType::arenaMode:
      if (auto* arena = FindObjectOfType<ZEP_ArenaHandler>()) arena->playerVehicle = car;
      else ReportMissing("ZEP_ArenaHandler");
      counter = "TotalArenaPlays";
      break;
    case GameType::highwayMode: {
      if (auto* road = ZEP_RoadPooling::Instance()) road->reference = car->transform();
      else ReportMissing("ZEP_RoadPooling");
      if (auto* traffic = ZEP_TrafficPooling::Instance()) traffic->playerVehicle = car->transform();
      else ReportMissing("ZEP_TrafficPooling");
      if (auto* coins = ZEP_CoinsPooling::Instance()) coins->playerVehicle = car->transform();
      else ReportMissing("ZEP_CoinsPooling");
      if (auto* rb = car->GetComponent<Rigidbody>())
        rb->AddRelativeForce(car->transform()->forward() * 100.0f, ForceMode::Acceleration);
      if (auto* cc = car->GetComponent<QVD_CarControllerV3>()) cc->highspeedsteerAngle = 15;
      if (vehicleCamera) {
        vehicleCamera->SetPlayerCar(car);
        vehicleCamera->reverseCam = true;
      } else {
        ReportMissing("chase camera");
      }
      counter = "TotalHighwayPlays";
      break;
    }
    case GameType::freeRoamMode:
      if (vehicleCamera) vehicleCamera->SetPlayerCar(car);
      else ReportMissing("chase camera");
      counter = "FreeRoamPlays";
      break;
    default:
      return playerHandler.get();
  }
  PlayerPrefs::SetInt(counter, PlayerPrefs::GetInt(counter, 0) + 1);
  gameStarted = true;
  return playerHandler.get();
}

double ZEP_GameplayHandler::DistanceCounter(GameObject* player) const {
  if (!player || !spawn) return 0;
  return static_cast<double>(Vector3::Distance(spawn->transform()->position(), player->transform()->position())) /
         1000.0;
}

void ZEP_GameplayHandler::DisableGuages() {
  for (auto& g : gauges) {
    if (!g) continue;
    Debug::Log("gauges " + g->name());
    g->SetActive(false);
  }
}

void ZEP_GameplayHandler::HideGauges(const std::vector<Ref<GameObject>>& list) {
  for (auto& g : list) Show(g, false);
}

// ---- music fades and the intro dolly ----------------------------------------------------

Coroutine ZEP_GameplayHandler::FadeInMusic(Ref<AudioSource> audio, float timeStep) {
  for (int i = 0; i < 200; ++i) {
    if (!audio) co_return;
    audio->setVolume(audio->volume() + 0.005f);
    co_await WaitForSeconds{timeStep};
  }
}

Coroutine ZEP_GameplayHandler::FadeOutMusic(Ref<AudioSource> audio, float timeStep) {
  for (int i = 0; i < 200; ++i) {
    if (!audio) co_return;
    audio->setVolume(audio->volume() - 0.005f);
    co_await WaitForSeconds{timeStep};
  }
}

Coroutine ZEP_GameplayHandler::IntroDolly() {
  Ref<ZEP_VehicleCamera> camera = cameraa ? cameraa->GetComponent<ZEP_VehicleCamera>() : nullptr;
  if (!camera) {
    ReportMissing("chase camera on cameraa");
    co_return;
  }
  float distance = -66, height = 2.5f;
  for (int i = 0; i < 70; ++i) {
    distance += 1;
    height += 0.05f;
    if (!camera) co_return;
    camera->distance = distance;
    camera->height = height;
    co_await WaitForSeconds{0.005f};
  }
}

// ---- level timeline ---------------------------------------------------------------------

Coroutine ZEP_GameplayHandler::LevelController() {
  gameLevel = 0;
  if (timeToNextLevel.empty()) {
    ReportMissing("level durations (timeToNextLevel)");
    co_return;
  }
  const int levels = static_cast<int>(timeToNextLevel.size());
  for (;;) {
    co_await WaitForSeconds{timeToNextLevel[gameLevel]};
    gameLevel += 1;
    GameLevels();
    if (gameLevel >= levels) gameLevel = levels - 1;
  }
}

// Applies the level just reached: the car's top speed for it. Wave levels are applied the
// same way; the alarm, the chasing wave and its music follow the level once the wave exists.
void ZEP_GameplayHandler::GameLevels() {
  auto boosting = [](ZEP_PlayerHandler* car) {
    return car && car->boostStatus == ZEP_PlayerHandler::BoostStatus::boost;
  };
  ZEP_PlayerHandler* local = nullptr;
  bool onlyAlarm = false;
  if (!Multiplayer()) {
    local = ZEP_PlayerHandler::Instance();
  } else {
    auto it = Room()->playersArray.find(std::to_string(LocalPlayerId()));
    if (it != Room()->playersArray.end() && it->second) local = it->second->GetComponent<ZEP_PlayerHandler>();
    // Online the last-placed player's client applies the level; without standings every
    // client only sounds the alarm. A bot race applies it unless the bot is behind.
    onlyAlarm = BotMode() ? botIsSecond() : true;
  }
  if (!onlyAlarm && boosting(local)) return;

  const int level = gameLevel;
  if (level < 0 || level > 19) return;
  const bool waveLevel = level % 2 == 1;
  if (waveLevel && boosting(ZEP_PlayerHandler::Instance())) return;
  if (onlyAlarm) return;
  if (level >= static_cast<int>(levelSpeed.size())) return;
  if (auto* car = ZEP_PlayerHandler::Instance()) car->maxSpeed = levelSpeed[level];
}

void ZEP_GameplayHandler::activeWave() {
  if (gameLevel != endWave) GameLevels();
}

bool ZEP_GameplayHandler::botIsSecond() const {
  GameObject* botCar = GameObject::Find("Bot_Car(Clone)");
  GameObject* mine = Room() ? GameObject::Find(Room()->carName) : nullptr;
  if (!botCar || !mine) return false;
  return botCar->transform()->position().z <= mine->transform()->position().z;
}

// ---- run end ----------------------------------------------------------------------------

void ZEP_GameplayHandler::StartNamedCoroutine(const std::string& name, Coroutine routine) {
  auto h = StartCoroutine(std::move(routine));
  if (h && !h.finished()) named_[name].push_back(h);
}

void ZEP_GameplayHandler::StopNamedCoroutine(const std::string& name) {
  auto it = named_.find(name);
  if (it == named_.end()) return;
  for (auto& h : it->second) StopCoroutine(h);
  named_.erase(it);
}

bool ZEP_GameplayHandler::IsNamedCoroutineRunning(const std::string& name) const {
  auto it = named_.find(name);
  if (it == named_.end()) return false;
  for (auto& h : it->second)
    if (!h.finished()) return true;
  return false;
}

void ZEP_GameplayHandler::GameOver(GameOverState state) {
  gameStarted = false;
  StartNamedCoroutine("DelayedGameOver", DelayedGameOver(state));
}

void ZEP_GameplayHandler::TransitionTo(const std::shared_ptr<AudioMixerSnapshot>& s, float time) {
  if (s) s->TransitionTo(time);
}

void ZEP_GameplayHandler::SoloScoreAndBest() {
  // Distance from the start marker in kilometres plus the points of the run.
  ZEP_PlayerHandler* car = ZEP_PlayerHandler::Instance();
  double km = car ? DistanceCounter(car->gameObject()) : 0.0;
  float coins = car ? car->totalCoins : 0.0f;
  roundScore = static_cast<int>(km * 100.0) + static_cast<int>(coins * 10.0f);
  if (roundScore > PlayerPrefs::GetInt("BestScore", 0)) PlayerPrefs::SetInt("BestScore", roundScore);
}

void ZEP_GameplayHandler::LoserReport(int type) {
  if (Room()) Room()->gameData.defeatedId.push_back(LocalPlayerId());
  raiseDataLooser(type);
}

Coroutine ZEP_GameplayHandler::DelayedGameOver(GameOverState state) {
  co_await WaitForSeconds{0};

  OnPlayerDied.Raise();
  ZEP_PlayerHandler* car = ZEP_PlayerHandler::Instance();
  if (car) Show(car->boostEffect, false);
  HideGauges(gauges);

  const bool online = Multiplayer();
  // The run ends once: the first end state of a solo run takes over.
  if (isGameover) co_return;
  auto disableEngine = [] {
    if (auto* c = ZEP_PlayerHandler::Instance()) c->gameObject()->SendMessage("DisableEngine", {}, false);
  };

  switch (state) {
    case GameOverState::Explosion: {
      Debug::Log("Explosion 1");
      DisableGuages();
      if (online) {
        Debug::Log("Explosion 2");
        LoserReport(3);
      } else {
        Debug::Log("Explosion 3");
        SoloScoreAndBest();
        isGameover = true;
        disableEngine();
        if (!Shown(outOfFuelImg)) Show(explosionImg, true);
      }
      Debug::Log("Explosion 4");
      TransitionTo(gameover, 0.5f);
      Debug::Log("Explosion 5");
      TransitionTo(gameoverLoop, 0.5f);
      Debug::Log("Explosion 6");
      co_await WaitForSeconds{1};
      Debug::Log("Explosion 7");
      Play(stateGameover);
      StartCoroutine(FadeOutMusic(stateGameoverLoop, 0));
      Debug::Log("Explosion 8");
      co_await WaitForSeconds{5};
      Debug::Log("Explosion 9");
      StartCoroutine(FadeOutMusic(stateGameover, 0.025f));
      Debug::Log("Explosion 10");
      Play(stateGameoverLoop);
      Debug::Log("gameover loop is playing");
      StartCoroutine(FadeInMusic(stateGameoverLoop, 0.02f));
      Debug::Log("Explosion 11");
      break;
    }
    case GameOverState::GameOver: {
      DisableGuages();
      if (online) {
        LoserReport(2);
        Play(stateGameover);
      } else {
        SoloScoreAndBest();
        // Wrecked while the wave moves: the wave's catch shows the result instead.
        if (!WaveIsMoving()) {
          Play(stateGameover);
          Show(gameoverImg, true);
        }
        disableEngine();
        isGameover = true;
      }
      TransitionTo(gameover, 0.5f);
      TransitionTo(gameoverLoop, 0.5f);
      StartCoroutine(FadeOutMusic(stateGameoverLoop, 0));
      co_await WaitForSeconds{5};
      StartCoroutine(FadeOutMusic(stateGameover, 0.025f));
      StartCoroutine(FadeInMusic(stateGameoverLoop, 0.02f));
      if (network && Room()) Room()->raiseToServer(static_cast<std::uint8_t>(ServerHandler::action::playerWrecked),
                                                   std::any(LocalPlayerId()), true);
      break;
    }
    case GameOverState::OutOfBattery: {
      DisableGuages();
      if (!online) {
        SoloScoreAndBest();
        Play(stateGameover);
        if (!Shown(explosionImg)) Show(outOfFuelImg, true);
        isGameover = true;
        disableEngine();
        StartCoroutine(FadeOutMusic(stateGameoverLoop, 0));
      } else {
        LoserReport(1);
        Play(stateGameover);
      }
      TransitionTo(gameoverLoop, 0.5f);
      co_await WaitForSeconds{5};
      StartCoroutine(FadeOutMusic(stateGameover, 0.025f));
      Play(stateGameoverLoop);
      StartCoroutine(FadeInMusic(stateGameoverLoop, 0.02f));
      break;
    }
    case GameOverState::Win:
      // A won solo run is over too: later end states (the wave still chasing, the battery
      // running out) must not turn it into a loss.
      if (!online) isGameover = true;
      break;
  }
}

void ZEP_GameplayHandler::gameoverByMenu(GameOverState state) {
  OnPlayerDied.Raise();
  const bool online = Multiplayer();
  switch (state) {
    case GameOverState::Explosion:
      if (online) LoserReport(3);
      break;
    case GameOverState::GameOver:
      if (online) {
        LoserReport(2);
        Play(stateGameover);
      }
      break;
    case GameOverState::OutOfBattery:
      if (online) {
        LoserReport(1);
        Play(stateGameover);
      }
      StartCoroutine(FadeInMusic(stateGameoverLoop, 0.02f));
      break;
    case GameOverState::Win:
      break;
  }
}

void ZEP_GameplayHandler::raiseDataLooser(int type) {
  ServerHandler* room = Room();
  if (!room) return;
  if (room->players.size() == 1) return;
  lastType = type;

  using Assets::Scripts::multiplayer::gameOver;
  using Assets::Scripts::multiplayer::gameoverAndDis;
  const int id = LocalPlayerId();
  gameOver gm;
  gm.playerId = id;
  gm.type = type;
  for (auto& p : room->players)
    if (p.id == std::to_string(id)) {
      gm.playerName = p.name;
      break;
    }
  ZEP_PlayerHandler* car = ZEP_PlayerHandler::Instance();
  gm.distance = car ? static_cast<int>(DistanceCounter(car->gameObject())) : 0;
  gm.avatar = room->myMockData.avatarString.empty() ? AvatarClass::defultAvatarString() : room->myMockData.avatarString;

  gameoverAndDis report;
  report.blowUP = type == 2 || type == 3;
  for (auto& p : room->players) {
    auto it = room->playersArray.find(p.id);
    int km = 0;
    if (it != room->playersArray.end() && it->second)
      km = static_cast<int>(std::nearbyint(DistanceCounter(it->second.get())));  // halves to even
    report.distances.push_back(km);
    report.iDs.push_back(p.id);
  }
  report.gm = gm;
  room->raiseToServer(static_cast<std::uint8_t>(ServerHandler::action::gameOver), std::any(DumpJson(report.ToJson())),
                      true);
  Show(ranking, false);
}

void ZEP_GameplayHandler::resultForBot() {
  DisableGuages();
  if (GameObject* rank = GameObject::Find("rankUi")) rank->SetActive(false);
  Show(resultPanel, true);
}

void ZEP_GameplayHandler::stopWave() {
  StopAllCoroutines();
  named_.clear();
}

void ZEP_GameplayHandler::ContinueToGame() {
  StopNamedCoroutine("DelayedGameOver");
  ZEP_PlayerHandler::totalEnergy = 100;
  if (GameObject* player = GameObject::FindWithTag("Player")) player->SendMessage("EnableController", {}, false);
  if (auto* car = ZEP_PlayerHandler::Instance()) car->gameObject()->SendMessage("EnableEngine", {}, false);
  gameStarted = true;
}
