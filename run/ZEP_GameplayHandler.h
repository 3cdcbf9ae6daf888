#pragma once
// The run controller of the gameplay scene: applies the run settings when the scene makes it,
// picks the run path on its first frame (solo: music, level timeline and the car at once;
// online and bot race: only the intro dolly, the room controller does the rest), spawns the
// local car and wires it to the camera and the highway pools, counts the play, runs the level
// timeline and turns an end state into the game-over sequence.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/scene/AudioMixer.h"
#include "platform/scene/AudioSource.h"
#include "run/StaticEvent.h"

class ZEP_PlayerHandler;
class ZEP_VehicleCamera;

class ZEP_GameplayHandler : public eng::MonoBehaviour {
 public:
  enum class GameType { freeRoamMode = 0, highwayMode = 1, arenaMode = 2 };
  enum class DayType { day = 0, night = 1 };
  enum class GameOverState { OutOfBattery = 0, GameOver = 1, Win = 2, Explosion = 3 };

  using onPlayerSpawned = std::function<void(ZEP_PlayerHandler* player)>;
  using onPlayerDied = std::function<void()>;

  // The scene's run controller (cached; found again once the cached one is destroyed).
  // Never makes one.
  static ZEP_GameplayHandler* Instance();
  // Raised by SpawnPlayer with the spawned car's logic.
  static inline StaticEvent<ZEP_PlayerHandler*> OnPlayerSpawned;
  // Raised first by the game-over sequence and by the menu's leave action.
  static inline StaticEvent<> OnPlayerDied;

  // ---- fields, in the order the scene sets them ----
  std::vector<eng::Ref<eng::GameObject>> gauges;  // scene value
  eng::Ref<ZEP_PlayerHandler> playerHandler;
  GameType _gameType = GameType::highwayMode;     // scene value
  DayType _dayType = DayType::day;                // scene value
  eng::Ref<eng::Transform> spawnPoint;            // scene value
  eng::Ref<eng::Transform> spawnPoint1, spawnPoint2, spawnPoint3, spawnPoint4;  // scene values
  eng::Ref<ZEP_VehicleCamera> vehicleCamera;
  eng::Ref<eng::GameObject> resultPanel;          // scene value
  int roundScore = 0;
  bool isGameover = false;
  eng::Ref<eng::GameObject> ranking;              // scene value
  bool gameStarted = false;
  int gameLevel = 0;
  std::vector<float> timeToNextLevel;             // scene value: seconds per level
  std::vector<float> levelSpeed;                  // scene value: top speed per level, km/h
  eng::Ref<eng::GameObject> cameraa;              // scene value: carries the chase camera
  eng::Ref<eng::AudioSource> stateNormal, stateWaveComing, stateWaveOn, stateWavePreOff,
      stateGameoverLoop;                          // scene values: music layers
  eng::Ref<eng::AudioSource> waveEffect, wavePreEffect, waveAlarmEffect,
      stateGameover;                              // scene values: effect sounds
  bool network = false;                           // scene value
  std::shared_ptr<eng::AudioMixerSnapshot> gameover, gameoverLoop, normalMusic,
      normalEffects;                              // scene values
  int endWave = 0;
  eng::Ref<eng::GameObject> gameoverImg, outOfFuelImg, explosionImg;  // scene values
  int botLevel = 0;
  eng::Ref<eng::GameObject> spawn;                // scene value: start marker
  int lastType = 0;
  std::string wavedPlayerName;

  // ---- engine callbacks ----
  void Awake() override;  // creation: level 0, time scale, camera, lens flares
  void Start() override;  // first frame: the run path
  void OnDestroy() override;

  // ---- spawn and run ----
  // Spawns the local car; `id` is not read; `pos` (1..4) only when `network`. Refused (null,
  // nothing raised, gameStarted unchanged) for an index outside the vehicle list or a
  // networked position outside 1..4.
  ZEP_PlayerHandler* SpawnPlayer(int carIndex, bool network, int id, int pos);
  // Straight-line distance from the start marker to `player`, in kilometres.
  double DistanceCounter(eng::GameObject* player) const;
  void DisableGuages();
  eng::Coroutine FadeInMusic(eng::Ref<eng::AudioSource> audio, float timeStep);
  eng::Coroutine FadeOutMusic(eng::Ref<eng::AudioSource> audio, float timeStep);
  // Moves the camera on `cameraa` from in front of the car to behind it (70 steps).
  eng::Coroutine IntroDolly();

  // ---- level timeline ----
  eng::Coroutine LevelController();
  void GameLevels();
  void activeWave();
  bool botIsSecond() const;

  // ---- run end ----
  // gameStarted = false, then the game-over sequence (stoppable by its name).
  void GameOver(GameOverState state);
  eng::Coroutine DelayedGameOver(GameOverState state);
  void gameoverByMenu(GameOverState state);
  void raiseDataLooser(int type);
  void resultForBot();
  // Stops every routine running on the run controller.
  void stopWave();
  void ContinueToGame();

  // Starts a routine under a name, so it can be stopped by that name.
  void StartNamedCoroutine(const std::string& name, eng::Coroutine routine);
  void StopNamedCoroutine(const std::string& name);
  bool IsNamedCoroutineRunning(const std::string& name) const;

  // The loss kind of an end state: OutOfBattery 1, GameOver 2, Explosion 3, Win 0 (none).
  static int LossKindOf(GameOverState state);

 private:
  void ApplyLensFlares();
  void SoloScoreAndBest();
  void LoserReport(int type);
  static void HideGauges(const std::vector<eng::Ref<eng::GameObject>>& list);
  void TransitionTo(const std::shared_ptr<eng::AudioMixerSnapshot>& s, float time);

  static eng::Ref<ZEP_GameplayHandler> cached_;
  std::map<std::string, std::vector<eng::CoroutineHandle>> named_;
};
