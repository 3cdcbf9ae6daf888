/*
 * Feeds the HUD's coin score, kilometre rows and speed lamps. Distance passes through fields in
 * stages: DistanceCounter measures the straight line from spawn to car, CalcDistance splits it
 * into whole and fractional parts, and Update draws them. CalcSpeedScore watches the whole
 * kilometres and pays a bonus into the player's coins, which Update also draws. Update stores the
 * speed that SpriteChanger and Changer read to light the lamps. One instance is live at a time,
 * and Start and Update do nothing on any other.
 */
#include "run/hud/GUIController.h"

#include <climits>
#include <cmath>

#include "online/room/ServerHandler.h"
#include "platform/ui/canvas/Image.h"
#include "run/hud/DigitRow.h"
#include "run/car/ZEP_PlayerHandler.h"

using namespace eng;

namespace {

// True just when a room exists, so code on the online branch may use ServerHandler::instance
// without testing it again.
bool Online() { return ServerHandler::instance && ServerHandler::instance->multiplayer; }

void SetLamp(const Ref<Image>& lamp, bool on) {
  if (lamp) lamp->setEnabled(on);
}

}  // namespace

void GUIController::Awake() {
  // A duplicate leaves before registering its methods and without touching the live reference.
  if (instance && instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  RegisterMethod("CalcDistance", [this] { CalcDistance(); });
  RegisterMethod("CalcSpeedScore", [this] { CalcSpeedScore(); });
  RegisterMethod("DistanceCounter", [this] { DistanceCounter(); });
}

void GUIController::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void GUIController::Start() {
  if (instance.get() != this) return;
  StartCoroutine(FindCar());
  UpdateIntegerDistance(integerDistanceKilometer);
  UpdateFloatDistance(floatDistanceKilometer);
  InvokeRepeating("CalcDistance", 3, 0.1f);
  InvokeRepeating("CalcSpeedScore", 3, 1);
  InvokeRepeating("DistanceCounter", 3, 0.1f);
}

// The search waits a second, yet still comes before the repeating calls, which begin at 3 seconds
// and need the car when offline.
Coroutine GUIController::FindCar() {
  co_await WaitForSeconds{1};
  car = GameObject::FindWithTag("Player");
}

void GUIController::Update() {
  if (instance.get() != this) return;
  ZEP_PlayerHandler* ph = ZEP_PlayerHandler::Instance();
  if (!Online()) {
    if (ph) UpdateScore(hud::PointsForRow(ph->totalCoins));
    UpdateIntegerDistance(integerDistanceKilometer);
    UpdateFloatDistance(floatDistanceKilometer);
  } else {
    const ServerHandler& room = *ServerHandler::instance;
    // Until the player has spawned, or while alone in the room, the rows and the stored speed stay
    // frozen; bot mode is exempt.
    if (!room.botMode && (!room.spawned || room.players.size() == 1)) return;
    if (ph) UpdateScore(hud::PointsForRow(ph->totalCoins));
    UpdateIntegerDistance(integerDistanceKilometer);
    UpdateFloatDistance(floatDistanceKilometer);
  }
  if (ph) speedometerSpeed = ph->speed / speedMeterBallance;
}

void GUIController::UpdateScore(int integerDistancePara) {
  hud::DrawDigitRow(integerDistancePara, maxIntegerDistanceScore, 5, integerPlacesScore, integerSpritesScore);
}

void GUIController::UpdateIntegerDistance(int integerDistancePara) {
  hud::DrawDigitRow(integerDistancePara, maxIntegerDistanceKilometer, 4, integerPlacesKilometer,
                    numberSpritesKilometer);
}

void GUIController::UpdateFloatDistance(int floatDistancePara) {
  hud::DrawDigitRow(floatDistancePara, maxFloatDistanceKilometer, 3, floatPlacesKilometer, numberSpritesKilometer);
}

void GUIController::DistanceCounter() {
  GameObject* c = nullptr;
  if (!Online())
    c = car.get();
  else
    c = ServerHandler::instance->mycar.get();
  if (!c || !spawn) return;
  const Vector3 a = spawn->transform()->position();
  const Vector3 b = c->transform()->position();
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y,
               dz = static_cast<double>(b.z) - a.z;
  const double d = std::sqrt(dx * dx + dy * dy + dz * dz) / 1000.0;
  if (std::isfinite(d)) distanceDBL = d;  // a pose that is no number keeps the last distance
}

void GUIController::CalcDistance() {
  // The whole part must come first, as the fraction is what remains after it. With a multiplier of
  // 1000, 2.25 km gives 2 and 250.
  integerDistanceKilometer = hud::TruncToInt(distanceDBL);
  floatDistanceKilometer = hud::TruncToInt((distanceDBL - integerDistanceKilometer) * multiplier);
}

// Pays when the whole kilometres exceed the last paid figure, so driving back and forth earns
// nothing twice and a jump from 2 to 4 pays once. Without a player lastInt is left alone, and the
// bonus waits.
void GUIController::CalcSpeedScore() {
  if (integerDistanceKilometer <= lastInt) return;
  ZEP_PlayerHandler* ph = ZEP_PlayerHandler::Instance();
  if (!ph) return;
  lastInt = integerDistanceKilometer;
  speedScoreKilometer = ph->SpeedMultiplier() * 100;
  ph->totalCoins += speedScoreKilometer;
}

// Lights a single lamp for the current band of 20: a speed of 130 lights lamp 5, which covers 120
// up to 140. The last lamp takes everything above 340.
void GUIController::SpriteChanger() {
  const float s = speedometerSpeed;
  for (size_t k = 0; k < lamps.size() && k < 17; ++k) {
    const float lo = 20.0f * static_cast<float>(k + 1);
    SetLamp(lamps[k], k < 16 ? (lo <= s && s < lo + 20) : s > 340);
  }
}

// Builds a bar by moving one lamp per call. From counter 0, a speed of 70 gives a band of 3.5 and
// lights lamps 0 to 3 over four calls. The fourth raises counter to 4, and the second test, seeing
// the new value, takes it back to 3 with those lamps still lit.
void GUIController::Changer() {
  const float band = speedometerSpeed / 20;
  // Yields an empty reference outside the row, which SetLamp ignores; counter can reach 17, one
  // past the last lamp.
  auto lamp = [this](int i) -> Ref<Image> {
    return i >= 0 && i < 17 && i < static_cast<int>(lamps.size()) ? lamps[static_cast<size_t>(i)] : Ref<Image>{};
  };
  if (counter <= 16 && band > static_cast<float>(counter)) {
    SetLamp(lamp(counter), true);
    ++counter;
  }
  if (band < static_cast<float>(counter)) {
    SetLamp(lamp(counter), false);
    --counter;
  }
}
