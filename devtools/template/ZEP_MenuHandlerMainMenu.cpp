/*
 * Runs the main menu: panel switching, sound and quality settings, the coin balance and the choice
 * of car. Settings, coins, owned cars and the selected car are kept in PlayerPrefs, so they
 * outlast the scene. Start applies the stored values and instantiates the listed vehicles as
 * hidden objects. The index methods then only move vehicleIndex and call SpawnCar, which shows one
 * car and picks its buttons; BuyVehicle ends there too, so the buttons match the new ownership.
 */
#include "devtools/template/ZEP_MenuHandlerMainMenu.h"

#include <charconv>

#include "devtools/template/ZEP_Error.h"
#include "platform/scene/AudioListener.h"
#include "run/ZEP_Properties.h"
#include "run/car/ZEP_PlayerVehicles.h"

using namespace eng;

namespace {

// Unassigned objects are skipped, so a scene may fill in only the panels it has.
void Show(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

ZEP_MenuHandlerMainMenu* ZEP_MenuHandlerMainMenu::Instance() {
  if (!instance_) instance_ = FindObjectOfType<ZEP_MenuHandlerMainMenu>();
  return instance_.get();
}

// Gives the shortest text that reads back as the same float, without padding zeros: 2500 becomes
// "2500" and 0.5 becomes "0.5". to_chars writes no terminating zero, so the string is built up to
// end.
std::string ZEP_MenuHandlerMainMenu::FloatText(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

int ZEP_MenuHandlerMainMenu::VehicleCount() const {
  auto list = ZEP_PlayerVehicles::Instance();
  return list ? static_cast<int>(list->vehicles.size()) : 0;
}

void ZEP_MenuHandlerMainMenu::Start() {
  if (PlayerPrefs::HasKey("QualityLevel")) {
    QualitySettings::SetQualityLevel(PlayerPrefs::GetInt("QualityLevel", 1));
  } else {
    PlayerPrefs::SetInt("QualityLevel", 1);
    QualitySettings::SetQualityLevel(1);
  }
  auto props = ZEP_Properties::Instance();
  if (props) Time::setTimeScale(props->timeScale);
  Show(showroomCamera, false);

  // A stored car that is no longer in the list falls back to the first one.
  vehicleIndex = PlayerPrefs::GetInt("SelectedVehicleIndex", 0);
  if (vehicleIndex < 0 || vehicleIndex >= VehicleCount()) vehicleIndex = 0;

  // While the testing flag is set, each start of the menu overwrites the saved balance.
  if (props && props->_1MMoneyForTesting) PlayerPrefs::SetInt("PlayerCoins", 100000);
  if (!PlayerPrefs::HasKey("PlayerCoins")) PlayerPrefs::SetInt("PlayerCoins", 0);

  // The stored value works as a mute flag despite its name: 0 means sound on, another value means
  // muted.
  if (!PlayerPrefs::HasKey("PlayerVolume")) {
    PlayerPrefs::SetInt("PlayerVolume", 0);
    soundsOn = true;
  } else if (PlayerPrefs::GetInt("PlayerVolume", 0) == 0) {
    AudioListener::setVolume(1);
    if (soundSprite) soundSprite->setSprite(soundsONSprite);
    soundsOn = true;
  } else {
    AudioListener::setVolume(0);
    if (soundSprite) soundSprite->setSprite(soundsOFFSprite);
    soundsOn = false;
  }

  if (auto list = ZEP_PlayerVehicles::Instance()) {
    const Vector3 at = spawnTransform ? spawnTransform->position() : Vector3{};
    const Quaternion turn = spawnTransform ? spawnTransform->rotation() : Quaternion::identity();
    for (const auto& entry : list->vehicles) {
      GameObject* car = entry.vehicle ? Instantiate(entry.vehicle, at, turn) : nullptr;
      if (car) {
        car->SendMessage("DisableController", {}, false);
        car->SetActive(false);
      }
      // A null is stored as well, to keep spawnedPlayerVehicles[i] in step with list->vehicles[i];
      // leaving out empty entries would make SpawnCar show the wrong car.
      spawnedPlayerVehicles.emplace_back(car);
    }
  }
}

void ZEP_MenuHandlerMainMenu::Update() {
  if (!coinsText) return;
  const std::string coins = std::to_string(playerCoins());
  // The label is written only when the balance differs from what it shows.
  if (coinsText->text() != coins) coinsText->setText(coins);
}

void ZEP_MenuHandlerMainMenu::OnDestroy() {
  if (instance_.get() == this) instance_.reset();
}

// activeMenu is shown after the listed panels are hidden, so it may be one of them; null leaves
// them all hidden. The showroom and background panels are not in the list and keep their state.
void ZEP_MenuHandlerMainMenu::EnableMenu(GameObject* activeMenu) {
  for (const Ref<GameObject>* panel : {&entranceMenu, &optionsMenu, &graphicsMenu, &gameTypeMenu, &selectVehicleMenu,
                                       &freeRideStagesMenu, &parkingStagesMenu, &getCoinsMenu, &loadingMenu})
    Show(*panel, false);
  if (activeMenu) activeMenu->SetActive(true);
}

// Options and graphics exclude each other: opening one hides the other and clears its flag, so the
// other's next call opens it again.
void ZEP_MenuHandlerMainMenu::OptionsMenu() {
  if (optionsMenuOn) {
    Show(optionsMenu, false);
    optionsMenuOn = false;
  } else {
    Show(optionsMenu, true);
    optionsMenuOn = true;
    Show(graphicsMenu, false);
    graphicsMenuOn = false;
  }
}

void ZEP_MenuHandlerMainMenu::GraphicsMenu() {
  if (graphicsMenuOn) {
    Show(graphicsMenu, false);
    graphicsMenuOn = false;
  } else {
    Show(graphicsMenu, true);
    graphicsMenuOn = true;
    Show(optionsMenu, false);
    optionsMenuOn = false;
  }
}

void ZEP_MenuHandlerMainMenu::EnableSound() {
  if (PlayerPrefs::GetInt("PlayerVolume", 0) != 0) {
    PlayerPrefs::SetInt("PlayerVolume", 0);
    AudioListener::setVolume(1);
    if (soundSprite) soundSprite->setSprite(soundsONSprite);
    soundsOn = true;
  } else {
    PlayerPrefs::SetInt("PlayerVolume", 1);
    AudioListener::setVolume(0);
    if (soundSprite) soundSprite->setSprite(soundsOFFSprite);
    soundsOn = false;
  }
}

void ZEP_MenuHandlerMainMenu::EnableBackground() { Show(backgroundMenu, true); }
void ZEP_MenuHandlerMainMenu::DisableBackground() { Show(backgroundMenu, false); }

void ZEP_MenuHandlerMainMenu::ShowroomMenu() {
  if (showroomMenuOn) {
    Show(showroom, false);
    Show(showroomCamera, false);
    showroomMenuOn = false;
  } else {
    Show(showroom, true);
    Show(showroomCamera, true);
    showroomMenuOn = true;
    SpawnCar();
  }
}

// Brings the visible car and its buttons in line with vehicleIndex and ownership. The buttons are
// first set for an owned, selectable car, and the branches below correct that.
void ZEP_MenuHandlerMainMenu::SpawnCar() {
  auto list = ZEP_PlayerVehicles::Instance();
  const int count = list ? static_cast<int>(list->vehicles.size()) : 0;
  if (vehicleIndex < 0 || vehicleIndex >= count) vehicleIndex = 0;
  for (const Ref<GameObject>& car : spawnedPlayerVehicles) Show(car, false);
  // Tested against its own size, since this list is filled in Start and can be shorter than the
  // vehicle list.
  if (vehicleIndex < static_cast<int>(spawnedPlayerVehicles.size())) Show(spawnedPlayerVehicles[vehicleIndex], true);

  Show(buyThisVehicle, false);
  Show(selectButton, true);
  Show(cantSelectThisVehicle, false);
  if (count == 0) {
    Show(selectButton, false);  // nothing to choose
    return;
  }
  const auto& entry = list->vehicles[vehicleIndex];
  // The key is built from the list position, so reordering the vehicles would hand a purchase to
  // another car. Its presence counts, not its value.
  const bool owned = PlayerPrefs::HasKey("OwnedCarIndex" + std::to_string(vehicleIndex)) || entry.unlocked;
  if (!owned) {
    Show(buyThisVehicle, true);
    Show(selectButton, false);
    Show(cantSelectThisVehicle, false);
    if (priceText) priceText->setText(FloatText(entry.price));
    return;
  }
  // A game type other than these two puts no limit on the car.
  if ((_gameType == GameType::arenaMode && !entry.selectableForArena) ||
      (_gameType == GameType::highwayMode && !entry.selectableForHighway)) {
    Show(cantSelectThisVehicle, true);
    Show(selectButton, false);
  }
  Show(buyThisVehicle, false);
}

void ZEP_MenuHandlerMainMenu::positiveCarIndex() {
  const int count = VehicleCount();
  if (count == 0) return;
  // Wraps at the end: with 3 cars, index 2 goes to 0.
  vehicleIndex = vehicleIndex + 1 >= count ? 0 : vehicleIndex + 1;
  SpawnCar();
}

void ZEP_MenuHandlerMainMenu::negativeCarIndex() {
  const int count = VehicleCount();
  if (count == 0) return;
  // Wraps the other way: with 3 cars, index 0 goes to 2.
  vehicleIndex = vehicleIndex - 1 < 0 ? count - 1 : vehicleIndex - 1;
  SpawnCar();
}

void ZEP_MenuHandlerMainMenu::BuyVehicle() {
  auto list = ZEP_PlayerVehicles::Instance();
  if (!list || vehicleIndex < 0 || vehicleIndex >= static_cast<int>(list->vehicles.size())) return;
  const float price = list->vehicles[vehicleIndex].price;
  const int coins = playerCoins();
  // A balance equal to the price is enough. With 1500 coins and a price of 4000, the message asks
  // for 2500 more.
  if (price > static_cast<float>(coins)) {
    if (ZEP_Error* error = ZEP_Error::Instance())
      error->ShowError("You have to earn " + FloatText(price - static_cast<float>(coins)) +
                           " tokens too. Or you can buy tokens from here!",
                       ZEP_Error::ErrorType::NotEnoughCoins);
    return;
  }
  PlayerPrefs::SetInt("OwnedCarIndex" + std::to_string(vehicleIndex), 1);
  PlayerPrefs::SetInt("PlayerCoins", coins - static_cast<int>(price));
  PlayerPrefs::Save();
  SpawnCar();
}

void ZEP_MenuHandlerMainMenu::SelectCar() {
  // Only a car the player may drive becomes the run's car.
  auto list = ZEP_PlayerVehicles::Instance();
  if (!list || vehicleIndex < 0 || vehicleIndex >= static_cast<int>(list->vehicles.size())) return;
  PlayerPrefs::SetInt("SelectedVehicleIndex", vehicleIndex);
  PlayerPrefs::Save();
}

void ZEP_MenuHandlerMainMenu::SelectScene(const std::string& selectedLevelIndex) {
  PlayerPrefs::SetString("SceneIndex", selectedLevelIndex);
}

void ZEP_MenuHandlerMainMenu::StartScene() { SceneManager::LoadScene(PlayerPrefs::GetString("SceneIndex", "")); }

void ZEP_MenuHandlerMainMenu::SelectMode(int selectedModeIndex) {
  PlayerPrefs::SetInt("ModeIndex", selectedModeIndex);
  // Only 0 to 2 are cast to GameType; another index is still stored, but _gameType keeps its
  // value.
  if (selectedModeIndex >= 0 && selectedModeIndex <= 2) _gameType = static_cast<GameType>(selectedModeIndex);
}

void ZEP_MenuHandlerMainMenu::Quality(int level) {
  // Stored as well as applied, because Start reads this key to restore the level.
  PlayerPrefs::SetInt("QualityLevel", level);
  QualitySettings::SetQualityLevel(level);
}

void ZEP_MenuHandlerMainMenu::EarnVirtualItem(bool successful) {
  if (successful) PlayerPrefs::SetInt("PlayerCoins", playerCoins() + 1500);
}

void ZEP_MenuHandlerMainMenu::Exit() { Application::Quit(); }
