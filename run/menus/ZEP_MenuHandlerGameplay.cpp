/*
 * Carries out the in-run menu's actions and swaps the HUD for the game-over view when the player
 * dies. While enabled it listens to the gameplay handler's spawn and death events. OptionsMenu is
 * the central toggle: opening it freezes a solo run, and closing it restores time, background
 * motion and sound and resets InGamePauseMenuManager. Restarting and playing on depend on the
 * number of play charges left, while leaving for the main menu does not.
 */
#include "run/menus/ZEP_MenuHandlerGameplay.h"

#include <algorithm>

#include "online/room/ServerHandler.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/AudioListener.h"
#include "run/menus/InGamePauseMenuManager.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/car/QVD_CarControllerV3.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "run/ZEP_Properties.h"
#include "run/effects/skyParalax.h"
#include "shell/PrefsManager.h"

using namespace eng;

namespace {

constexpr int kMainMenuScene = 1;

bool Online() { return ServerHandler::instance && ServerHandler::instance->multiplayer; }

void Show(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

float RunTimeScale() {
  auto props = ZEP_Properties::Instance();
  // Without a properties object the run goes at normal speed.
  return props ? props->timeScale : 1.0f;
}

}  // namespace

void ZEP_MenuHandlerGameplay::Awake() {
  if (!cached_) cached_ = this;
}

void ZEP_MenuHandlerGameplay::Start() { AudioListener::setPause(false); }

void ZEP_MenuHandlerGameplay::OnEnable() {
  // A negative id means not subscribed, so enabling twice does not add a second handler.
  if (spawnedId_ < 0)
    spawnedId_ = ZEP_GameplayHandler::OnPlayerSpawned.Add([this](ZEP_PlayerHandler* p) { OnSpawned(p); });
  if (diedId_ < 0) diedId_ = ZEP_GameplayHandler::OnPlayerDied.Add([this] { OnDied(); });
  StopAllCoroutines();
}

void ZEP_MenuHandlerGameplay::OnDisable() {
  // The handlers capture `this`, so they must go before the object does. Resetting the ids lets
  // the next OnEnable subscribe again.
  if (spawnedId_ >= 0) ZEP_GameplayHandler::OnPlayerSpawned.Remove(spawnedId_);
  if (diedId_ >= 0) ZEP_GameplayHandler::OnPlayerDied.Remove(diedId_);
  spawnedId_ = diedId_ = -1;
}

void ZEP_MenuHandlerGameplay::OnSpawned(ZEP_PlayerHandler* p) { player_ = p; }

void ZEP_MenuHandlerGameplay::OnDied() {
  Show(gameplayCanvas, false);
  // An online death only hides the HUD here. displayedGOView keeps a second death from opening the
  // view again.
  if (!Online() && !displayedGOView) {
    Show(gameoverCanvas, true);
    displayedGOView = true;
  }
}

void ZEP_MenuHandlerGameplay::OptionsMenu() {
  Engine& engine = Engine::current();
  if (!optionsMenuOn) {
    EnableMenu(optionsMenu.get());
    // An online race goes on behind the menu, so time, background and sound are left running.
    if (!Online()) {
      engine.setTimeScale(0);
      skyParalax::mountainSpeedFactor = 0;
      AudioListener::setVolume(0);
    }
    optionsMenuOn = true;
    return;
  }
  EnableMenu(nullptr);
  // Returns to the run's own time scale, which need not be 1.
  engine.setTimeScale(RunTimeScale());
  skyParalax::mountainSpeedFactor = 0.3f;
  optionsMenuOn = false;
  if (InGamePauseMenuManager* pause = InGamePauseMenuManager::instance.get()) {
    // This also sets the pause state back to nothig, so the next back key opens the pause again.
    pause->EnableHud();
    for (auto* page : {&pause->pauseMenu, &pause->optionsMenu, &pause->qualityPanel, &pause->controlsPanel,
                       &pause->musicPanel, &pause->soundsPanel})
      Show(*page, false);
  }
  // Both switches drive the one listener volume: the music switch, applied last, decides.
  const int effects = PlayerPrefs::GetInt("EffectsVolume", 1);
  if (effects == 1) AudioListener::setVolume(1);
  else if (effects == 0) AudioListener::setVolume(0);
  const int music = PlayerPrefs::GetInt("MusicsVolume", 1);
  if (music == 1) AudioListener::setVolume(1);
  else if (music == 0) AudioListener::setVolume(0);
}

void ZEP_MenuHandlerGameplay::EnableMenu(GameObject* activeMenu) {
  Show(optionsMenu, false);
  if (activeMenu) activeMenu->SetActive(true);
}

// `go` is taken by value because the coroutine resumes after the caller's argument may be gone.
Coroutine ZEP_MenuHandlerGameplay::HideAfterPhysicsStep(Ref<GameObject> go) {
  co_await WaitForFixedUpdate{};
  Show(go, false);
}

void ZEP_MenuHandlerGameplay::RestartScene() {
  Engine& engine = Engine::current();
  const int left = PrefsManager::leftgames();
  if (left == 0) {
    engine.setTimeScale(1);
    dontStop = true;
  }
  // With no charge left the scene is not reloaded: the open panel is cleared away and the recharge
  // dialog takes its place. Only a count of exactly 0 sets dontStop.
  if (left <= 0) {
    if (gameoverPanel && gameoverPanel->activeInHierarchy()) {
      gameoverPanel->SetActive(false);
      // The second hide, after the physics step, also catches a panel that was shown again in
      // between.
      StartCoroutine(HideAfterPhysicsStep(gameoverPanel));
    } else {
      if (auto* run = ZEP_GameplayHandler::Instance()) run->DisableGuages();
      if (GameObject* pauseMenu = GameObject::Find("PauseMenu")) pauseMenu->SetActive(false);
    }
    Debug::Log("AD");
    // The restart may come from a paused run, where the time scale is 0.
    engine.setTimeScale(1);
    Show(chargerDialog, true);
    return;
  }
  engine.LoadScene(engine.activeScene().buildIndex);
}

void ZEP_MenuHandlerGameplay::MainMenu() {
  // The realtime service has no client session of its own here: leaving the scene ends the room's use.
  if (Online())
    if (auto* run = ZEP_GameplayHandler::Instance()) run->gameoverByMenu(ZEP_GameplayHandler::GameOverState::GameOver);
  Engine& engine = Engine::current();
  engine.LoadScene(kMainMenuScene);
  // Undoes the pause, since this can be pressed with time stopped.
  engine.setTimeScale(1);
}

void ZEP_MenuHandlerGameplay::ResetCar() {
  auto* car = Engine::current().FindObjectOfType<ZEP_PlayerHandler>();
  if (!car) {
    Debug::LogWarning("ResetCar: no player car in the scene");
    return;
  }
  Transform* t = car->transform();
  t->setPosition({0, -5, 7});
  auto* run = ZEP_GameplayHandler::Instance();
  // Without a spawn point the car keeps its present rotation.
  if (run && run->spawnPoint) t->setRotation(run->spawnPoint->rotation());
  if (auto* body = car->GetComponent<Rigidbody>()) {
    // Otherwise the body would carry its old motion on from the new place.
    body->setVelocity({0, 0, 0});
    body->setAngularVelocity({0, 0, 0});
  }
  if (auto* controller = car->GetComponent<QVD_CarControllerV3>()) controller->MarkPlaced();
}

bool ZEP_MenuHandlerGameplay::CheckIfCanPlay() {
  // Without a charge the end-of-charge menu replaces the game-over panel and the options menu;
  // CloseChargePanel brings back only the options menu.
  if (PrefsManager::leftgames() > 0) return true;
  Show(gameoverPanel, false);
  Show(optionsMenu, false);
  Show(endOfChargeMenu, true);
  return false;
}

void ZEP_MenuHandlerGameplay::CloseChargePanel() {
  Show(endOfChargeMenu, false);
  Show(optionsMenu, true);
}

void ZEP_MenuHandlerGameplay::setNOSLevel(float value) {
  if (nosBar) nosBar->setValue(value / 100.0f);
  // At 50 the limit is 9.5, so objects 0 to 9 show; at 0 object 0 still shows, and object 19 needs
  // the full 100.
  for (size_t i = 0; i < BoostLevelObjects.size(); ++i)
    Show(BoostLevelObjects[i], value * 19.0f / 100.0f >= static_cast<float>(i));
  // The ready and off groups are opposites that swap at 100.
  const bool full = value >= 100;
  for (auto& go : boosterReady) Show(go, full);
  for (auto& go : boostOff) Show(go, !full);
}
