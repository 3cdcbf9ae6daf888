#pragma once
// The run controller of the gameplay scene: applies the run settings when the scene makes it,
// picks the run path on its first frame (solo: music, level timeline and the car at once;
// online and bot race: only the intro dolly, the room controller does the rest), spawns the
// local car and wires it to the camera and the highway pools, counts the play, runs the level
// timeline with its wave schedule (alarm, chasing wave, wave music) and turns an end state
// into the game-over sequence, once per run.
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

  // ---- level timeline and wave schedule ----
  // Raises the level after each level's duration and applies it; holds the last level.
  eng::Coroutine LevelController();
  // Applies the current level for whoever is the local car on this run path.
  void GameLevels();
  void gemeLevelType(int gameLevel, bool onlyAlarm);
  void gameLevelState(int speedDiff, int index, bool EnableExplosion, bool explosion, bool onlyAlarm);
  // The alarm, and with `explosion` the wave start sequence too.
  void showAlert(bool EnableExplosion, bool explosion);
  void alarming();
  eng::Coroutine disableAlam();
  eng::Coroutine EnableWaveExplosion();
  eng::Coroutine DisableWaveExplosion();
  // Applies the level again unless this level's wave has run to its end.
  void activeWave();
  // Online: hands the wave on when the last place changes.
  eng::Coroutine detectingChangeRank();
  // Bot race: applies the level again when the lead changes.
  eng::Coroutine detectingChangeRank_BOT(eng::Ref<eng::GameObject> botPosition, eng::Ref<eng::GameObject> myPosition);
  // True when the bot car does not lead.
  bool botIsSecond() const;

  // ---- run end ----
  // gameStarted = false, then the game-over sequence (stoppable by its name).
  void GameOver(GameOverState state);
  // The game-over sequence. Only the first end state of a run plays its part of it; later
  // ones only tell the listeners and hide the gauges (a wreck left to the chasing wave lets
  // the wave's catch show the result).
  eng::Coroutine DelayedGameOver(GameOverState state);
  void gameoverByMenu(GameOverState state);
  void raiseDataLooser(int type);
  // The bot-race end; shown once per run, the first outcome written to the room stands.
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
  // The local player's user id (decimal text in the room's local record); 0 when unknown.
  static int LocalPlayerId();
  // The solo score: kilometres x 100 plus points x 10, each part truncated; saturates at
  // INT_MAX, and what is no number counts 0.
  static int SoloScore(double kilometres, float points);

  // The first end state that took over this run (none yet: not set).
  bool runEnded() const { return ended_; }
  GameOverState endState() const { return endState_; }

 private:
  void ApplyLensFlares();
  void SoloScoreAndBest();
  void LoserReport(int type);
  // Marks the run as ended by `state`; false when an earlier end already took over.
  bool TakeOver(GameOverState state);
  // The chasing wave is moving and can catch the car (its component runs).
  static bool WaveChasing();
  void FadeIn(const eng::Ref<eng::AudioSource>& a, float milliseconds);
  void FadeOut(const eng::Ref<eng::AudioSource>& a, float milliseconds);
  float LevelSpeedAt(int level, bool& found);
  static void HideGauges(const std::vector<eng::Ref<eng::GameObject>>& list);
  void TransitionTo(const std::shared_ptr<eng::AudioMixerSnapshot>& s, float time);

  static eng::Ref<ZEP_GameplayHandler> cached_;
  std::map<std::string, std::vector<eng::CoroutineHandle>> named_;
  bool ended_ = false;                    // an end state took over this run
  GameOverState endState_ = GameOverState::Win;
  bool wreckLeftToWave_ = false;          // a solo wreck whose result the wave's catch shows
  bool botResultShown_ = false;
  bool botFromBot_ = false, botLost_ = false;  // the first bot-race outcome
  int botKind_ = 0;
  int reportedShortSpeed_ = -1;           // the last level reported without a top speed
};
