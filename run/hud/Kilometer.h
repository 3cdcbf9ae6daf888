#pragma once
// Stand-alone HUD counters for solo runs, instead of (never beside) GUIController: the distance
// rows with the per-kilometre bonus, and the points row.
#include <memory>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/scene/Sprite.h"

class Kilometer : public eng::MonoBehaviour {
 public:
  std::vector<std::shared_ptr<eng::Sprite>> numberSprites;
  std::vector<eng::Ref<eng::GameObject>> integerPlaces;  // 4 places
  std::vector<eng::Ref<eng::GameObject>> floatPlaces;    // 3 places
  int maxIntegerDistance = 9999;
  int maxFloatDistance = 999;
  int integerDistance = 0;
  int floatDistance = 0;
  float speedScore = 0;
  int lastInt = 0;
  double distance = 0;  // km
  int multiplier = 1000;
  eng::Ref<eng::GameObject> car;
  eng::Ref<eng::GameObject> spawn;

  void UpdateIntegerDistance(int integerDistancePara);
  void UpdateFloatDistance(int floatDistancePara);
  void CalcDistance();
  void CalcSpeedScore();
  void DistanceCounter();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  eng::Coroutine FindCar();
};

class ScoreController : public eng::MonoBehaviour {
 public:
  std::vector<std::shared_ptr<eng::Sprite>> integerSprites;
  std::vector<eng::Ref<eng::GameObject>> integerPlaces;  // 5 places
  int maxIntegerDistance = 99999;

  void UpdateScore(int integerDistancePara);
  void Update() override;
};
