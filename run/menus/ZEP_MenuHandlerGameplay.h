#pragma once
// The in-run menu's actions (options, pause, restart, leave, car reset) and the switch from
// the gameplay HUD to the game-over view when the car dies.
#include <array>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/ui/canvas/Slider.h"

class ZEP_PlayerHandler;

class ZEP_MenuHandlerGameplay : public eng::MonoBehaviour {
 public:
  // Set when a restart finds no play charge left; cleared by the charge controller when a run starts.
  static inline bool dontStop = false;

  // The scene's handler (found again once the cached one is destroyed); never makes one.
  static ZEP_MenuHandlerGameplay* Instance() {
    if (!cached_)
      if (auto* e = eng::Engine::currentOrNull()) cached_ = e->FindObjectOfType<ZEP_MenuHandlerGameplay>();
    return cached_.get();
  }

  // ---- scene values ----
  eng::Ref<eng::Slider> nosBar;
  eng::Ref<eng::GameObject> gameplayCanvas, gameoverCanvas;
  // Health lamps and cracked-glass overlays per health step, driven by the car.
  std::array<eng::Ref<eng::GameObject>, 6> DamageLamps;
  std::array<eng::Ref<eng::GameObject>, 4> DamageGlassSpeed, DamageGlassOranium, DamageGlassBoost;
  std::vector<eng::Ref<eng::GameObject>> BoostLevelObjects, boosterReady, boostOff;
  eng::Ref<eng::GameObject> optionsMenu;
  bool optionsMenuOn = false;
  eng::Ref<eng::GameObject> tiltInfo;
  eng::Ref<eng::GameObject> gameoverPanel;
  eng::Ref<eng::GameObject> endOfChargeMenu;
  bool displayedGOView = false;
  eng::Ref<eng::GameObject> chargerDialog;

  // ---- engine callbacks ----
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // ---- actions ----
  // Opens (pausing a solo run) or closes (resuming at the run's time scale) the options menu.
  void OptionsMenu();
  // Hides the options menu, then shows `activeMenu` when given.
  void EnableMenu(eng::GameObject* activeMenu);
  // Reloads the scene while a play charge is left; otherwise shows the recharge dialog.
  void RestartScene();
  // Leaves for the main menu; an online race ends as a loss.
  void MainMenu();
  // Puts the scene's car back on the road at rest.
  void ResetCar();
  bool CheckIfCanPlay();
  void CloseChargePanel();
  // Boost gauge, 0..100.
  void setNOSLevel(float value);

  ZEP_PlayerHandler* player() const { return player_.get(); }

 private:
  void OnSpawned(ZEP_PlayerHandler* p);
  void OnDied();
  eng::Coroutine HideAfterPhysicsStep(eng::Ref<eng::GameObject> go);

  static inline eng::Ref<ZEP_MenuHandlerGameplay> cached_;
  eng::Ref<ZEP_PlayerHandler> player_;
  int spawnedId_ = -1, diedId_ = -1;
};
