/*
 * Runs one driving session from its first frame to its end. It places the player's car, raises the
 * level on a timer, sends and calls off a chasing wave with its music, and turns an end state into
 * panels, a stored score or an online loss report. LevelController raises gameLevel, and
 * GameLevels decides how that level applies to this client before gameLevelState carries it out.
 * The wave sequences and rank watchers compare gameLevel with endWave to know whether a level's
 * wave sequence has already run out. End states come in through GameOver or gameoverByMenu, and
 * TakeOver lets the first one decide. Sequences that must be stoppable are started through
 * StartNamedCoroutine.
 */
#include "run/ZEP_GameplayHandler.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>

#include "devtools/template/arena/ZEP_ArenaHandler.h"
#include "online/ArrangePlayers.h"
#include "online/room/ServerHandler.h"
#include "platform/net/RealtimeClient.h"
#include "online/multiplayer/gameOver.h"
#include "platform/data/Json.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "run/wave/AudioTimeManager.h"
#include "run/hud/GUIController.h"
#include "run/car/QVD_CarControllerV3.h"
#include "run/wave/WaveExplosion.h"
#include "run/menus/ZEP_ResultPanels.h"
#include "run/highway/ZEP_CoinsPooling.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "run/car/ZEP_PlayerVehicles.h"
#include "run/ZEP_Properties.h"
#include "run/highway/ZEP_RoadPooling.h"
#include "run/highway/ZEP_TrafficPooling.h"
#include "run/car/ZEP_VehicleCamera.h"
#include "shell/AvatarClass.h"

using namespace eng;

Ref<ZEP_GameplayHandler> ZEP_GameplayHandler::cached_;

namespace {

// Serves both as the resource name SpawnPlayer looks up and as the name handed to networked
// instantiation, so the two have to agree on it.
constexpr const char* kNetworkCarTemplate = "Davar_Aro_zuzuvoruvuz";

// The wave's speed margin by level, km/h.
constexpr std::array<int, 20> kSpeedDiff = {0, 5, 5, 7, 8, 8, 9, 10, 11, 12, 13, 15, 16, 18, 19, 21, 22, 25, 28, 40};

// May be null. Multiplayer and BotMode then read as false, so code behind either test can use
// Room() without checking it again.
ServerHandler* Room() { return ServerHandler::instance.get(); }
bool Multiplayer() { return Room() && Room()->multiplayer; }
bool BotMode() { return Room() && Room()->botMode; }

// Scene references may be left unset, so these small helpers turn a missing object or sound into
// no action instead of a null access.
void Show(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }

void Play(const Ref<AudioSource>& a) {
  if (a) a->Play();
}

// A scene value the run needs is missing: a configuration fault of the scene, reported once.
void ReportMissing(const std::string& what) {
  Debug::LogError("ZEP_GameplayHandler: the scene has no " + what);
}

}  // namespace

ZEP_GameplayHandler* ZEP_GameplayHandler::Instance() {
  return FindCached(cached_);
}

// The room keeps the id as text, and the whole text has to parse: "12" gives 12, while "12a", "
// 12" or a number too large for int gives 0. Having no room also gives 0, so 0 cannot be told
// apart from a failed parse.
int ZEP_GameplayHandler::LocalPlayerId() {
  if (!Room()) return 0;
  const std::string& s = Room()->myMockData.id;
  int id = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), id);
  return (ec == std::errc{} && p == s.data() + s.size()) ? id : 0;
}

// These codes match the ones the end states pass to LoserReport: 1 for an empty battery, 2 for a
// wreck, 3 for an explosion. A win is no loss and gives 0.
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
  // The stored setting defaults to 1, so flares are removed only when the player has saved 0.
  if (PlayerPrefs::GetInt("LensFlares", 1) == 0) ApplyLensFlares();

  // The timeline applies every level from 1 up to the smaller of 19 and the number of
  // durations; a shorter speed table is a scene fault (those levels keep the top speed).
  const size_t needed = std::min<size_t>(19, timeToNextLevel.size()) + 1;
  // With 5 durations the timeline reaches level 5, so levels 0 to 5 need 6 speeds; with 30
  // durations the cap of 19 gives 20.
  if (!timeToNextLevel.empty() && levelSpeed.size() < needed)
    Debug::LogError("ZEP_GameplayHandler: levelSpeed has " + std::to_string(levelSpeed.size()) + " entries, the timeline needs " +
                    std::to_string(needed));
}

// Acts on the lights and layers present at the time of the call. The flare reference is dropped
// from each light rather than hidden, so nothing here can bring it back within the scene.
void ZEP_GameplayHandler::ApplyLensFlares() {
  for (Light* l : FindObjectsOfType<Light>()) l->flare.reset();
  for (FlareLayer* f : FindObjectsOfType<FlareLayer>()) f->setEnabled(false);
}

// A solo run gets its timeline and its car here. A multiplayer run gets neither, so its car has to
// come from a separate SpawnPlayer call with networkSpawn set.
void ZEP_GameplayHandler::Start() {
  const bool multiplayer = Multiplayer();
  if (!multiplayer) Play(stateNormal);
  StartCoroutine(IntroDolly());
  if (!multiplayer) {
    // Started by name so that a win can stop the timeline.
    StartNamedCoroutine("LevelController", LevelController());
    SpawnPlayer(PlayerPrefs::GetInt("SelectedVehicleIndex", 0), false, 0, 0);
  }
  if (normalMusic) normalMusic->TransitionTo(0);
  if (normalEffects) normalEffects->TransitionTo(0);
  Show(outOfFuelImg, false);
  Show(explosionImg, false);
}

void ZEP_GameplayHandler::OnDestroy() {
  // Clears the cache only while it still holds this object, so a handler that has already taken
  // its place stays cached.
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
    // The range is tested before the entry is read, and an entry without a vehicle is refused like
    // an index outside the list.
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
    // Start positions count from 1, so pos 1 takes places[0], which is spawnPoint1, and pos 4
    // takes the last entry.
    const Ref<Transform>* places[] = {&spawnPoint1, &spawnPoint2, &spawnPoint3, &spawnPoint4};
    place = places[pos - 1]->get();
    // Loaded even when the room will instantiate by name, so a missing template is refused before
    // anything has changed.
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

  // From here on the spawn changes state; everything that can be refused up front has been checked
  // above.
  botLevel = Random::Range(1, 9);
  // The room's car is made by networked instantiation, so every client of the room gets a
  // copy; without a room (the run's own tests) only this client has it.
  GameObject* car = networkSpawn && RealtimeClient::Default().InRoom()
                        ? RealtimeClient::Default().Instantiate(kNetworkCarTemplate, place->position(), place->rotation())
                        : Instantiate(carTemplate, place->position(), place->rotation());
  if (!car) return nullptr;
  if (!networkSpawn) {
    car->SendMessage("EnableController", {}, false);
  } else {
    // The networked car is switched on part by part instead of by message. Its body must stop
    // being kinematic before the highway case below pushes it, since forces do not move a
    // kinematic body.
    if (auto* cc = car->GetComponent<QVD_CarControllerV3>()) cc->setEnabled(true);
    if (auto* ph = car->GetComponent<ZEP_PlayerHandler>()) ph->setEnabled(true);
    if (auto* rb = car->GetComponent<Rigidbody>()) rb->setIsKinematic(false);
  }
  // The wave code later finds this car with GameObject::Find(Room()->carName), so the name has to
  // be set for the bot comparison and the rank watch to work.
  if (Room()) car->setName(Room()->carName);
  if (_dayType == DayType::night) car->SendMessage("EnableLights", {}, false);

  auto* handler = car->GetComponent<ZEP_PlayerHandler>();
  // Raised before playerHandler is assigned, and with null when the car has no ZEP_PlayerHandler,
  // so a listener has to use the argument and check it.
  OnPlayerSpawned.Raise(handler);
  playerHandler = handler;

  // Each known game type picks its own play counter. A scene object missing in the switch is
  // reported, but the spawn goes on without it.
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
    // With any other game type the car exists, but no play is counted and gameStarted is left as
    // it was.
    default:
      return playerHandler.get();
  }
  PlayerPrefs::SetInt(counter, PlayerPrefs::GetInt(counter, 0) + 1);
  gameStarted = true;
  return playerHandler.get();
}

// Straight-line distance from the spawn marker, not the length of road driven, in thousands of
// units: a car 2500 units away gives 2.5. A missing player or marker gives 0.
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
  // 200 steps of 0.005 add 1 to the volume the source already has, so a full fade from silence
  // needs a start at 0. A timeStep of 0.02 spreads it over about 4 seconds. The source is tested
  // again on each step because it may be destroyed during a wait.
  for (int i = 0; i < 200; ++i) {
    if (!audio) co_return;
    audio->setVolume(audio->volume() + 0.005f);
    co_await WaitForSeconds{timeStep};
  }
}

// Lowers the volume by 1 in total but leaves the source playing; code that wants the sound ended
// has to call Stop afterwards.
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
  // Seventy steps bring the distance from -66 to 4 and the height from 2.5 to about 6, and the
  // camera keeps those last values.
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
  for (;;) {
    // The table is a scene value: an empty one leaves the run on level 0.
    if (timeToNextLevel.empty()) {
      ReportMissing("level durations (timeToNextLevel)");
      co_return;
    }
    const int levels = static_cast<int>(timeToNextLevel.size());
    // The wait comes before the increase, so level 0 lasts for the first duration and this loop's
    // first call to GameLevels is for level 1.
    co_await WaitForSeconds{timeToNextLevel[static_cast<size_t>(std::clamp(gameLevel, 0, levels - 1))]};
    gameLevel += 1;
    GameLevels();
    // Keeps the timeline running past the end of the table. With 5 durations, level 5 is applied,
    // gameLevel drops to 4, the last duration is waited again and level 5 is applied once more.
    if (gameLevel >= levels) gameLevel = levels - 1;
  }
}

// Picks who feels the new level. Solo it is the local car, in a bot race whichever car is behind,
// and online the last-placed player. A boosting car that would receive the level skips it whole,
// so its top speed and the wave stay as they were.
void ZEP_GameplayHandler::GameLevels() {
  auto boosting = [](ZEP_PlayerHandler* car) {
    return car && car->boostStatus == ZEP_PlayerHandler::BoostStatus::boost;
  };
  if (!Multiplayer()) {
    if (boosting(ZEP_PlayerHandler::Instance())) return;
    gemeLevelType(gameLevel, false);
    return;
  }
  ZEP_PlayerHandler* local = nullptr;
  // The room keys its cars by id text. When no car is found, local stays null, counts as not
  // boosting, and the level is applied.
  auto it = Room()->playersArray.find(std::to_string(LocalPlayerId()));
  if (it != Room()->playersArray.end() && it->second) local = it->second->GetComponent<ZEP_PlayerHandler>();
  if (BotMode()) {
    // With the bot behind, the call is alarm-only: an even level then just stops the alarm sound,
    // and an odd one reaches the bot branch of gameLevelState.
    if (botIsSecond()) {
      gemeLevelType(gameLevel, true);
      return;
    }
    if (boosting(local)) return;
    gemeLevelType(gameLevel, false);
    return;
  }
  // Online only the last-placed player's client applies the level; without standings
  // nobody is known to be last, so every client only sounds the alarm.
  ArrangePlayers* standings = ArrangePlayers::instance.get();
  if (standings && standings->lastPlayerID() == LocalPlayerId()) {
    if (boosting(local)) return;
    gemeLevelType(gameLevel, false);
  } else {
    gemeLevelType(gameLevel, true);
  }
}

void ZEP_GameplayHandler::gemeLevelType(int level, bool onlyAlarm) {
  // The speed margin table has exactly 20 entries, so this range test guards the index below.
  if (level < 0 || level > 19) return;
  // Odd levels send the wave and even levels call it off. Level 3 sends it with a margin of 7;
  // level 4 calls it off with a margin of 8.
  const bool waveLevel = level % 2 == 1;
  if (waveLevel) {
    // Tested again here because the alarm-only calls from GameLevels come without a boost check.
    ZEP_PlayerHandler* car = ZEP_PlayerHandler::Instance();
    if (car && car->boostStatus == ZEP_PlayerHandler::BoostStatus::boost) return;
  }
  gameLevelState(kSpeedDiff[static_cast<size_t>(level)], level, waveLevel, waveLevel, onlyAlarm);
}

// When found comes back false, the returned 0 is not a speed and must not be used. The last
// reported level is remembered, so a final level that repeats does not log the same error each
// time.
float ZEP_GameplayHandler::LevelSpeedAt(int level, bool& found) {
  found = level >= 0 && level < static_cast<int>(levelSpeed.size());
  if (found) return levelSpeed[static_cast<size_t>(level)];
  if (reportedShortSpeed_ != level) {
    reportedShortSpeed_ = level;
    Debug::LogError("ZEP_GameplayHandler: levelSpeed has no entry for level " + std::to_string(level) +
                    "; the top speed stays");
  }
  return 0;
}

void ZEP_GameplayHandler::gameLevelState(int speedDiff, int index, bool EnableExplosion, bool explosion,
                                         bool onlyAlarm) {
  // A bot race with the bot behind: the wave goes after the bot, which may lose at once.
  if (BotMode() && EnableExplosion && botIsSecond()) {
    showAlert(true, explosion);
    // The alarm and wave sequence play for the bot in any case; this draw only decides whether it
    // loses at once.
    if (Random::Range(0, 4) == 2) {
      // The outcome has to be in the room before resultForBot runs, because that call keeps a copy
      // of these three fields as the final result. Kind 3 is the explosion code.
      Room()->fromBot = true;
      Room()->botLost = true;
      Room()->kindLoose = 3;
      resultForBot();
    }
    return;
  }
  // A level without a wave silences the alarm even for a client that only gets alarms, so this
  // comes before the onlyAlarm return.
  if (!EnableExplosion && waveAlarmEffect) waveAlarmEffect->Stop();
  if (onlyAlarm) {
    if (!isGameover && EnableExplosion) showAlert(true, false);
    return;
  }
  if (WaveExplosion* wave = WaveExplosion::Instance()) wave->speedDiff = static_cast<float>(speedDiff);
  bool found = false;
  const float top = LevelSpeedAt(index, found);
  if (found)
    if (ZEP_PlayerHandler* car = ZEP_PlayerHandler::Instance()) car->maxSpeed = top;
  // After the run has ended, a wave level also takes the calling-off branch, so the timeline
  // cannot send a new wave at a finished run.
  if (!EnableExplosion || isGameover)
    StartNamedCoroutine("DisableWaveExplosion", DisableWaveExplosion());
  else
    showAlert(true, explosion);
}

// The flags are independent: the first gives lights and siren, the second starts the full wave
// sequence. Alarm-only clients get true and false.
void ZEP_GameplayHandler::showAlert(bool EnableExplosion, bool explosion) {
  if (EnableExplosion) alarming();
  if (explosion) StartNamedCoroutine("EnableWaveExplosion", EnableWaveExplosion());
}

void ZEP_GameplayHandler::alarming() {
  if (WaveExplosion* wave = WaveExplosion::Instance()) Show(wave->alarmLights, true);
  if (waveAlarmEffect) {
    waveAlarmEffect->setVolume(1);
    waveAlarmEffect->Play();
  }
  StartCoroutine(disableAlam());
}

Coroutine ZEP_GameplayHandler::disableAlam() {
  // The wave is looked up after the wait, not before, because it may have gone in those five
  // seconds.
  co_await WaitForSeconds{5};
  if (WaveExplosion* wave = WaveExplosion::Instance()) {
    if (wave->alarmLightAnim) wave->alarmLightAnim->StopPlayback();
    Show(wave->alarmLights, false);
  }
}

// The volume is set to 0 before Play, so the sound does not start loud, and the 200 steps of
// FadeInMusic then end at 1.
void ZEP_GameplayHandler::FadeIn(const Ref<AudioSource>& a, float milliseconds) {
  if (!a) return;
  a->setVolume(0);
  a->Play();
  StartCoroutine(FadeInMusic(a, AudioTimeManager::StepWait(milliseconds)));
}

void ZEP_GameplayHandler::FadeOut(const Ref<AudioSource>& a, float milliseconds) {
  if (a) StartCoroutine(FadeOutMusic(a, AudioTimeManager::StepWait(milliseconds)));
}

// Plays the lead-up in a fixed order: warning effect, normal music out, approach music in, wave
// music in, and only then does the wave move. The scene's AudioTimeManager sets the gaps between
// those stages, while the later waits are fixed.
Coroutine ZEP_GameplayHandler::EnableWaveExplosion() {
  AudioTimeManager timesIfMissing;  // all zero: the sequence still runs, only faster
  Ref<AudioTimeManager> scene = AudioTimeManager::instance;
  if (!scene) ReportMissing("AudioTimeManager");
  const AudioTimeManager& t = scene ? *scene : timesIfMissing;
  // Copied now: the scene's component may go while the sequence waits.
  const float preEffect = t.wavePreEffectToFadeOutStateNormal, normalToComing = t.FadeOutStateNormalToFadeInStateWaveComing,
              comingToOn = t.FadeInMusicStateWaveComingToFadeInStateWaveOn, toMoving = t.WaveAlarmEffectPlayToWaveMoving;
  const float outNormal = t.fadeOutStateNormal, inComing = t.fadeInStateWaveComing, outComing = t.fadeOutStateWaveComing,
              inOn = t.fadeInStateWaveOn, inEffect = t.fadeInWaveEffect;
  // Remembered so that, after the long waits, the sequence can tell whether the timeline has moved
  // on in the meantime.
  const int level = gameLevel;

  if (BotMode()) {
    Ref<GameObject> bot = GameObject::Find("Bot_Car(Clone)");
    Ref<GameObject> mine = GameObject::Find(Room()->carName);
    StartCoroutine(detectingChangeRank_BOT(bot, mine));
  } else if (Multiplayer()) {
    StartCoroutine(detectingChangeRank());
  }
  Play(wavePreEffect);
  co_await WaitForSeconds{preEffect / 2};
  co_await WaitForSeconds{preEffect / 2};
  FadeOut(stateNormal, outNormal);
  co_await WaitForSeconds{normalToComing};
  FadeIn(stateWaveComing, inComing);
  co_await WaitForSeconds{comingToOn};
  FadeOut(stateWaveComing, outComing);
  FadeIn(stateWaveOn, inOn);
  co_await WaitForSeconds{toMoving};
  // The earlier fade only made this music silent; Stop ends it.
  if (stateNormal) stateNormal->Stop();
  WaveExplosion* wave = WaveExplosion::Instance();
  // The timeline has gone on to the next level while this sequence waited: that level has
  // called the wave off, so it is not sent now.
  if (wave && gameLevel == level) {
    // The wave is given the last-placed player before it is set moving. Bot races have no
    // standings to ask and skip this.
    if (Multiplayer() && !BotMode())
      if (ArrangePlayers* standings = ArrangePlayers::instance.get()) wave->lastPlayerId = standings->lastPlayerID();
    wave->isWaveMoving = true;
  }
  co_await WaitForSeconds{1};
  FadeIn(waveEffect, inEffect);
  co_await WaitForSeconds{1};
  if (waveAlarmEffect) StartCoroutine(FadeOutMusic(waveAlarmEffect, 0.01f));
  co_await WaitForSeconds{1};
  wave = WaveExplosion::Instance();
  Animator* lights = wave && wave->alarmLights ? wave->alarmLights->GetComponent<Animator>() : nullptr;
  // The lights are put out here only if their animator has a controller and its current state
  // lasts at least a second. The wave is fetched again after each wait, since it may be destroyed
  // in between.
  if (lights && lights->runtimeAnimatorController() && lights->GetCurrentAnimatorStateInfo(0).length >= 1) {
    co_await WaitForSeconds{1};
    if (WaveExplosion* w = WaveExplosion::Instance()) {
      if (w->alarmLightAnim) w->alarmLightAnim->StopPlayback();
      Show(w->alarmLights, false);
    }
  }
  // Marks the current level's wave sequence as finished. Until gameLevel changes, activeWave does
  // nothing and the online rank watch ends.
  endWave = gameLevel;
}

// Undoes the wave over about 12.5 seconds: the wave is turned off first, then its music gives way
// to the pre-off track and at last to the normal one.
Coroutine ZEP_GameplayHandler::DisableWaveExplosion() {
  AudioTimeManager timesIfMissing;
  Ref<AudioTimeManager> scene = AudioTimeManager::instance;
  if (!scene) ReportMissing("AudioTimeManager");
  const AudioTimeManager& t = scene ? *scene : timesIfMissing;
  const float outOn = t.fadeOutStateWaveOn, inPreOff = t.fadeInStateWavePreOff, outEffect = t.fadeOutWaveEffect,
              inNormal = t.fadeInStateNormal, outPreOff = t.fadeOutStateWavePreOff;

  if (waveAlarmEffect) waveAlarmEffect->Stop();
  // TurnOffWave runs as a coroutine of this handler, so stopWave ends it too.
  if (WaveExplosion* wave = WaveExplosion::Instance()) StartCoroutine(wave->TurnOffWave());
  co_await WaitForSeconds{1};
  FadeOut(stateWaveOn, outOn);
  co_await WaitForSeconds{1};
  FadeIn(stateWavePreOff, inPreOff);
  FadeOut(waveEffect, outEffect);
  co_await WaitForSeconds{6};
  FadeIn(stateNormal, inNormal);
  co_await WaitForSeconds{0.5f};
  FadeOut(stateWavePreOff, outPreOff);
  co_await WaitForSeconds{4};
  // By now both fades have had time to run down, so stopping the sources cuts nothing audible with
  // usual fade lengths.
  if (stateWaveOn) stateWaveOn->Stop();
  if (waveEffect) waveEffect->Stop();
}

// Applies the current level again after a change of order, unless its wave sequence has already
// finished.
void ZEP_GameplayHandler::activeWave() {
  if (gameLevel != endWave) GameLevels();
}

// Checks every half second, by starting itself again, while this client's player stays last. Once
// somebody else is last, it calls the wave off here, sends the new last player's id to the room
// and ends.
Coroutine ZEP_GameplayHandler::detectingChangeRank() {
  co_await WaitForSeconds{0.5f};
  if (gameLevel == endWave) co_return;
  ArrangePlayers* standings = ArrangePlayers::instance.get();
  if (!standings || !Room()) co_return;
  const int last = standings->lastPlayerID();
  if (last == LocalPlayerId()) {
    StartCoroutine(detectingChangeRank());
    co_return;
  }
  StartNamedCoroutine("DisableWaveExplosion", DisableWaveExplosion());
  Debug::Log("change Last Player");
  Room()->raiseToServer(ServerHandler::changeLastPlayer, std::any(last), true);
}

Coroutine ZEP_GameplayHandler::detectingChangeRank_BOT(Ref<GameObject> botPosition, Ref<GameObject> myPosition) {
  co_await WaitForSeconds{0.5f};
  // A car that is gone has no place to compare: the watch ends with it.
  if (!botPosition || !myPosition || !Room()) co_return;
  if (gameLevel != endWave) {
    // Order is read from z alone, and a tie counts as the bot being behind, as in botIsSecond.
    // wavedPlayerName remembers the result of the previous comparison, so activeWave runs when the
    // order changes and not on each check.
    if (botPosition->transform()->position().z <= myPosition->transform()->position().z) {
      if (wavedPlayerName != Room()->carName) {
        wavedPlayerName = Room()->carName;
        activeWave();
      }
    } else if (wavedPlayerName != "Bot_Car(Clone)") {
      wavedPlayerName = "Bot_Car(Clone)";
      activeWave();
    }
  }
  // The watch goes on even after the level's wave has finished, ready for the next level; only a
  // missing car or room, or stopWave, ends it.
  StartCoroutine(detectingChangeRank_BOT(botPosition, myPosition));
}

// With the bot at z 120 and the player at 150 the bot is second. If either car cannot be found the
// answer is false, and the level is then applied to the player.
bool ZEP_GameplayHandler::botIsSecond() const {
  GameObject* botCar = GameObject::Find("Bot_Car(Clone)");
  GameObject* mine = Room() ? GameObject::Find(Room()->carName) : nullptr;
  if (!botCar || !mine) return false;
  return botCar->transform()->position().z <= mine->transform()->position().z;
}

// ---- run end ----------------------------------------------------------------------------

void ZEP_GameplayHandler::StartNamedCoroutine(const std::string& name, Coroutine routine) {
  auto h = StartCoroutine(std::move(routine));
  // A routine that ends in its first step has nothing left to stop and is not stored.
  if (!h || h.finished()) return;
  auto& list = named_[name];
  // One name may have several routines running at once; finished handles are dropped here so the
  // list does not grow with each level.
  std::erase_if(list, [](const CoroutineHandle& x) { return x.finished(); });
  list.push_back(h);
}

// Stops each running routine of that name. Fades and watchers which those routines started have
// handles of their own and keep running.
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

// gameStarted drops at once, while the rest waits in a named coroutine that ContinueToGame can
// still cancel.
void ZEP_GameplayHandler::GameOver(GameOverState state) {
  gameStarted = false;
  StartNamedCoroutine("DelayedGameOver", DelayedGameOver(state));
}

void ZEP_GameplayHandler::TransitionTo(const std::shared_ptr<AudioMixerSnapshot>& s, float time) {
  if (s) s->TransitionTo(time);
}

int ZEP_GameplayHandler::SoloScore(double kilometres, float points) {
  // Each part is cut to a whole number before adding: 12.345 km and 7.5 points give 1234 + 75 =
  // 1309. Negative, infinite or NaN input counts as 0. Both the parts and the sum are capped at
  // INT_MAX, with the sum held in a wider type so it cannot overflow.
  auto part = [](double v) -> long long {
    if (!std::isfinite(v) || v <= 0) return 0;
    return v >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<long long>(v);
  };
  const long long sum = part(kilometres * 100.0) + part(static_cast<double>(points) * 10.0);
  return static_cast<int>(std::min<long long>(sum, INT_MAX));
}

void ZEP_GameplayHandler::SoloScoreAndBest() {
  ZEP_PlayerHandler* car = ZEP_PlayerHandler::Instance();
  // The HUD's distance; a scene without the HUD measures from the start marker itself.
  double km = GUIController::instance ? GUIController::instance->distanceDBL
                                      : (car ? DistanceCounter(car->gameObject()) : 0.0);
  roundScore = SoloScore(km, car ? car->totalCoins : 0.0f);
  // Stored before the result panel opens, so a new record already shows as the best score there.
  if (roundScore > PlayerPrefs::GetInt("BestScore", 0)) PlayerPrefs::SetInt("BestScore", roundScore);
}

// The local player is added to the defeated list first, so this holds even when raiseDataLooser
// sends nothing.
void ZEP_GameplayHandler::LoserReport(int type) {
  if (Room()) Room()->gameData.defeatedId.push_back(LocalPlayerId());
  raiseDataLooser(type);
}

// The moving flag alone is not enough, since it can stay set on a wave that is switched off.
bool ZEP_GameplayHandler::WaveChasing() {
  WaveExplosion* wave = WaveExplosion::Instance();
  return wave && wave->isWaveMoving && wave->isActiveAndEnabled();
}

// Decides whether an end state may run its course. If a wreck was left to the wave, the first
// Explosion afterwards passes although ended_ is set; the flag is then cleared, so a second
// Explosion is refused.
bool ZEP_GameplayHandler::TakeOver(GameOverState state) {
  // A wreck left to the chasing wave: its catch shows the result, once.
  if (state == GameOverState::Explosion && wreckLeftToWave_) {
    wreckLeftToWave_ = false;
    endState_ = state;
    return true;
  }
  if (ended_ || isGameover) return false;
  ended_ = true;
  endState_ = state;
  return true;
}

Coroutine ZEP_GameplayHandler::DelayedGameOver(GameOverState state) {
  // Yields before touching anything, so the code that called GameOver finishes first.
  co_await WaitForSeconds{0};

  // The event, the boost effect and the gauges are handled for each end state, including those
  // TakeOver refuses below, so listeners may hear OnPlayerDied more than once.
  OnPlayerDied.Raise();
  ZEP_PlayerHandler* car = ZEP_PlayerHandler::Instance();
  if (car) Show(car->boostEffect, false);
  HideGauges(gauges);

  const bool online = Multiplayer();
  // The run ends once: the first end state takes over, later ones stop here.
  if (!TakeOver(state)) co_return;
  // The run's coins are stored now, not only when the car goes with the scene: a game stopped
  // after the end keeps them.
  if (car) car->StoreCoins();
  auto disableEngine = [] {
    if (auto* c = ZEP_PlayerHandler::Instance()) c->gameObject()->SendMessage("DisableEngine", {}, false);
  };
  auto showPanel = [this] {
    if (ZEP_GameOverPanel* panel = ZEP_GameOverPanel::instance.get())
      panel->Show(roundScore, PlayerPrefs::GetInt("BestScore", 0));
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
        // The score has to be worked out before showPanel, which reads roundScore.
        SoloScoreAndBest();
        showPanel();
        isGameover = true;
        disableEngine();
        // Only one cause picture is shown: if the out-of-fuel image is already up, the explosion
        // image stays hidden, and the battery case does the reverse.
        if (!Shown(outOfFuelImg)) Show(explosionImg, true);
        if (ZEP_GameOverPanel* panel = ZEP_GameOverPanel::instance.get()) panel->mode = 3;
        if (WaveExplosion* wave = WaveExplosion::Instance()) wave->isWaveMoving = true;
      }
      Debug::Log("Explosion 4");
      TransitionTo(gameover, 0.5f);
      Debug::Log("Explosion 5");
      TransitionTo(gameoverLoop, 0.5f);
      Debug::Log("Explosion 6");
      co_await WaitForSeconds{1};
      Debug::Log("Explosion 7");
      Play(stateGameover);
      // Lowers the loop track now so that it can be faded in again once the game-over sound has
      // played.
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
        if (WaveChasing()) {
          // Wrecked while the wave chases: its catch shows the result instead.
          wreckLeftToWave_ = true;
        } else {
          Play(stateGameover);
          showPanel();
          Show(gameoverImg, true);
        }
        disableEngine();
        // Also set when the result is left to the wave. This works because TakeOver tests for the
        // waiting wreck before it looks at isGameover.
        isGameover = true;
      }
      TransitionTo(gameover, 0.5f);
      TransitionTo(gameoverLoop, 0.5f);
      StartCoroutine(FadeOutMusic(stateGameoverLoop, 0));
      co_await WaitForSeconds{5};
      StartCoroutine(FadeOutMusic(stateGameover, 0.025f));
      StartCoroutine(FadeInMusic(stateGameoverLoop, 0.02f));
      // Sent five seconds after the loss report that LoserReport has already made, once the
      // game-over sound is fading.
      if (network) {
        if (Room())
          Room()->raiseToServer(static_cast<std::uint8_t>(ServerHandler::action::playerWrecked),
                                std::any(LocalPlayerId()), true);
        if (ArrangePlayers* standings = ArrangePlayers::instance.get()) {
          standings->stopArranging = true;
          standings->deletAllChild();
        }
      }
      break;
    }
    case GameOverState::OutOfBattery: {
      DisableGuages();
      if (!online) {
        SoloScoreAndBest();
        Play(stateGameover);
        if (!Shown(explosionImg)) Show(outOfFuelImg, true);
        showPanel();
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
      // A won solo run is over: the level timeline stops and the wave is called off, so
      // nothing rises, chases or turns the win into a loss afterwards.
      if (!online) {
        isGameover = true;
        StopNamedCoroutine("LevelController");
        // Stopping the sequence before the wave moves is enough by itself; a wave already moving
        // also needs the calling-off sequence below.
        StopNamedCoroutine("EnableWaveExplosion");
        if (WaveExplosion* wave = WaveExplosion::Instance(); wave && wave->isWaveMoving)
          StartNamedCoroutine("DisableWaveExplosion", DisableWaveExplosion());
      }
      break;
  }
}

// Ends the run without the delayed sequence: no score, no panel and no wave handling, only the
// loss report and some sound.
void ZEP_GameplayHandler::gameoverByMenu(GameOverState state) {
  OnPlayerDied.Raise();
  // The local player is out once: a player whose loss was already reported leaves quietly.
  const bool online = Multiplayer();
  // TakeOver stands last because it changes state: a solo run or a win never reaches it and so
  // does not use up the single end.
  const bool report = online && state != GameOverState::Win && TakeOver(state);
  switch (state) {
    case GameOverState::Explosion:
      if (report) LoserReport(3);
      break;
    case GameOverState::GameOver:
      if (report) {
        LoserReport(2);
        Play(stateGameover);
      }
      break;
    case GameOverState::OutOfBattery:
      if (report) {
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
  // With a single player in the room there is nobody to report to, so nothing is sent and the
  // ranking stays visible.
  if (room->players.size() == 1) return;
  lastType = type;

  using Assets::Scripts::multiplayer::gameOver;
  using Assets::Scripts::multiplayer::gameoverAndDis;
  const int id = LocalPlayerId();
  gameOver gm;
  gm.playerId = id;
  gm.type = type;
  if (ArrangePlayers* standings = ArrangePlayers::instance.get()) {
    gm.playerName = standings->getPlayerName(std::to_string(id));
  } else {
    for (auto& p : room->players)
      if (p.id == std::to_string(id)) {
        gm.playerName = p.name;
        break;
      }
  }
  // Whole kilometres as the HUD counts them; without the HUD, from the start marker.
  if (GUIController::instance) {
    gm.distance = GUIController::instance->integerDistanceKilometer;
  } else if (ZEP_PlayerHandler* car = ZEP_PlayerHandler::Instance()) {
    const double km = DistanceCounter(car->gameObject());
    // The value is limited before the cast, because converting a double beyond the int range is
    // undefined.
    gm.distance = std::isfinite(km) ? static_cast<int>(std::min(km, static_cast<double>(INT_MAX))) : 0;
  }
  gm.avatar = room->myMockData.avatarString.empty() ? AvatarClass::defultAvatarString() : room->myMockData.avatarString;

  gameoverAndDis report;
  // True for a wreck and an explosion, false for an empty battery.
  report.blowUP = type == 2 || type == 3;
  // A player without a car still gets an entry, with distance 0, so distances and iDs stay matched
  // index by index.
  for (auto& p : room->players) {
    auto it = room->playersArray.find(p.id);
    int km = 0;
    if (it != room->playersArray.end() && it->second) {
      // These distances are rounded, while the loser's own distance from the marker above is cut:
      // 2.9 km gives 3 here and 2 there. A half goes to the even side, so 2.5 becomes 2 and 3.5
      // becomes 4.
      const double d = std::nearbyint(DistanceCounter(it->second.get()));  // halves to even
      km = std::isfinite(d) ? static_cast<int>(std::min(d, static_cast<double>(INT_MAX))) : 0;
    }
    report.distances.push_back(km);
    report.iDs.push_back(p.id);
  }
  report.gm = gm;
  room->raiseToServer(static_cast<std::uint8_t>(ServerHandler::action::gameOver), std::any(DumpJson(report.ToJson())),
                      true);
  Show(ranking, false);
}

void ZEP_GameplayHandler::resultForBot() {
  // Several enders may fire (the wave's repeated loss reports, a wreck after the bot lost):
  // the page is shown once and the first outcome written to the room stands.
  if (botResultShown_) {
    if (Room()) {
      // A later caller has already overwritten these fields. If the bot lost with kind 3 and a
      // wreck then wrote kind 2, the room gets 3 back.
      Room()->fromBot = botFromBot_;
      Room()->botLost = botLost_;
      Room()->kindLoose = botKind_;
    }
    return;
  }
  botResultShown_ = true;
  if (Room()) {
    botFromBot_ = Room()->fromBot;
    botLost_ = Room()->botLost;
    botKind_ = Room()->kindLoose;
  }
  DisableGuages();
  if (GameObject* rank = GameObject::Find("rankUi")) rank->SetActive(false);
  Show(resultPanel, true);
}

// Stops all of this handler's coroutines, including the level timeline, the fades and a pending
// game over, so levels no longer advance unless LevelController is started again. The name table
// is cleared because its handles are dead.
void ZEP_GameplayHandler::stopWave() {
  StopAllCoroutines();
  named_.clear();
}

void ZEP_GameplayHandler::ContinueToGame() {
  // Stopped first, so that no remaining step of the ending can act on the car after it has been
  // switched on again.
  StopNamedCoroutine("DelayedGameOver");
  ZEP_PlayerHandler::totalEnergy = 100;
  if (GameObject* player = GameObject::FindWithTag("Player")) player->SendMessage("EnableController", {}, false);
  if (auto* car = ZEP_PlayerHandler::Instance()) car->gameObject()->SendMessage("EnableEngine", {}, false);
  gameStarted = true;
}
