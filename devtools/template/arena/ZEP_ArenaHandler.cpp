/*
 * Runs an arena round from spawning to the win. Awake shows the intro view, then Start spawns the
 * AI cars with their control off and begins the count-down. The count-down's end and the skip
 * button both lead to StartRace, which gives the cars control and swaps the cameras. Each AI car's
 * dead-zone callback raises diedAICars, and Update compares that with the size of allAiCars to
 * begin the win sequence.
 */
#include "devtools/template/arena/ZEP_ArenaHandler.h"

#include <algorithm>
#include <string>

#include "platform/engine/Route.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Animator.h"
#include "run/car/ZEP_VehicleCamera.h"

using namespace eng;

namespace {

// A missing object is passed over, so a scene may leave these references unset.
void Show(GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

void Show(Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

void Flag(GameObject* go, const char* name) {
  if (!go) return;
  if (auto* animator = go->GetComponent<Animator>()) animator->SetBool(name, true);
}

void Kinematic(GameObject* car, bool on) {
  if (!car) return;
  if (auto* rb = car->GetComponent<Rigidbody>()) rb->setIsKinematic(on);
}

}  // namespace

ZEP_ArenaHandler* ZEP_ArenaHandler::Instance() {
  if (!instance_ && Engine::currentOrNull()) instance_ = FindObjectOfType<ZEP_ArenaHandler>();
  return instance_.get();
}

void ZEP_ArenaHandler::OnDestroy() {
  // Only the stored controller clears the reference; destroying another one leaves it in place.
  if (instance_.get() == this) instance_.reset();
}

void ZEP_ArenaHandler::Awake() {
  // The intro camera shows the arena until the race starts.
  vehicleCamera = ZEP_VehicleCamera::Instance();
  Show(vehicleCamera.get(), false);
  Show(introCamera.get(), true);
}

void ZEP_ArenaHandler::Start() {
  SpawnAI();
  StartCoroutine(CountDown());
}

void ZEP_ArenaHandler::ReShuffle(std::vector<Ref<Transform>>& places) {
  const int n = static_cast<int>(places.size());
  // Each slot swaps with itself or a later one, so a place already dealt is not moved again.
  for (int i = 0; i < n; ++i) std::swap(places[static_cast<size_t>(i)], places[static_cast<size_t>(Random::Range(i, n))]);
}

void ZEP_ArenaHandler::SpawnAI() {
  ReShuffle(aiSpawnPositions);
  // A car without a place of its own would stand inside another: it is left out, and the
  // win counts the cars that are in the arena.
  if (aiCars.size() > aiSpawnPositions.size())
    Debug::LogWarning("ZEP_ArenaHandler: " + std::to_string(aiCars.size()) + " AI cars but " +
                      std::to_string(aiSpawnPositions.size()) + " spawn positions; the cars past them are left out");
  // The callbacks hold this reference and test it, so a car that falls after the handler is gone
  // changes nothing.
  Ref<ZEP_ArenaHandler> self(this);
  for (size_t i = 0; i < aiCars.size() && i < aiSpawnPositions.size(); ++i) {
    Transform* place = aiSpawnPositions[i].get();
    if (!aiCars[i] || !place) {
      Debug::LogWarning("ZEP_ArenaHandler: AI car " + std::to_string(i) + " has no template or no spawn position");
      continue;
    }
    GameObject* car = Instantiate(aiCars[i], place->position(), place->rotation());
    auto* ai = car ? car->GetComponent<AICarController>() : nullptr;
    if (!ai) {
      Debug::LogWarning("ZEP_ArenaHandler: AI car " + std::to_string(i) + " carries no AI car controller");
      if (car) Destroy(car);
      continue;
    }
    ai->canControl = false;
    // The index is the list's size before the push below, so it matches the car's slot even when
    // an earlier template was skipped: if the first of three is skipped, the second gets index 0
    // and is logged as car 1.
    ai->onDeadZone = [self, index = static_cast<int>(allAiCars.size())](AICarController&) {
      if (!self) return;
      ++self->diedAICars;
      Route::Event("arena: AI car " + std::to_string(index + 1) + " out (" + std::to_string(self->diedAICars) + " of " +
                   std::to_string(self->allAiCars.size()) + ")");
    };
    allAiCars.push_back(ai);
  }
}

Coroutine ZEP_ArenaHandler::CountDown() {
  co_await EndOfFrame{};
  Show(gameplayCanvas.get(), false);
  Route::Event("arena: count-down " + std::to_string(countDownTimer) + " s, " + std::to_string(allAiCars.size()) +
               " AI cars");
  co_await WaitForSeconds{static_cast<float>(countDownTimer)};
  StartRace(false);
}

void ZEP_ArenaHandler::SkipIntro() { StartRace(true); }

// Can run twice in a round, after a skip and again at the count-down's end, so it sets each state
// outright instead of toggling it.
void ZEP_ArenaHandler::StartRace(bool skipped) {
  ++racesStarted_;
  Show(introCamera.get(), false);
  Show(vehicleCamera.get(), true);
  for (auto& ai : allAiCars)
    if (ai) ai->canControl = true;
  if (playerVehicle) playerVehicle->SendMessage("EnableController", {}, false);
  else Debug::LogWarning("ZEP_ArenaHandler: the race starts without a player car");
  if (vehicleCamera) {
    if (skipped) vehicleCamera->setEnabled(true);
    else Show(vehicleCamera.get(), true);
    vehicleCamera->SetPlayerCar(playerVehicle.get());
  }
  Show(introCamera.get(), false);
  Show(gameplayCanvas.get(), true);
  Show(skipUIButton.get(), false);
  Route::Event(skipped ? "arena: race started (intro skipped)" : "arena: race started");
}

void ZEP_ArenaHandler::Update() {
  if (gameOver) return;
  // With no AI cars the test is 0 >= 0, so the win begins at the first Update.
  if (diedAICars >= static_cast<int>(allAiCars.size())) {
    // Set before the coroutine starts, so later frames return early and the win is not begun
    // again.
    gameOver = true;
    StartCoroutine(GameWin());
  }
}

Coroutine ZEP_ArenaHandler::GameWin() {
  ++winsRun_;
  Route::Event("arena: win");
  // While kinematic, the car is not moved by forces or collisions, so it holds its place until the
  // win view ends.
  Kinematic(playerVehicle.get(), true);
  Flag(platform.get(), "PlatformEngaged");
  Show(vehicleCamera.get(), false);
  Show(introCamera.get(), true);
  if (introCamera) Flag(introCamera->gameObject(), "Win");
  co_await WaitForSeconds{3.5f};
  Kinematic(playerVehicle.get(), false);
  Show(introCamera.get(), false);
  Show(vehicleCamera.get(), true);
  setEnabled(false);
}
