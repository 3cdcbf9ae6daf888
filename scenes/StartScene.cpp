/*
 * Builds the start scene in code and registers the builders the engine calls for it. RegisterStart
 * registers the services and cover templates, then the scene; BuildStartScene creates the camera,
 * the three stacked menus, the start screen's pages, the captions and lastly the boot object that
 * receives the services template. The helpers create objects and wire presses to methods of
 * LoginMenu, StartSceneManager and CheckVersion; which menu or page is shown is not decided here.
 * Templates have to be registered before the scene is built, because the boot step loads one by
 * name. Canvas orders run from 29 for the captions through 30 to 32 for the menus to 35 for the
 * start screen.
 */
#include "scenes/StartScene.h"

#include <cmath>
#include <memory>
#include <vector>

#include "backend/kit/KelvraKit.h"
#include "backend/parameters/ParameterHelper.h"
#include "backend/transport/RequestHelper.h"
#include "backend/transport/ServerAccess.h"
#include "platform/scene/Camera.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/Canvas.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/InputField.h"
#include "platform/ui/canvas/Text.h"
#include "platform/text/Localization.h"
#include "scenes/templates/UiParts.h"
#include "shell/AvatarClass.h"
#include "shell/attribution/InstallReferrer.h"
#include "shell/UserDataInit.h"
#include "shell/menu/DialogMenu.h"
#include "shell/menu/LoadingMenu.h"
#include "shell/menu/LoginMenu.h"
#include "shell/start/CheckVersion.h"
#include "shell/start/Googlestate.h"
#include "shell/start/InitCheckVersion.h"
#include "shell/start/InstanceManager.h"
#include "shell/start/StartSceneManager.h"
#include "shell/telemetry/AnalyticsController.h"
#include "shell/telemetry/GA_Helper.h"
#include "shell/telemetry/InitCrashlytics.h"
#include "shell/telemetry/InitFirebaseMesseging.h"
#include "uikit/menus/MenuManager.h"
#include "uikit/utilities/SmallComponents.h"

using namespace eng;
using namespace MenuSystem::Menu;

namespace scenes {

namespace {

// ---- looks (screen pixels of the overlay canvases) -------------------------------------------

constexpr int kLoginOrder = 30, kMenuOrderStep = 1;
const Color kBackground(0.07f, 0.09f, 0.13f, 1);
const Color kPanel(0.13f, 0.15f, 0.20f, 0.97f);
// A reference, not a copy: it names the shared palette's own object, so a change of the palette
// reaches this scene too, and binding it reads no color during static initialization.
const Color& kButton = kUiButton;
const Color& kSecondButton = kUiSecondButton;
const Color kDim(0, 0, 0, 0.6f);
const Color& kText = kUiText;
const Vector2 kMenuButton(420, 72);
const Vector2 kDialogPanel(620, 320);
const Vector2 kDialogButton(170, 64);
// The 8 counts both the frames and the dots on the ring, so one pass through the frames takes the
// light round exactly once, 45 degrees a frame.
constexpr int kSpinnerFrames = 8, kSpinnerSize = 96;

// Looks the key up at the moment of the call. The labels below receive the resulting string and
// not the key, so the builders here do not carry a later change of language into captions already
// made.
std::string Term(const char* key) { return Localization::Instance().GetTranslation(key, true); }

// The anchor is the parent's middle, so pos is an offset from there: {0, 170} is 170 above the
// centre and {0, -90} is 90 below it.
Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
            int fontSize) {
  return UiText(UiChild(parent, name, {0.5f, 0.5f}, pos, size), text, fontSize, kText);
}

// A button named after what it does, with its caption in a child "Text".
Button* MakeButton(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, const Color& color,
                   Text** caption = nullptr, const std::string& text = "") {
  // The fill doubles as the button's target graphic, and the caption child takes the button's full
  // size. The child is made even for an empty text, so a caller that passes caption gets a label
  // it can fill in later; a null caption just skips the hand-over.
  GameObject* go = UiChild(parent, name, {0.5f, 0.5f}, pos, size);
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = UiFill(go, color);
  Text* t = Label(go, "Text", text, {}, size, 28);
  if (caption) *caption = t;
  return button;
}

// A menu object: its own overlay canvas, hidden until the stack opens it.
GameObject* MenuObject(GameObject* manager, const std::string& name, int order) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(manager->transform(), false);
  MakeOverlayCanvas(go, order);
  UiRect(go)->setAnchorMin({0, 0});
  UiRect(go)->setAnchorMax({1, 1});
  // Switched off before it is returned, so the builders add the menu component and its children to
  // an object that is already inactive.
  go->SetActive(false);
  return go;
}

// Turns a method without arguments into a click handler. The handler keeps a Ref and tests it at
// each press, not when it is wired, so a press that comes after the target is gone does nothing.
// Methods that take an argument, such as CloseGame(bool), do not fit and need their own lambda
// with the same test.
template <class T>
std::function<void()> Call(T* target, void (T::*method)()) {
  Ref<T> ref(target);
  return [ref, method] {
    if (ref) (ref.get()->*method)();
  };
}

LoginMenu* BuildLoginMenu(GameObject* manager) {
  GameObject* go = MenuObject(manager, "LoginMenu", kLoginOrder);
  auto* menu = go->AddComponent<LoginMenu>();
  // The manager's slot holds this one instance, so closing must not destroy it or there would be
  // nothing left to open the next time.
  menu->DestroyWhenClosed = false;
  UiFill(UiCover(go, "Background"), kBackground);
  Label(go, "Title", Term("LoginTitle"), {0, 170}, {900, 90}, 52);
  // The two buttons are named after the methods they call.
  Button* guest = MakeButton(go, "GuestLogin", {0, 10}, kMenuButton, kButton, nullptr, Term("GuestLoginButton"));
  guest->onClick.AddListener(Call(menu, &LoginMenu::GuestLogin));
  Button* google =
      MakeButton(go, "GoogleLogin", {0, -90}, kMenuButton, kSecondButton, nullptr, Term("GoogleLoginButton"));
  google->onClick.AddListener(Call(menu, &LoginMenu::GoogleLogin));
  return menu;
}

DialogMenu* BuildDialog(GameObject* manager) {
  GameObject* go = MenuObject(manager, "DialogMenu", kLoginOrder + kMenuOrderStep);
  auto* dialog = go->AddComponent<DialogMenu>();
  dialog->DestroyWhenClosed = false;
  dialog->DisableMenusUnderneath = false;  // the menu below stays in view, dimmed
  UiFill(UiCover(go, "Dim"), kDim);             // and takes no taps
  GameObject* panel = UiChild(go, "Panel", {0.5f, 0.5f}, {}, kDialogPanel);
  UiFill(panel, kPanel);
  // Message and button captions start empty; the dialog gets pointers to them so that the text can
  // be set later. The width is 620 - 40 = 580, which leaves 20 on either side of the panel.
  dialog->Message = Label(panel, "Message", "", {0, 60}, {kDialogPanel.x - 40, 150}, 30);
  Text* t1 = nullptr;
  Text* t2 = nullptr;
  Text* t3 = nullptr;
  // Distance between the centres of button2 and button3: 170 + 24 = 194, which puts them at -97
  // and 97. Their facing edges lie at -12 and 12, a gap of 24. Widening kDialogButton moves them
  // apart by itself.
  const float y = -90, step = kDialogButton.x + 24;
  // One button: button1 in the middle; two: button2 and button3; three: all of them.
  dialog->button1 = MakeButton(panel, "button1", {0, y}, kDialogButton, kButton, &t1);
  dialog->button2 = MakeButton(panel, "button2", {-step / 2, y}, kDialogButton, kButton, &t2);
  dialog->button3 = MakeButton(panel, "button3", {step / 2, y}, kDialogButton, kSecondButton, &t3);
  dialog->button1Text = t1;
  dialog->button2Text = t2;
  dialog->button3Text = t3;
  return dialog;
}

// A ring of dots, one of them lit: frame i lights dot i.
std::vector<std::shared_ptr<Sprite>> SpinnerFrames() {
  // Each frame is a texture of its own, drawn pixel by pixel: a pixel stays transparent unless it
  // falls inside a dot, and the dot's distance behind the lit one sets its alpha.
  std::vector<std::shared_ptr<Sprite>> frames;
  constexpr float kPi = 3.14159265f;
  for (int f = 0; f < kSpinnerFrames; ++f) {
    auto texture = Texture2D::Create(kSpinnerSize, kSpinnerSize);
    // In numbers: centre 48, ring radius 34.56, dot radius 7.68. Neighbouring dots are about 26.4
    // apart and 15.36 wide, so they never overlap and a pixel belongs to one dot at most.
    const float c = kSpinnerSize / 2.0f, ring = kSpinnerSize * 0.36f, dot = kSpinnerSize * 0.08f;
    for (int y = 0; y < kSpinnerSize; ++y) {
      for (int x = 0; x < kSpinnerSize; ++x) {
        Color px(0, 0, 0, 0);
        for (int d = 0; d < kSpinnerFrames; ++d) {
          // Sine goes to x and cosine to y, so dot 0 sits at x = 48, y = 82.56 and rising d moves
          // first towards larger x.
          const float a = 2 * kPi * static_cast<float>(d) / kSpinnerFrames;
          const float dx = static_cast<float>(x) - (c + ring * std::sin(a));
          const float dy = static_cast<float>(y) - (c + ring * std::cos(a));
          if (dx * dx + dy * dy <= dot * dot) {
            // Counts how many frames ago dot d was the lit one. Adding kSpinnerFrames keeps the
            // remainder from going negative: frame 2, dot 5 gives (2 - 5 + 8) % 8 = 5.
            const int age = (f - d + kSpinnerFrames) % kSpinnerFrames;
            // The lit dot is opaque and the others form a fading tail: age 1 gives alpha 0.89, age
            // 5 gives 0.45 and the oldest, 7, gives 0.23. With many more dots the factor 0.11
            // would drive alpha below zero.
            px = Color(1, 1, 1, 1.0f - 0.11f * static_cast<float>(age));
          }
        }
        texture->SetPixel(x, y, px);
      }
    }
    // Called once after the last SetPixel and before the sprite is made, so the sprite is built on
    // the finished picture.
    texture->Apply();
    auto sprite = Sprite::Create(texture, Rect(0, 0, kSpinnerSize, kSpinnerSize));
    sprite->name = "Loading" + std::to_string(f);
    frames.push_back(sprite);
  }
  return frames;
}

LoadingMenu* BuildLoadingOverlay(GameObject* manager) {
  GameObject* go = MenuObject(manager, "LoadingMenu", kLoginOrder + 2 * kMenuOrderStep);
  auto* overlay = go->AddComponent<LoadingMenu>();
  overlay->DestroyWhenClosed = false;
  overlay->DisableMenusUnderneath = false;
  UiFill(UiCover(go, "Cover"), kDim);  // takes every tap while something is pending
  GameObject* spinner = UiChild(go, "Spinner", {0.5f, 0.5f}, {}, {kSpinnerSize, kSpinnerSize});
  overlay->image = UiFill(spinner, Color(1, 1, 1, 1), false);
  // Drawn on the first call and kept for the life of the process. The work is 8 frames of 96 x 96
  // pixels tested against 8 dots, some 590,000 tests, which a reload of the scene does not repeat.
  static const auto frames = SpinnerFrames();
  overlay->sprites = frames;
  return overlay;
}

// Runs as a prefab builder on a root it is given, so the whole set of services hangs on one
// object. It is registered in RegisterServicesTemplate and reaches the scene through
// InitCheckVersion's DontDestroyObj.
void BuildServices(GameObject& root) {
  root.setName(kServicesTemplate);  // the name the bootstrap looks for
  auto* kit = root.AddComponent<KelvraSDK::KelvraKit>();
  kit->GameID = kGameId;
  kit->ProfileAvatarPlaceholder = Texture2D::Solid(2, 2, Color(0.6f, 0.6f, 0.6f, 1));
  root.AddComponent<KelvraSDK::RequestHelper>();
  root.AddComponent<KelvraSDK::ServerAccess>();
  root.AddComponent<KelvraSDK::ParameterHelper>();
  root.AddComponent<InstanceManager>();
  root.AddComponent<GA_Helper>();
  root.AddComponent<InitFirebaseMesseging>();
  root.AddComponent<AnalyticsController>();
  root.AddComponent<InitCrashlytics>();
  root.AddComponent<CheckVersion>();
  root.AddComponent<UserDataInit>();
  root.AddComponent<DontDestroy>();
  // Attribution runs once per process, so it rides on the services object: a start-scene
  // reload while its post is out does not post again.
  GameObject* attribution = GameObject::Create("InstallReferrer");
  // Being a child of the root ties its lifetime to the services instead of to the scene that is
  // loaded at the time.
  attribution->transform()->SetParent(root.transform(), false);
  attribution->AddComponent<InstallReferrer>()->AppKey = kReferralAppKey;
}

// The start screen's loading cover: a dim full-screen cover that takes every tap.
void BuildLoadingCover(GameObject& root) {
  // No canvas is made here, so the cover shows only once it is placed under one. The start
  // screen's canvas bears the name StartSceneManager::kCoverParent; keep that name and kCoverName
  // in step with their users.
  UiRect(&root)->setAnchorMin({0, 0});
  UiRect(&root)->setAnchorMax({1, 1});
  UiFill(&root, kDim);
}

// A page of the start screen: a panel in the middle, hidden until the route shows it.
GameObject* Page(GameObject* canvas, const std::string& name, const std::string& title) {
  GameObject* page = UiCover(canvas, name);
  UiFill(page, kDim);
  // The child's name is part of the contract: BuildStartScreen looks up "Panel" on most pages and
  // uses the result at once, so renaming it here breaks the build of the screen.
  GameObject* panel = UiChild(page, "Panel", {0.5f, 0.5f}, {}, kDialogPanel);
  UiFill(panel, kPanel);
  // An empty title makes no label. MessagePage relies on this: its message spans y from -25 to 125
  // and would run over a title at 60 to 120.
  if (!title.empty()) Label(panel, "Title", title, {0, 90}, {kDialogPanel.x - 40, 60}, 32);
  page->SetActive(false);
  return page;
}

// Creates the canvas and the StartSceneManager first, then fills the manager's fields page by
// page. Pages start hidden while the canvas itself stays active, so the online and language
// buttons placed directly on it do not depend on a page being shown.
void BuildStartScreen() {
  GameObject* canvas = GameObject::Create(StartSceneManager::kCoverParent);
  MakeOverlayCanvas(canvas, kLoginOrder + 5);
  auto* screen = canvas->AddComponent<StartSceneManager>();

  screen->firstLoginPage = Page(canvas, "firstLoginPage", Term("LoginTitle"));
  GameObject* loginPanel = screen->firstLoginPage->transform()->Find("Panel")->gameObject();
  // Handed to the screen without a listener, as messageAccept is below; the Google button gets its
  // listener right here.
  screen->guestButton = MakeButton(loginPanel, "GuestButton", {0, 0}, kMenuButton, kButton, nullptr,
                                   Term("GuestLoginButton"));
  screen->registerWithGoogleButton = MakeButton(loginPanel, "RegisterWithGoogle", {0, -90}, kMenuButton,
                                                kSecondButton, nullptr, Term("GoogleLoginButton"));
  screen->registerWithGoogleButton->onClick.AddListener(
      Call(screen, &StartSceneManager::RegisterWithGoogleButtonEvent));
  screen->registerGooglePage = Page(canvas, "registerGooglePage", Term("GoogleLoginButton"));

  screen->MessagePage = Page(canvas, "MessagePage", "");
  GameObject* messagePanel = screen->MessagePage->transform()->Find("Panel")->gameObject();
  screen->message = Label(messagePanel, "Message", "", {0, 50}, {kDialogPanel.x - 40, 150}, 30);
  screen->messageAccept = MakeButton(messagePanel, "MessageAccept", {0, -90}, kDialogButton, kButton, nullptr, "OK");

  screen->connectionErrorPanel = Page(canvas, "connectionErrorPanel", Term("ConnectionError"));
  GameObject* connectionPanel = screen->connectionErrorPanel->transform()->Find("Panel")->gameObject();
  MakeButton(connectionPanel, "CloseConnectionError", {0, -90}, kDialogButton, kButton, nullptr, "OK")
      ->onClick.AddListener(Call(screen, &StartSceneManager::HideConnectionError));

  screen->updateDialog = Page(canvas, "updateDialog", Term("UpdateAvailable"));
  GameObject* updatePanel = screen->updateDialog->transform()->Find("Panel")->gameObject();
  MakeButton(updatePanel, "Update", {0, -90}, kDialogButton, kButton, nullptr, Term("Update"))
      ->onClick.AddListener([] {
        // Looked up at the press and tested, because CheckVersion lives on the services object and
        // is not built with this screen.
        if (CheckVersion* version = CheckVersion::Instance()) version->GoForUpdate();
      });

  screen->closePanel = Page(canvas, "closePanel", Term("Exit"));
  GameObject* closeBox = screen->closePanel->transform()->Find("Panel")->gameObject();
  // Yes and No call the same method with true and false. Their centres are 200 apart and each is
  // 170 wide, which leaves 30 between them.
  MakeButton(closeBox, "CloseYes", {-100, -90}, kDialogButton, kButton, nullptr, Term("Yes"))
      ->onClick.AddListener([screen = Ref<StartSceneManager>(screen)] {
        if (screen) screen->CloseGame(true);
      });
  MakeButton(closeBox, "CloseNo", {100, -90}, kDialogButton, kSecondButton, nullptr, Term("No"))
      ->onClick.AddListener([screen = Ref<StartSceneManager>(screen)] {
        if (screen) screen->CloseGame(false);
      });

  screen->changeNamePanel = Page(canvas, "changeNamePanel", Term("ChangeNickName"));
  GameObject* namePanel = screen->changeNamePanel->transform()->Find("Panel")->gameObject();
  GameObject* fieldObj = UiChild(namePanel, "changeNameField", {0.5f, 0.5f}, {0, 10}, {460, 64});
  auto* fieldImage = UiFill(fieldObj, Color(1, 1, 1, 1));
  auto* field = fieldObj->AddComponent<InputField>();
  field->targetGraphic = fieldImage;
  Text* fieldText = Label(fieldObj, "Text", "", {}, {440, 64}, 28);
  // Label applies kText; the field's fill is white, so the typed text is set to near black
  // instead.
  fieldText->setColor(Color(0.1f, 0.1f, 0.1f, 1));
  field->textComponent = fieldText;
  screen->changeNameField = field;
  MakeButton(namePanel, "ChangeName", {0, -90}, kDialogButton, kButton, nullptr, "OK")
      ->onClick.AddListener(Call(screen, &StartSceneManager::ChangeName));

  // The online panel: opened from the bottom corner, with the way to the nickname change.
  Button* online = MakeButton(canvas, "OpenOnlinePanel", {-120, 60}, {200, 64}, kSecondButton, nullptr,
                              Term("OnlineButton"));
  // MakeButton anchors to the middle. With both anchors moved to {1, 0}, the offset {-120, 60}
  // counts from the bottom right corner and the button keeps its place there at any screen size.
  UiRect(online->gameObject())->setAnchorMin({1, 0});
  UiRect(online->gameObject())->setAnchorMax({1, 0});
  online->onClick.AddListener(Call(screen, &StartSceneManager::OpenOnlinePanel));
  screen->onlinePanel = Page(canvas, "onlinePanel", Term("OnlineTitle"));
  GameObject* onlineBox = screen->onlinePanel->transform()->Find("Panel")->gameObject();
  MakeButton(onlineBox, "ChangeNamePanel", {0, 0}, kMenuButton, kButton, nullptr, Term("ChangeNameButton"))
      ->onClick.AddListener([screen = Ref<StartSceneManager>(screen)] {
        if (!screen) return;
        // The online page is closed before the name page opens; otherwise both pages, each with
        // its own dim cover, would be up together.
        screen->CloseOnlinePanel();
        screen->ChangeNamePanel();
      });
  MakeButton(onlineBox, "CloseOnlinePanel", {0, -90}, kDialogButton, kSecondButton, nullptr, Term("Close"))
      ->onClick.AddListener(Call(screen, &StartSceneManager::CloseOnlinePanel));

  // The language marks (top corner) and the two choices the first press opens.
  auto languageButton = [&](const std::string& name, const std::string& caption, Vector2 pos,
                            const std::string& language) {
    Button* b = MakeButton(canvas, name, pos, {150, 56}, kSecondButton, nullptr, caption);
    UiRect(b->gameObject())->setAnchorMin({1, 1});
    UiRect(b->gameObject())->setAnchorMax({1, 1});
    // The outer lambda may capture by reference because it is used only inside this function. This
    // handler outlives the function, so it holds its own Ref and its own copy of the language.
    b->onClick.AddListener([screen = Ref<StartSceneManager>(screen), language] {
      if (screen) screen->SetLanguage(language);
    });
    return b->gameObject();
  };
  // The two marks share one spot, so they suit being shown one at a time; both are left active
  // here. The screen receives game objects, not buttons, which lets it switch them on and off
  // whole.
  screen->englishButton1 = languageButton("EnglishMark", "EN", {-100, -50}, "English");
  screen->persianButton1 = languageButton("PersianMark", "FA", {-100, -50}, "Persian");
  // The choices sit side by side: centres at -260 and -100 with a width of 150 leave a gap of 10.
  // The Persian choice lies on the same spot as the marks.
  screen->englishButton2 = languageButton("English", "English", {-260, -50}, "English");
  screen->persianButton2 = languageButton("Persian", "Persian", {-100, -50}, "Persian");
  screen->englishButton2->SetActive(false);
  screen->persianButton2->SetActive(false);
}

// The backdrop's caption, one for each flavour; Googlestate hides the other one on its first
// frame.
void BuildFlavourCanvases() {
  auto caption = [](const std::string& name, const std::string& text) {
    GameObject* canvas = GameObject::Create(name);
    // One below kLoginOrder, so the login menu's full background covers the caption while that
    // menu is open. Both captions use the same order and place.
    MakeOverlayCanvas(canvas, kLoginOrder - 1);
    GameObject* line = UiChild(canvas, "Caption", {0.5f, 1}, {0, -60}, {1000, 60});
    UiText(line, text, 30, kText);
    return canvas;
  };
  // Sits on an object of its own, outside both canvases, so hiding either canvas does not switch
  // this component off with it.
  auto* state = GameObject::Create("Googlestate")->AddComponent<Googlestate>();
  state->commonCanvas = caption("CommonCanvas", Term("CommonTitle"));
  state->googleCanvas = caption("GoogleCanvas", Term("StoreTitle"));
}

}  // namespace

// Stores builders under names and creates nothing yet. It is kept apart from RegisterStart so the
// templates can be registered without the start scene.
void RegisterServicesTemplate(Engine& engine) {
  engine.RegisterPrefab(kServicesTemplate, BuildServices);
  engine.RegisterPrefab(StartSceneManager::kCoverName, BuildLoadingCover);
}

void BuildStartScene() {
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->setTag("MainCamera");
  auto* cam = camObj->AddComponent<Camera>();
  // The camera clears to the same color as the login menu's background, so opening or closing that
  // menu does not change the backdrop's color.
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = kBackground;

  GameObject* managerObj = GameObject::Create("MenuManager");
  auto* manager = managerObj->AddComponent<MenuManager>();
  // Each slot takes the live, hidden instance built under the manager's own object, so the menus
  // share the manager's lifetime.
  manager->LoginMenu.menu = BuildLoginMenu(managerObj);
  manager->DialogMenu.menu = BuildDialog(managerObj);
  manager->LoadingMenu.menu = BuildLoadingOverlay(managerObj);

  BuildStartScreen();
  BuildFlavourCanvases();

  // Created last, so the menus, the start screen and the captions already exist when the boot
  // component is added.
  GameObject* boot = GameObject::Create("InitCheckVersion");
  auto* init = boot->AddComponent<InitCheckVersion>();
  init->test = StartSceneSettings::developerMode;
  // Works by name, so RegisterServicesTemplate has to have run on the engine before this scene is
  // built.
  init->DontDestroyObj = Resources::LoadPrefab(kServicesTemplate);
}

void RegisterStart(Engine& engine) {
  RegisterServicesTemplate(engine);
  // The builder runs when the scene is loaded, not now. A reload makes the scene's objects anew;
  // only the spinner frames are carried over from the earlier build.
  engine.RegisterScene(kStartSceneIndex, "Start", [] { BuildStartScene(); });
}

}  // namespace scenes
