#pragma once
// The chasing explosion wave. While it moves (a wave level, started and called off by the
// run controller's level timeline) it compares its target's speed with the target's top
// speed every frame and sets its distance state on the wave's animator ("status": 0 off,
// 2 chasing, 3 far behind, 4 near with the red alert, 5 caught). A target that is too slow
// is caught, which ends the run once.
#include <vector>

#include "platform/engine/EngineAll.h"

namespace eng {
class Animator;
}
class ZEP_PlayerHandler;

class WaveExplosion : public eng::MonoBehaviour {
 public:
  // The wave's animator status values.
  static constexpr int kOff = 0, kChasing = 2, kFar = 3, kNear = 4, kCaught = 5;

  // The scene's wave: set when the component is created, cleared when it is destroyed.
  static inline eng::Ref<WaveExplosion> instance;
  static WaveExplosion* Instance() { return instance.get(); }

  // ---- fields, in the order the scene sets them ----
  eng::Ref<eng::GameObject> endWavePrefab;  // the blast shown at the catch
  bool isWaveMoving = false;                // set by the level timeline, cleared by TurnOffWave
  float speedDiff = 0;                      // the level's margin, km/h
  std::vector<eng::Ref<eng::GameObject>> gauges;  // hidden at the catch
  eng::Ref<eng::Animator> redAlert;         // states "RedAlertForward" / "RedAlertBack"
  eng::Ref<eng::Animator> anim;             // integer parameter "status"
  eng::Ref<eng::Animator> alarmLightAnim;   // driven by the level timeline
  eng::Ref<eng::GameObject> alarmLights;    // shown and hidden by the level timeline
  float highSpeed = 0, normalSpeed = 0, lowSpeed = 0, lowestSpeed = 0;  // band offsets, km/h
  int lastPlayerId = 0;                     // the standings' last player when the wave started
  bool lost = false;                        // the catch sequence has started (once per run)

  // The band test: the status speed `v` gives against top speed `maxSpeed` and margin `diff`
  // (kCaught for the catch), or -1 when this frame changes nothing.
  int BandStatus(float v, float maxSpeed, float diff) const;
  // The fixed bands used while the solo car boosts.
  static int BoostBandStatus(float v);

  // Stops the wave: alert back, not moving, status 0; ends on the next frame.
  eng::Coroutine TurnOffWave();
  // The catch sequence: blast, the run's Explosion end (not in a bot race), gauges hidden.
  eng::Coroutine Gameoverdelay(float time);
  // Bot race: reports the local car as caught 1.5 s later.
  eng::Coroutine looseByWave();

  // The status last written to the wave's animator (0 without one).
  int status() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Applies one frame's band result to the target; `bot` also reports the loss.
  void Apply(int result, bool bot);
  void SetStatus(int s);
  void SoloController();
  void OnlineController();
  void BotController();
};
