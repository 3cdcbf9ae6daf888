#pragma once
// The boost gauge and button of the HUD: each boost pickup lights one more lamp and brightens
// the light; from three pickups on the button shows. Pressing it spends the gauge: as many
// seconds of boost as pickups were held, a forward kick, the lamps draining, and the world's
// boost pickup switched off until 20 s after the boost, when it is re-armed 1500 m ahead.
#include <vector>

#include "platform/engine/EngineAll.h"

namespace eng {
class Image;
class AudioSource;
class BoxCollider;
}  // namespace eng

class Boost : public eng::MonoBehaviour {
 public:
  static inline eng::Ref<Boost> instance;
  static Boost* Instance() { return instance.get(); }

  // ---- fields, in the order the scene sets them ----
  std::vector<eng::Ref<eng::Image>> boostCount;  // gauge lamps by pickups held (0..19)
  int counter = 0;                               // pickups held, copied from the car
  eng::Ref<eng::GameObject> boostKeyOn;          // the boost button
  eng::Ref<eng::Image> boostLight;
  eng::Color lightOn;
  eng::Ref<eng::GameObject> boostLightBack;  // spins while boosting
  eng::Ref<eng::GameObject> boostOff;        // the spent-boost indicator
  bool boostBackAnim = false;
  eng::Ref<eng::GameObject> boostObject;  // carried, not used
  bool boostIsFull = false;
  int boostTimer = 0;  // seconds of the running boost; 0 when idle

  // After a pickup (the car has counted it and copied it into `counter`).
  void Changer();
  void TurnOnBoostLight();
  // The button: starts a boost.
  void OnClickBoostKey();
  eng::Coroutine Repeat();
  eng::Coroutine BoostOff();
  eng::Coroutine OnOffBoostLight();
  eng::Coroutine FadeOutMusic(eng::Ref<eng::AudioSource> audio, float timeStep);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The world's single "Boost" pickup collider (kept once found: it may be switched off).
  eng::BoxCollider* PickupCollider();
  void SetLightAlpha(float a);
  eng::Ref<eng::GameObject> pickup_;
  float boostVolume_ = -1;  // the boost sound's volume before its first fade
};
