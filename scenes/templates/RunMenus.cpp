#include "scenes/templates/RunMenus.h"

#include <array>
#include <functional>
#include <string>

#include "platform/scene/AudioSource.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/RectTransform.h"
#include "platform/ui/canvas/Text.h"
#include "run/menus/InGamePauseMenuManager.h"
#include "run/effects/TemplateComponents.h"
#include "run/menus/ZEP_MenuHandlerGameplay.h"
#include "run/menus/ZEP_ResultPanels.h"
#include "scenes/templates/UiParts.h"
#include "shell/InGameQuality.h"

using namespace eng;

namespace scenes {

namespace {

// ---- the menus' looks (screen pixels of the overlay canvas) ---------------------------------

constexpr int kMenusOrder = 20;    // above the HUD's gauges (5, 6)
constexpr int kPauseKeyOrder = 7;  // the pause key sits with the HUD and hides with it
const Vector2 kPanelSize(520, 600);
const Vector2 kButtonSize(360, 64);
const Vector2 kChoiceSize(140, 64);
constexpr float kButtonStep = 80;
constexpr int kTitleSize = 40, kCaptionSize = 28, kScoreSize = 48;
const Color kBackdrop(0, 0, 0, 0.55f);
const Color kPanelColor(0.12f, 0.13f, 0.16f, 0.95f);
const Color kButtonColor(0.25f, 0.28f, 0.34f, 1);
const Color kMarkColor(0.2f, 0.9f, 1, 1);
const Color kTextColor(1, 1, 1, 1);
const Color kLampColor(0.3f, 0.95f, 0.35f, 1);
const Color kGlassColor(1, 1, 1, 0.12f);

// A UI object centred on `anchor` of its parent.
GameObject* Node(const std::string& name, GameObject* parent, Vector2 pos = {}, Vector2 size = {},
                 Vector2 anchor = {0.5f, 0.5f}, bool active = true) {
  GameObject* go = UiChild(parent, name, anchor, pos, size);
  go->SetActive(active);
  return go;
}

// A UI object covering its parent.
GameObject* Cover(const std::string& name, GameObject* parent, bool active = true) {
  GameObject* go = UiCover(parent, name);
  go->SetActive(active);
  return go;
}

Text* Caption(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
              int fontSize) {
  return UiText(Node(name, parent, pos, size), text, fontSize, kTextColor);
}

GameObject* MenuButton(GameObject* parent, const std::string& name, const std::string& caption, Vector2 pos,
                       Vector2 size, std::function<void()> onClick, Vector2 anchor = {0.5f, 0.5f}) {
  GameObject* go = Node(name, parent, pos, size, anchor);
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = UiFill(go, kButtonColor);
  button->onClick.AddListener(std::move(onClick));
  go->AddComponent<ZEP_ButtonSound>();
  Caption(go, "Caption", caption, {}, size, kCaptionSize);
  return go;
}

// The mark under a choice button that shows the current choice (an image the menus switch).
GameObject* ChoiceMark(GameObject* button) {
  GameObject* mark = Node("Mark", button, {0, -kChoiceSize.y / 2 + 4}, {kChoiceSize.x - 16, 6});
  UiFill(mark, kMarkColor, false);
  return mark;
}

// A page: a dimmed screen with a titled panel; hidden until its menu opens it.
GameObject* Page(const std::string& name, GameObject* parent, const std::string& title, bool active = false) {
  GameObject* page = Cover(name, parent, active);
  UiFill(page, kBackdrop);  // catches clicks meant for the run behind it
  GameObject* panel = Node("Panel", page, {}, kPanelSize);
  UiFill(panel, kPanelColor);
  Caption(panel, "Title", title, {0, kPanelSize.y / 2 - 50}, {kPanelSize.x, 60}, kTitleSize);
  return panel;
}

float Row(int i) { return 150 - kButtonStep * static_cast<float>(i); }

// Calls `f` on the live component, if it is still there.
template <class T, class F>
std::function<void()> On(T* target, F f) {
  Ref<T> ref = target;
  return [ref, f] {
    if (ref) f(*ref);
  };
}

std::function<void()> OnMenu(void (ZEP_MenuHandlerGameplay::*action)()) {
  return [action] {
    if (auto* m = ZEP_MenuHandlerGameplay::Instance()) (m->*action)();
  };
}

// A settings panel of the pause menu: two or three choice buttons side by side, each with
// the mark that shows the current choice, and Back.
struct SettingsPanel {
  GameObject* page = nullptr;   // what the menu shows and hides
  GameObject* panel = nullptr;  // the titled panel on it
  GameObject* buttons[3] = {};
  GameObject* marks[3] = {};
};
SettingsPanel BuildSettingsPanel(GameObject* menu, const std::string& name, const std::string& title,
                                 const std::array<std::string, 3>& choices, int count,
                                 const std::array<std::function<void()>, 3>& actions,
                                 const std::function<void()>& back) {
  SettingsPanel out;
  out.panel = Page(name, menu, title);
  out.page = out.panel->transform()->parent()->gameObject();
  const float step = kChoiceSize.x + 20;
  const float first = -step * static_cast<float>(count - 1) / 2;
  for (int i = 0; i < count; ++i) {
    std::function<void()> action = actions[i] ? actions[i] : [] {};
    out.buttons[i] = MenuButton(out.panel, choices[i], choices[i], {first + step * static_cast<float>(i), 60},
                                kChoiceSize, std::move(action));
    out.marks[i] = ChoiceMark(out.buttons[i]);
  }
  MenuButton(out.panel, "BackButton", "Back", {0, Row(4) - 20}, kButtonSize, back);
  return out;
}

InGamePauseMenuManager* BuildPauseMenu(GameObject* canvas, GameObject* hud) {
  GameObject* pauseObj = Cover("PauseMenu", canvas);
  auto* pause = pauseObj->AddComponent<InGamePauseMenuManager>();
  using P = InGamePauseMenuManager;
  auto act = [pause](void (P::*f)()) { return On(pause, [f](P& p) { (p.*f)(); }); };

  // The pause page.
  GameObject* panel = Page("PausePage", pauseObj, "Paused");
  pause->pauseMenu = panel->transform()->parent()->gameObject();
  MenuButton(panel, "ResumeButton", "Resume", {0, Row(0)}, kButtonSize, act(&P::OnClickBackButton));
  MenuButton(panel, "RestartButton", "Restart", {0, Row(1)}, kButtonSize,
             OnMenu(&ZEP_MenuHandlerGameplay::RestartScene));
  MenuButton(panel, "OptionsButton", "Options", {0, Row(2)}, kButtonSize, act(&P::OnClickOptionsPanel));
  MenuButton(panel, "MainMenuButton", "Main menu", {0, Row(3)}, kButtonSize,
             OnMenu(&ZEP_MenuHandlerGameplay::MainMenu));

  // The options page and its four panels; each Back is one step of the back key.
  auto back = act(&P::OnClickBackButton);
  panel = Page("OptionsPage", pauseObj, "Options");
  pause->optionsMenu = panel->transform()->parent()->gameObject();
  MenuButton(panel, "ControlsButton", "Controls", {0, Row(0)}, kButtonSize, act(&P::OnClickControlsPanel));
  MenuButton(panel, "QualityButton", "Quality", {0, Row(1)}, kButtonSize, act(&P::OnClickQualityPanel));
  MenuButton(panel, "SoundsButton", "Sounds", {0, Row(2)}, kButtonSize, act(&P::OnClickSoundsPanel));
  MenuButton(panel, "MusicButton", "Music", {0, Row(3)}, kButtonSize, act(&P::OnClickMusicPanel));
  MenuButton(panel, "BackButton", "Back", {0, Row(4) - 20}, kButtonSize, back);

  SettingsPanel controls =
      BuildSettingsPanel(pauseObj, "ControlsPanel", "Controls", {"Manual", "Auto", "Gyro"}, 3,
                         {act(&P::OnClickManualGas), act(&P::OnClickAutoGas), act(&P::OnClickGyro)}, back);
  pause->controlsPanel = controls.page;
  pause->manual = controls.marks[0];
  pause->autoGas = controls.marks[1];
  pause->gyro = controls.marks[2];

  SettingsPanel quality = BuildSettingsPanel(pauseObj, "QualityPanel", "Quality", {"Low", "Medium", "High"}, 3,
                                             {nullptr, nullptr, nullptr}, back);
  pause->qualityPanel = quality.page;
  auto* levels = quality.panel->AddComponent<InGameQuality>();
  levels->low = quality.marks[0];
  levels->medium = quality.marks[1];
  levels->high = quality.marks[2];
  void (InGameQuality::*levelClicks[3])() = {&InGameQuality::OnClickLowButton, &InGameQuality::OnClickMediumButton,
                                             &InGameQuality::OnClickHighButton};
  for (int i = 0; i < 3; ++i)
    quality.buttons[i]->GetComponent<Button>()->onClick.AddListener(
        On(levels, [f = levelClicks[i]](InGameQuality& q) { (q.*f)(); }));

  SettingsPanel sounds = BuildSettingsPanel(pauseObj, "SoundsPanel", "Sounds", {"On", "Off", ""}, 2,
                                            {act(&P::EnableEffectsSound), act(&P::DisableEffectsSound), nullptr}, back);
  pause->soundsPanel = sounds.page;
  pause->soundOn = sounds.marks[0];
  pause->soundOff = sounds.marks[1];

  SettingsPanel music = BuildSettingsPanel(pauseObj, "MusicPanel", "Music", {"On", "Off", ""}, 2,
                                           {act(&P::EnableMusicsSound), act(&P::DisableMusicsSound), nullptr}, back);
  pause->musicPanel = music.page;
  pause->musicOn = music.marks[0];
  pause->musicOff = music.marks[1];

  if (hud) {
    pause->hud.push_back(hud);
    if (GameObject* controls = GameObject::Find("TouchControls")) pause->hud.push_back(controls);
    // The pause key: part of the HUD, so it hides while the menu is open. Its canvas is fitted
    // to the screen; the key sits in the top right corner.
    GameObject* key = Cover("PauseKey", hud);
    MakeOverlayCanvas(key, kPauseKeyOrder);
    MenuButton(key, "PauseButton", "II", {-60, -60}, {80, 80},
               On(pause,
                  [](InGamePauseMenuManager& p) {
                    if (InGamePauseMenuManager::menu == InGamePauseMenuManager::menus::nothig) p.OnClickBackButton();
                  }),
               {1, 1});
  }
  return pause;
}

// The solo result panel: score and stored best score.
void BuildResultPanel(GameObject* canvas, ZEP_MenuHandlerGameplay* menu) {
  // The panel's logic sits on an always-active object so that it registers when the scene is
  // made; its texts live in the game-over view, hidden until the car dies.
  GameObject* panel = Page("GameoverCanvas", canvas, "Game over");
  panel->setName("GameoverPanel");
  GameObject* view = panel->transform()->parent()->gameObject();
  auto* logic = Node("GameoverPanelLogic", canvas)->AddComponent<ZEP_GameOverPanel>();
  Caption(panel, "ScoreCaption", "Score", {0, 170}, {400, 40}, kCaptionSize);
  logic->scoreText = Caption(panel, "ScoreText", "0", {0, 120}, {400, 60}, kScoreSize);
  Caption(panel, "BestScoreCaption", "Best", {0, 50}, {400, 40}, kCaptionSize);
  logic->bestScoreText = Caption(panel, "BestScoreText", "0", {0, 0}, {400, 60}, kScoreSize);
  GameObject* restart =
      MenuButton(panel, "RestartButton", "Restart", {0, -110}, kButtonSize, OnMenu(&ZEP_MenuHandlerGameplay::RestartScene));
  GameObject* leave =
      MenuButton(panel, "MainMenuButton", "Main menu", {0, -190}, kButtonSize, OnMenu(&ZEP_MenuHandlerGameplay::MainMenu));
  // The two buttons slide in when the view opens, one after the other.
  auto* first = restart->AddComponent<ZEP_ButtonSlideAnimation>();
  first->slideFrom = ZEP_ButtonSlideAnimation::SlideFrom::Left;
  first->playSound = true;
  auto* second = leave->AddComponent<ZEP_ButtonSlideAnimation>();
  second->slideFrom = ZEP_ButtonSlideAnimation::SlideFrom::Right;
  second->playSound = true;
  second->playWhenThisEnds = first;
  menu->gameoverCanvas = view;
  menu->gameoverPanel = panel;

  // A won run opens the same view on its own page: no score is reckoned for a win, so it
  // shows the run's points and the best score as stored.
  GameObject* win = Node("WinPanel", view, {}, kPanelSize, {0.5f, 0.5f}, false);
  UiFill(win, kPanelColor);
  Caption(win, "Title", "You won!", {0, kPanelSize.y / 2 - 50}, {kPanelSize.x, 60}, kTitleSize);
  Caption(win, "PointsCaption", "Points", {0, 170}, {400, 40}, kCaptionSize);
  auto* pages = view->AddComponent<RunResultPages>();
  pages->winPointsText = Caption(win, "PointsText", "0", {0, 120}, {400, 60}, kScoreSize);
  Caption(win, "BestScoreCaption", "Best", {0, 50}, {400, 40}, kCaptionSize);
  pages->winBestText = Caption(win, "BestScoreText", "0", {0, 0}, {400, 60}, kScoreSize);
  MenuButton(win, "RestartButton", "Restart", {0, -110}, kButtonSize, OnMenu(&ZEP_MenuHandlerGameplay::RestartScene));
  MenuButton(win, "MainMenuButton", "Main menu", {0, -190}, kButtonSize, OnMenu(&ZEP_MenuHandlerGameplay::MainMenu));
  pages->resultPage = panel;
  pages->winPage = win;
}

void BuildChargeDialogs(GameObject* canvas, ZEP_MenuHandlerGameplay* menu) {
  // Asked for a restart with no play charge left.
  GameObject* panel = Page("ChargerDialog", canvas, "No play charges left");
  menu->chargerDialog = panel->transform()->parent()->gameObject();
  Caption(panel, "Message", "Your play charges refill over time.", {0, 60}, {480, 120}, kCaptionSize);
  MenuButton(panel, "MainMenuButton", "Main menu", {0, -150}, kButtonSize, OnMenu(&ZEP_MenuHandlerGameplay::MainMenu));

  // The menu's own out-of-charge page; closing it goes back to the options menu.
  panel = Page("EndOfChargeMenu", canvas, "No play charges left");
  menu->endOfChargeMenu = panel->transform()->parent()->gameObject();
  MenuButton(panel, "CloseButton", "Close", {0, -150}, kButtonSize, OnMenu(&ZEP_MenuHandlerGameplay::CloseChargePanel));

  // The connection-lost panel of an online run.
  panel = Page("ConnectionLostPanel", canvas, "Connection lost");
  auto* wifi = panel->transform()->parent()->gameObject()->AddComponent<GameoverManager>();
  MenuButton(panel, "MainMenuButton", "Main menu", {0, -150}, kButtonSize,
             On(wifi, [](GameoverManager& g) { g.Exit_Wifi_panel(); }));
}

// The car's health lamps and the cracked-glass overlays over the gauges, one step a hit.
void BuildDamageViews(GameObject* canvas, ZEP_MenuHandlerGameplay* menu) {
  for (int i = 0; i < 6; ++i) {
    GameObject* lamp =
        Node("DamageLamp" + std::to_string(i), canvas, {-290 + 30 * static_cast<float>(i), -60}, {20, 20}, {1, 1});
    UiFill(lamp, kLampColor, false);
    menu->DamageLamps[i] = lamp;
  }
  struct Glass {
    const char* name;
    Vector2 anchor, pos, size;
    Ref<GameObject>* slots;
  };
  const Glass glasses[] = {{"GlassSpeed", {0.5f, 0}, {0, 110}, {170, 170}, menu->DamageGlassSpeed.data()},
                           {"GlassOranium", {0, 1}, {100, -170}, {170, 170}, menu->DamageGlassOranium.data()},
                           {"GlassBoost", {1, 0.5f}, {-120, 60}, {130, 130}, menu->DamageGlassBoost.data()}};
  for (const Glass& g : glasses)
    for (int i = 0; i < 4; ++i) {
      GameObject* go = Node(g.name + std::to_string(i), canvas, g.pos, g.size, g.anchor, false);
      UiFill(go, kGlassColor, false);
      g.slots[i] = go;
    }
}

}  // namespace

GameObject* BuildRunMenus(GameObject* hud) {
  GameObject* root = GameObject::Create("RunMenus");
  UiRect(root)->setSizeDelta({1280, 720});
  MakeOverlayCanvas(root, kMenusOrder);

  // The in-run menu handler and the views it switches; the damage views go first so that
  // every page is drawn over them.
  auto* menu = Node("MenuHandler", root)->AddComponent<ZEP_MenuHandlerGameplay>();
  menu->gameplayCanvas = hud;
  BuildDamageViews(root, menu);
  InGamePauseMenuManager* pause = BuildPauseMenu(root, hud);
  menu->optionsMenu = pause->pauseMenu;  // the options toggle opens the pause page
  BuildResultPanel(root, menu);
  BuildChargeDialogs(root, menu);
  GameObject* tilt = Caption(root, "TiltInfo", "Tilt the phone to steer", {0, -200}, {600, 60}, kCaptionSize)->gameObject();
  tilt->SetActive(false);
  menu->tiltInfo = tilt;

  // The scene's music player.
  GameObject* music = Node("Soundtracks", root);
  auto* src = music->AddComponent<AudioSource>();
  src->playOnAwake = false;
  auto* tracks = music->AddComponent<ZEP_Soundtracks>();
  tracks->source = src;
  tracks->setEnabled(false);  // the run controller plays the run's own music layers
  return root;
}

}  // namespace scenes
