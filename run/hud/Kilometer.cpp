/*
 * Measures the straight-line distance from the start marker to the car and draws it as digit rows;
 * a second component draws the car's points. Repeating timers pass the value along:
 * DistanceCounter writes distance, CalcDistance splits it into kilometres and metres, and
 * CalcSpeedScore pays from the kilometre part. Update only redraws the split values.
 */
#include "run/hud/Kilometer.h"

#include <climits>
#include <cmath>

#include "run/hud/DigitRow.h"
#include "run/car/ZEP_PlayerHandler.h"

using namespace eng;

void Kilometer::Awake() {
  // These names must match the strings Start passes to InvokeRepeating.
  RegisterMethod("CalcDistance", [this] { CalcDistance(); });
  RegisterMethod("CalcSpeedScore", [this] { CalcSpeedScore(); });
  RegisterMethod("DistanceCounter", [this] { DistanceCounter(); });
}

void Kilometer::Start() {
  StartCoroutine(FindCar());
  UpdateIntegerDistance(integerDistance);
  UpdateFloatDistance(floatDistance);
  InvokeRepeating("CalcDistance", 3, 0.1f);
  InvokeRepeating("CalcSpeedScore", 3, 1);
  InvokeRepeating("DistanceCounter", 3, 0.1f);
}

Coroutine Kilometer::FindCar() {
  co_await WaitForSeconds{1};
  car = GameObject::FindWithTag("Player");
}

void Kilometer::Update() {
  UpdateIntegerDistance(integerDistance);
  UpdateFloatDistance(floatDistance);
}

void Kilometer::UpdateIntegerDistance(int integerDistancePara) {
  hud::DrawDigitRow(integerDistancePara, maxIntegerDistance, 4, integerPlaces, numberSprites);
}

void Kilometer::UpdateFloatDistance(int floatDistancePara) {
  hud::DrawDigitRow(floatDistancePara, maxFloatDistance, 3, floatPlaces, numberSprites);
}

void Kilometer::DistanceCounter() {
  if (!car || !spawn) return;
  const Vector3 a = spawn->transform()->position();
  const Vector3 b = car->transform()->position();
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y,
               dz = static_cast<double>(b.z) - a.z;
  const double d = std::sqrt(dx * dx + dy * dy + dz * dz) / 1000.0;
  // A NaN or infinite result leaves the last distance in place.
  if (std::isfinite(d)) distance = d;
}

void Kilometer::CalcDistance() {
  integerDistance = hud::TruncToInt(distance);
  // A distance of 2.75 gives 2 kilometres and 0.75 × 1000 = 750 metres.
  floatDistance = hud::TruncToInt((distance - integerDistance) * multiplier);
}

void Kilometer::CalcSpeedScore() {
  // lastInt only rises, so crossing the same mark twice pays once, and a jump from 1 to 4 pays a
  // single bonus.
  if (integerDistance <= lastInt) return;
  ZEP_PlayerHandler* ph = ZEP_PlayerHandler::Instance();
  // Leaving before lastInt changes lets a later tick pay the bonus once the car exists.
  if (!ph) return;
  lastInt = integerDistance;
  speedScore = ph->SpeedMultiplier() * 100;
  ph->totalCoins += speedScore;
}

void ScoreController::UpdateScore(int integerDistancePara) {
  hud::DrawDigitRow(integerDistancePara, maxIntegerDistance, 5, integerPlaces, integerSprites);
}

void ScoreController::Update() {
  if (ZEP_PlayerHandler* ph = ZEP_PlayerHandler::Instance()) UpdateScore(hud::PointsForRow(ph->totalCoins));
}
