/*
 * Builds the whole scene in code: cameras, light, floor, menu panels, the error popup and a frame
 * rate window. The menu component is the hub: Build stores panels, labels and sprites in its
 * fields, and button clicks reach its methods through listeners that hold a Ref. The panels hang
 * under one canvas, while the menu and the error handler sit on objects of their own, so hiding a
 * panel leaves its handler active.
 */
#include "devtools/template/ShowroomScene.h"

#include <functional>

#include "devtools/template/FPSDisplay.h"
#include "devtools/template/ZEP_Error.h"
#include "devtools/template/ZEP_GraphicsButton.h"
#include "devtools/template/ZEP_MenuHandlerMainMenu.h"
#include "devtools/template/ZEP_OrbitCamera.h"
#include "devtools/template/ZEP_SelectScene.h"
#include "platform/engine/EngineAll.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "platform/scene/Texture.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/Canvas.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/RectTransform.h"
#include "platform/ui/canvas/Text.h"
#include "scenes/templates/UiParts.h"

using namespace eng;

namespace devtools {

namespace {

const Color kBackground(0.1f, 0.11f, 0.14f, 1);
const Color kPanel(0.16f, 0.17f, 0.21f, 0.9f);
const Color kButton(0.26f, 0.3f, 0.38f, 1);
const Color kBuy(0.2f, 0.5f, 0.25f, 1);
const Color kLight(1, 1, 1, 1);

using scenes::UiPlace;

Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 topLeft, Vector2 size,
            int fontSize = 20) {
  return scenes::UiText(UiPlace(parent, name, topLeft, size), text, fontSize, kLight);
}

// The name doubles as the caption. The image is added before the button because it becomes the
// button's targetGraphic, and the label covers the whole button.
GameObject* MakeButton(GameObject* parent, const std::string& name, Vector2 topLeft, Vector2 size,
                       std::function<void()> onClick, const Color& color = kButton) {
  GameObject* go = UiPlace(parent, name, topLeft, size);
  auto* image = go->AddComponent<Image>();
  image->setColor(color);
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = image;
  button->onClick.AddListener(std::move(onClick));
  Label(go, "Text", name, {0, 0}, size, 18);
  return go;
}

// A one-colour sprite for the buttons' on and off looks.
std::shared_ptr<Sprite> Plain(const Color& c) {
  auto tex = std::make_shared<Texture2D>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, c);
  tex->Apply();
  return Sprite::Create(tex, {0, 0, 4, 4});
}

}  // namespace

void ShowroomScene::Build() {
  // A fixed camera behind the menu; the orbiting showroom camera draws over it while open.
  GameObject* menuCamera = GameObject::Create("Menu Camera");
  auto* back = menuCamera->AddComponent<Camera>();
  back->clearFlags = CameraClearFlags::SolidColor;
  back->backgroundColor = kBackground;
  back->depth = -1;

  GameObject* sun = GameObject::Create("Directional Light");
  sun->transform()->setEulerAngles({50, -30, 0});
  sun->AddComponent<Light>()->type = LightType::Directional;

  // The floor the showroom car stands on.
  GameObject* floor = CreatePrimitive(PrimitiveType::Cube);
  floor->setName("Showroom Floor");
  // The cube is 0.2 high and centred at -0.1, so its top face lies at y = 0 and the spawn point is
  // 0.5 above it.
  floor->transform()->setPosition({0, -0.1f, 0});
  floor->transform()->setLocalScale({14, 0.2f, 14});

  GameObject* spawn = GameObject::Create("Car Spawn");
  spawn->transform()->setPosition({0, 0.5f, 0});
  GameObject* orbit = GameObject::Create("Showroom Camera");
  orbit->setTag("MainCamera");
  orbit->transform()->setPosition({0, 2, -7});
  orbit->transform()->setEulerAngles({12, 0, 0});
  auto* cam = orbit->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = kBackground;
  auto* orbiter = orbit->AddComponent<ZEP_OrbitCamera>();
  // The menu places its cars at this same transform, so the camera circles whichever car is shown.
  orbiter->target = spawn->transform();
  orbiter->distance = 7;

  GameObject* root = GameObject::Create("ShowroomCanvas");
  scenes::UiRect(root);
  root->AddComponent<Canvas>()->renderMode = RenderMode::ScreenSpaceOverlay;

  GameObject* menuObject = GameObject::Create("MainMenu");
  menuObject->SetActive(false);  // wired first, started with the scene
  auto* menu = menuObject->AddComponent<ZEP_MenuHandlerMainMenu>();
  Ref<ZEP_MenuHandlerMainMenu> ref(menu);
  // Turns a call on the menu into a click listener. The listener keeps copies of fn and the Ref,
  // not references to Build's locals, because it runs after Build has returned; with an empty Ref
  // the click does nothing.
  auto press = [ref](std::function<void(ZEP_MenuHandlerMainMenu&)> fn) {
    return [ref, fn] {
      if (ref) fn(*ref.get());
    };
  };
  // The menu's Start switches this camera off, and ShowroomMenu turns it on and off together with
  // the showroom panel.
  menu->showroomCamera = orbit;
  menu->spawnTransform = spawn->transform();
  // SpawnCar tests an owned car against this mode, so one not selectable for the highway gets the
  // "Cannot Select" box.
  menu->_gameType = ZEP_MenuHandlerMainMenu::GameType::highwayMode;

  // The entrance: coins, the showroom switch, sound, graphics and lens flares.
  GameObject* entrance = UiPlace(root, "Entrance", {10, 10}, {260, 470});
  entrance->AddComponent<Image>()->setColor(kPanel);
  menu->entranceMenu = entrance;
  Label(entrance, "CoinsTitle", "Coins", {10, 10}, {110, 36});
  menu->coinsText = Label(entrance, "Coins", "0", {120, 10}, {130, 36});
  // The rows are 40 high with a gap of 8, so y grows by 48 from button to button: 56, 104, 152 and
  // on to 392.
  MakeButton(entrance, "Showroom", {10, 56}, {240, 40}, press([](auto& m) { m.ShowroomMenu(); }));
  MakeButton(entrance, "Earn 1500", {10, 104}, {240, 40}, press([](auto& m) { m.EarnVirtualItem(true); }));
  const auto onLook = Plain(Color(0.25f, 0.45f, 0.7f, 1));
  const auto offLook = Plain(kButton);
  // The sprite an image starts with is its "off" look; white lets the sprites' colours show.
  auto looks = [&](GameObject* button) {
    auto* image = button->GetComponent<Image>();
    image->setColor(kLight);
    image->setSprite(offLook);
    return button;
  };
  GameObject* sound = MakeButton(entrance, "Sound", {10, 152}, {240, 40}, press([](auto& m) { m.EnableSound(); }));
  // The menu swaps the two sound sprites itself, so this button gets no ZEP_GraphicsButton
  // component.
  menu->soundSprite = looks(sound)->GetComponent<Image>();
  menu->soundsONSprite = Plain(Color(0.2f, 0.45f, 0.3f, 1));
  menu->soundsOFFSprite = Plain(Color(0.45f, 0.2f, 0.2f, 1));
  // The sprite must be in place before the caller adds the ZEP_Graphics component, whose Awake
  // records the current sprite as the "off" look. onSprite can follow later, as only Update reads
  // it.
  auto graphics = [&](const char* name, float y, std::function<void(ZEP_MenuHandlerMainMenu&)> fn) {
    return looks(MakeButton(entrance, name, {10, y}, {240, 40}, press(std::move(fn))));
  };
  graphics("Low", 200, [](auto& m) { m.LowGraphics(); })->AddComponent<ZEP_GraphicsLow>()->onSprite = onLook;
  graphics("Medium", 248, [](auto& m) { m.MedGraphics(); })->AddComponent<ZEP_GraphicsMedium>()->onSprite = onLook;
  graphics("High", 296, [](auto& m) { m.HighGraphics(); })->AddComponent<ZEP_GraphicsHigh>()->onSprite = onLook;
  GameObject* flares = UiPlace(entrance, "Lens Flares", {10, 344}, {240, 40});
  flares->AddComponent<Image>();
  looks(flares);
  auto* flareButton = flares->AddComponent<ZEP_GraphicsLensFlares>();
  flareButton->onSprite = onLook;
  Ref<ZEP_GraphicsLensFlares> flareRef(flareButton);
  // A click goes to the component's own Check, not to the menu. Check flips the stored setting,
  // and the component's Update then changes the sprite.
  auto* flareClick = flares->AddComponent<Button>();
  flareClick->targetGraphic = flares->GetComponent<Image>();
  flareClick->onClick.AddListener([flareRef] {
    if (flareRef) flareRef->Check();
  });
  Label(flares, "Text", "Lens Flares", {0, 0}, {240, 40}, 18);
  GameObject* race = MakeButton(entrance, "Race", {10, 392}, {240, 40}, press([](auto& m) { m.StartScene(); }), kBuy);
  auto* raceScene = race->AddComponent<ZEP_SelectScene>();
  raceScene->sceneName = "Gameplay";
  Ref<ZEP_SelectScene> raceRef(raceScene);
  // The scene is chosen before the start, as the template's two buttons did.
  race->GetComponent<Button>()->onClick.RemoveAllListeners();
  // The listener from MakeButton is dropped first; left in place, it would call StartScene a
  // second time and ahead of OnClick.
  race->GetComponent<Button>()->onClick.AddListener([raceRef, ref] {
    if (raceRef) raceRef->OnClick();
    if (ref) ref->StartScene();
  });

  // The showroom: the car switches, price, buy and select.
  GameObject* room = UiPlace(root, "Showroom", {290, 590}, {700, 110});
  room->AddComponent<Image>()->setColor(kPanel);
  menu->showroom = room;
  MakeButton(room, "Previous", {10, 10}, {120, 40}, press([](auto& m) { m.negativeCarIndex(); }));
  MakeButton(room, "Next", {570, 10}, {120, 40}, press([](auto& m) { m.positiveCarIndex(); }));
  menu->priceText = Label(room, "Price", "", {140, 60}, {420, 40});
  // Buy, Select and Cannot Select share one rectangle. SpawnCar leaves at most one visible: Buy
  // for a car not owned, Cannot Select for an owned car that does not fit the mode, otherwise
  // Select.
  menu->buyThisVehicle = MakeButton(room, "Buy", {140, 10}, {420, 40}, press([](auto& m) { m.BuyVehicle(); }), kBuy);
  menu->selectButton = MakeButton(room, "Select", {140, 10}, {420, 40}, press([](auto& m) { m.SelectCar(); }), kBuy);
  GameObject* cannot = UiPlace(room, "Cannot Select", {140, 10}, {420, 40});
  cannot->AddComponent<Image>()->setColor(Color(0.35f, 0.35f, 0.35f, 1));
  Label(cannot, "Text", "Not for this mode", {0, 0}, {420, 40}, 18);
  menu->cantSelectThisVehicle = cannot;
  room->SetActive(false);

  // The error popup.
  GameObject* errorObject = GameObject::Create("Error");
  auto* error = errorObject->AddComponent<ZEP_Error>();
  GameObject* popup = UiPlace(root, "ErrorPopup", {290, 10}, {700, 120});
  popup->AddComponent<Image>()->setColor(Color(0.45f, 0.15f, 0.15f, 0.95f));
  // The popup is a different object from the handler, so hiding it does not deactivate the object
  // whose coroutine does the closing.
  error->content = popup;
  error->infoText = Label(popup, "Info", "", {10, 10}, {680, 50}, 18);
  Ref<ZEP_Error> errorRef(error);
  MakeButton(popup, "Close", {290, 70}, {120, 40}, [errorRef] {
    if (errorRef) errorRef->Close();
  });
  popup->SetActive(false);

  GameObject::Create("FPS")->AddComponent<FPSDisplay>()->startRect = {1180, 10, 90, 50};

  // Start reads the camera, the sound image and its sprites, and the spawn point, so activation
  // has to follow all the wiring above.
  menuObject->SetActive(true);
}

}  // namespace devtools
