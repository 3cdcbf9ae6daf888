// The template menu's showroom, driven through its buttons in the developer scene "showroom",
// and the solo run that spawns the car chosen there.
#include <gtest/gtest.h>

#include "devtools/template/ShowroomScene.h"
#include "devtools/template/ZEP_Error.h"
#include "devtools/template/ZEP_GraphicsButton.h"
#include "devtools/template/ZEP_MenuHandlerMainMenu.h"
#include "platform/scene/AudioListener.h"
#include "platform/ui/canvas/Button.h"
#include "run/GameplaySceneFixture.h"

using namespace eng;
using Menu = ZEP_MenuHandlerMainMenu;

namespace {

// Drives the menu through its buttons and checks the result in three places: the menu's fields,
// the objects shown and the stored PlayerPrefs. A test first builds its vehicle list with Cars,
// stores coins or a selection if it needs them, and then calls Open, since the menu reads them
// from there. The gameplay scene learns of the chosen car only through the stored selection, so
// two tests go on into that scene and look for the car's marker child.
class Showroom : public testsupport::GameplaySceneTest {
 public:
  // A vehicle list of copies of the gameplay car, each template carrying a child "Marker
  // CarN", priced in order; the first is the player's from the start.
  void Cars(std::vector<float> prices) {
    auto sedan = engine().FindPrefab("Sedan");
    ASSERT_TRUE(sedan);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < prices.size(); ++i) {
      // The first name is the already registered Sedan prefab; the others, "Car1" onwards, are
      // registered here.
      names.push_back(i == 0 ? "Sedan" : "Car" + std::to_string(i));
      if (i > 0)
        engine().RegisterPrefab(names.back(), [sedan, marker = "Marker " + names.back()](GameObject& g) {
          // The copy runs the sedan's own build function, which the captured pointer keeps
          // available for later spawns.
          sedan->build(g);
          GameObject::Create(marker)->transform()->SetParent(g.transform(), false);
        });
    }
    scenes::RegisterGameplaySettings(engine(), names);
    // The list is cached, so the next call would otherwise return the one from an earlier setup.
    // Prices are written only after the new list exists.
    ZEP_PlayerVehicles::ForgetCached();
    auto list = ZEP_PlayerVehicles::Instance();
    for (std::size_t i = 0; i < prices.size(); ++i) list->vehicles[i].price = prices[i];
  }
  void Open() {
    ASSERT_TRUE(engine().LoadSceneNow(scenes::kShowroomSceneIndex));
    Frames(1);
    ASSERT_NE(nullptr, Menu::Instance());
  }
  static void Press(const char* name) {
    GameObject* go = GameObject::Find(name);
    ASSERT_NE(nullptr, go) << name;
    go->GetComponent<Button>()->onClick.Invoke();
  }
  static bool Shown(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go && go->activeInHierarchy();
  }
  Menu& menu() { return *Menu::Instance(); }
  // The showroom car on show.
  int CarOnShow() {
    // Stays -1 when no car is active, which also lets the check below notice a second active one.
    int shown = -1;
    for (std::size_t i = 0; i < menu().spawnedPlayerVehicles.size(); ++i)
      if (menu().spawnedPlayerVehicles[i] && menu().spawnedPlayerVehicles[i]->activeSelf()) {
        EXPECT_EQ(-1, shown) << "two cars on show";
        shown = static_cast<int>(i);
      }
    return shown;
  }
};

TEST_F(Showroom, ACarBoughtAndSelectedIsTheCarTheNextSoloRunSpawns) {
  Cars({0, 1500});
  PlayerPrefs::SetInt("PlayerCoins", 1500);
  Open();
  Press("Showroom");
  EXPECT_TRUE(Shown("Showroom Camera"));
  EXPECT_EQ(0, CarOnShow());
  EXPECT_TRUE(Shown("Select"));
  Press("Next");
  EXPECT_EQ(1, CarOnShow());
  EXPECT_TRUE(Shown("Buy"));
  EXPECT_FALSE(Shown("Select"));
  EXPECT_EQ("1500", menu().priceText->text());
  Press("Buy");
  EXPECT_EQ(0, PlayerPrefs::GetInt("PlayerCoins", -1));
  // Ownership is stored per car, with the list index at the end of the key.
  EXPECT_EQ(1, PlayerPrefs::GetInt("OwnedCarIndex1", 0));
  EXPECT_TRUE(Shown("Select"));
  // Buying does not select; the selection is stored only when Select is pressed.
  EXPECT_FALSE(PlayerPrefs::HasKey("SelectedVehicleIndex"));
  Press("Select");
  EXPECT_EQ(1, PlayerPrefs::GetInt("SelectedVehicleIndex", -1));
  // The coin text follows the stored coins with the next frame: 1500 - 1500 = 0.
  Frames(1);
  EXPECT_EQ("0", menu().coinsText->text());

  LoadGameplay();
  Frames(2);
  ASSERT_NE(nullptr, lastSpawned);
  EXPECT_NE(nullptr, lastSpawned->transform()->Find("Marker Car1"));
}

TEST_F(Showroom, APurchaseWithoutEnoughCoinsShowsWhatIsMissingAndChangesNothing) {
  // A price equal to the coins is enough. Coins are stored whole, so 1000 - 999.5 = 0.5 is kept as
  // 1, while the popup shows the gap with its fraction: 1000.5 - 1000 = 0.5.
  const struct {
    int coins;
    float price;
    const char* popup;  // null: bought
    int left;
  } cases[] = {{1000, 1500, "You have to earn 500 tokens too. Or you can buy tokens from here!", 1000},
               {1500, 1500, nullptr, 0},
               {1000, 999.5f, nullptr, 1},
               {1000, 1000.5f, "You have to earn 0.5 tokens too. Or you can buy tokens from here!", 1000}};
  for (const auto& c : cases) {
    // Clears coins and ownership from the case before; a car already bought would offer no Buy
    // button.
    PlayerPrefs::DeleteAll();
    Cars({0, c.price});
    PlayerPrefs::SetInt("PlayerCoins", c.coins);
    Open();
    Press("Showroom");
    Press("Next");
    Press("Buy");
    EXPECT_EQ(c.left, PlayerPrefs::GetInt("PlayerCoins", -1)) << c.price;
    // The key must be absent after a refused purchase, not merely zero.
    EXPECT_EQ(c.popup == nullptr, PlayerPrefs::HasKey("OwnedCarIndex1")) << c.price;
    EXPECT_EQ(c.popup != nullptr, Shown("ErrorPopup")) << c.price;
    if (c.popup) EXPECT_EQ(c.popup, ZEP_Error::Instance()->infoText->text());
  }
  // The popup closes three seconds after its Close button.
  Cars({0, 5000});
  // The last case above bought nothing, so car 1 is still for sale here.
  PlayerPrefs::SetInt("PlayerCoins", 0);
  Open();
  Press("Showroom");
  Press("Next");
  Press("Buy");
  Press("Close");
  // Looks at 2.5 s and again at 3.5 s, on either side of the three seconds.
  Frames(FramesFor(2.5f));
  EXPECT_TRUE(Shown("ErrorPopup"));
  Frames(FramesFor(1));
  EXPECT_FALSE(Shown("ErrorPopup"));
}

TEST_F(Showroom, TheCarSwitchesWrapAroundTheList) {
  Cars({0, 10, 20, 30, 40});
  Open();
  Press("Showroom");
  // From index 0, one step back lands on 4, the last of five cars, and one step forward returns to
  // 0.
  Press("Previous");
  EXPECT_EQ(4, menu().vehicleIndex);
  EXPECT_EQ(4, CarOnShow());
  Press("Next");
  EXPECT_EQ(0, CarOnShow());
}

TEST_F(Showroom, AnOwnedCarNotMadeForTheModeCannotBeSelected) {
  Cars({0, 0});
  Open();
  Press("Showroom");
  // Changed after the menu has opened, so each case calls SpawnCar to have the buttons worked out
  // again.
  ZEP_PlayerVehicles::Instance()->vehicles[0].selectableForHighway = false;
  ZEP_PlayerVehicles::Instance()->vehicles[0].selectableForArena = false;
  const struct {
    int mode;
    bool selectable;
  } cases[] = {{1, false}, {2, false}, {0, true}};
  // With both flags off, modes 1 and 2 refuse the car while mode 0 depends on neither.
  for (const auto& c : cases) {
    menu().SelectMode(c.mode);
    menu().SpawnCar();
    EXPECT_EQ(c.selectable, Shown("Select")) << c.mode;
    EXPECT_EQ(!c.selectable, Shown("Cannot Select")) << c.mode;
    EXPECT_FALSE(Shown("Buy"));
  }
  // A number outside the tested modes is stored as given, but the game type becomes free roam.
  menu().SelectMode(5);
  EXPECT_EQ(5, PlayerPrefs::GetInt("ModeIndex", -1));
  EXPECT_EQ(Menu::GameType::freeRoamMode, menu()._gameType);
}

TEST_F(Showroom, AStoredCarOutsideTheListShowsTheFirstCar) {
  Cars({0, 10});
  // One index past the end and one below zero; the menu is reopened for each, because opening is
  // what reads the stored value.
  for (int stored : {7, -3}) {
    PlayerPrefs::SetInt("SelectedVehicleIndex", stored);
    Open();
    EXPECT_EQ(0, menu().vehicleIndex) << stored;
    Press("Showroom");
    EXPECT_EQ(0, CarOnShow());
    Press("Select");
    // Selecting replaces the unusable stored index with the one really shown.
    EXPECT_EQ(0, PlayerPrefs::GetInt("SelectedVehicleIndex", -1));
  }
}

TEST_F(Showroom, TheFirstStartStoresTheDefaultsAndTheButtonsFollowTheirSettings) {
  Cars({0});
  Open();
  // The fallback of -1 tells a stored default from a missing key, which matters most where the
  // default itself is 0.
  EXPECT_EQ(1, PlayerPrefs::GetInt("QualityLevel", -1));
  EXPECT_EQ(0, PlayerPrefs::GetInt("PlayerCoins", -1));
  EXPECT_EQ(0, PlayerPrefs::GetInt("PlayerVolume", -1));
  EXPECT_TRUE(menu().soundsOn);

  // A button looks switched on when its drawn sprite is its onSprite. The look changes with a
  // frame, not with the press, hence the Frames calls before the checks.
  auto onLook = [](const char* name) {
    auto* b = GameObject::Find(name)->GetComponent<ZEP_GraphicsButton>();
    return b->sprite->sprite() == b->onSprite;
  };
  Frames(1);
  EXPECT_TRUE(onLook("Medium"));
  EXPECT_FALSE(onLook("Low"));
  Press("High");
  Frames(1);
  EXPECT_EQ(2, PlayerPrefs::GetInt("QualityLevel", -1));
  EXPECT_TRUE(onLook("High"));
  EXPECT_FALSE(onLook("Medium"));

  // A missing key counts as on, so the first press stores 0 rather than 1.
  EXPECT_FALSE(PlayerPrefs::HasKey("LensFlares"));
  EXPECT_TRUE(onLook("Lens Flares"));
  Press("Lens Flares");
  EXPECT_EQ(0, PlayerPrefs::GetInt("LensFlares", -1));
  Frames(1);
  EXPECT_FALSE(onLook("Lens Flares"));
  Press("Lens Flares");
  EXPECT_EQ(1, PlayerPrefs::GetInt("LensFlares", -1));

  Press("Sound");
  // The stored value runs against its name: 1 goes with a listener volume of 0, and 0 with full
  // volume.
  EXPECT_EQ(1, PlayerPrefs::GetInt("PlayerVolume", -1));
  EXPECT_FLOAT_EQ(0, AudioListener::volume());
  EXPECT_EQ(menu().soundsOFFSprite, menu().soundSprite->sprite());
  Press("Sound");
  EXPECT_EQ(0, PlayerPrefs::GetInt("PlayerVolume", -1));
  EXPECT_FLOAT_EQ(1, AudioListener::volume());

  Press("Earn 1500");
  Frames(1);
  EXPECT_EQ("1500", menu().coinsText->text());
}

}  // namespace

namespace {

TEST_F(Showroom, TheRaceButtonStartsTheGameplaySceneWithTheSelectedCar) {
  Cars({0, 0});
  Open();
  Press("Showroom");
  Press("Next");
  Press("Buy");  // free
  Press("Select");
  Press("Race");
  // The key says index, but it holds the scene's name.
  EXPECT_EQ("Gameplay", PlayerPrefs::GetString("SceneIndex", ""));
  // The scene change takes place during these frames, not inside the button press.
  Frames(3);
  EXPECT_EQ(scenes::kGameplaySceneIndex, SceneManager::GetActiveScene().buildIndex);
  ASSERT_NE(nullptr, lastSpawned);
  EXPECT_NE(nullptr, lastSpawned->transform()->Find("Marker Car1"));
}

}  // namespace
