#pragma once
// The car-game template's main menu: the vehicle showroom with coin purchases, options,
// graphics and mode panels. It is the only writer of "SelectedVehicleIndex", the car the
// run spawns, of the coin balance and of the owned cars. Every operation but the start-up is
// bound to a UI button.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/Text.h"

class ZEP_MenuHandlerMainMenu : public eng::MonoBehaviour {
 public:
  enum class GameType { freeRoamMode = 0, highwayMode = 1, arenaMode = 2 };

  // The scene's menu, found on first use.
  static ZEP_MenuHandlerMainMenu* Instance();

  GameType _gameType = GameType::highwayMode;
  eng::Ref<eng::Text> coinsText, priceText;
  eng::Ref<eng::GameObject> backgroundMenu, entranceMenu, optionsMenu, graphicsMenu, gameTypeMenu, selectVehicleMenu,
      showroom, freeRideStagesMenu, parkingStagesMenu, getCoinsMenu, loadingMenu;
  eng::Ref<eng::GameObject> selectButton, cantSelectThisVehicle, buyThisVehicle;
  bool optionsMenuOn = false, graphicsMenuOn = false, showroomMenuOn = false, soundsOn = true;
  eng::Ref<eng::Image> soundSprite;
  std::shared_ptr<eng::Sprite> soundsONSprite, soundsOFFSprite;
  eng::Ref<eng::GameObject> showroomCamera;
  eng::Ref<eng::Transform> spawnTransform;  // where the showroom cars stand
  int vehicleIndex = 0;                     // the car shown
  std::vector<eng::Ref<eng::GameObject>> spawnedPlayerVehicles;

  static int playerCoins() { return eng::PlayerPrefs::GetInt("PlayerCoins", 0); }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void EnableMenu(eng::GameObject* activeMenu);
  void OptionsMenu();
  void GraphicsMenu();
  void EnableSound();
  void EnableBackground();
  void DisableBackground();
  void ShowroomMenu();
  void SpawnCar();
  void positiveCarIndex();
  void negativeCarIndex();
  void BuyVehicle();
  void SelectCar();
  void SelectScene(const std::string& selectedLevelIndex);
  void StartScene();
  void SelectMode(int selectedModeIndex);
  void LowGraphics() { Quality(0); }
  void MedGraphics() { Quality(1); }
  void HighGraphics() { Quality(2); }
  void EarnVirtualItem(bool successful);
  void Exit();

  // A float in its shortest decimal form ("1500", "999.5").
  static std::string FloatText(float v);

 private:
  void Quality(int level);
  int VehicleCount() const;
  static inline eng::Ref<ZEP_MenuHandlerMainMenu> instance_;
};
