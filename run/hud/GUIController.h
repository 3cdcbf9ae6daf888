#pragma once
// The in-run HUD: the points row, the distance rows (whole kilometres and metres), the
// distance from the start marker and the per-kilometre speed bonus paid into the car's
// points. The run end and the online result page read the distance from `instance`.
#include <memory>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/scene/Sprite.h"

namespace eng {
class Image;
}

class GUIController : public eng::MonoBehaviour {
 public:
  // The live HUD controller; a second one in the scene destroys its own object.
  static inline eng::Ref<GUIController> instance;

  // ---- fields, in the order the scene sets them ----
  std::vector<std::shared_ptr<eng::Sprite>> integerSpritesScore;  // digit sprites 0..9
  std::vector<eng::Ref<eng::GameObject>> integerPlacesScore;      // 5 places, most significant first
  int maxIntegerDistanceScore = 99999;
  std::vector<std::shared_ptr<eng::Sprite>> numberSpritesKilometer;  // digit sprites 0..9
  std::vector<eng::Ref<eng::GameObject>> integerPlacesKilometer;     // 4 places
  std::vector<eng::Ref<eng::GameObject>> floatPlacesKilometer;       // 3 places
  int maxIntegerDistanceKilometer = 9999;
  int maxFloatDistanceKilometer = 999;
  int integerDistanceKilometer = 0;  // whole kilometres driven
  int floatDistanceKilometer = 0;    // metres within the current kilometre, 0..999
  float speedScoreKilometer = 0;     // the last per-kilometre bonus paid
  int lastInt = 0;                   // highest kilometre already paid
  double distanceDBL = 0;            // kilometres from the start marker (straight line)
  int multiplier = 1000;
  eng::Ref<eng::GameObject> car;    // the solo car, found by the tag "Player"
  eng::Ref<eng::GameObject> spawn;  // scene value: the start marker
  float speedometerSpeed = 0;
  std::vector<eng::Ref<eng::Image>> lamps;  // 17 lamps of the controller's own strip
  int counter = 0;
  float speedMeterBallance = 1;  // scene value: car speed / this = shown speed

  void UpdateScore(int integerDistancePara);
  void UpdateIntegerDistance(int integerDistancePara);
  void UpdateFloatDistance(int floatDistancePara);
  void CalcDistance();
  void CalcSpeedScore();
  void DistanceCounter();
  // The controller's own lamp strip: one lamp for the speed band, or a bar that follows it.
  void SpriteChanger();
  void Changer();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  eng::Coroutine FindCar();
};
