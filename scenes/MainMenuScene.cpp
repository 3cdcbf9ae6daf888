/*
 * Builds the main menu in code as a stack of overlay canvases: the menu at the bottom, a dimming
 * layer, the pop-ups and, on top, the loading screen. MainMenuController is the hub: the builders
 * store the panels, marks, texts and animators they make in its fields, and the buttons call back
 * into it, mostly by passing a name to ButtonsClick. GameChargeTimer gets its icons and countdown
 * label the same way. Both objects are created inactive, filled by the builders and activated
 * last, because their creation may read those fields.
 */
#include "scenes/MainMenuScene.h"

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/scene/AnimationClip.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "platform/text/Localization.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/InputField.h"
#include "platform/ui/canvas/Text.h"
#include "scenes/templates/UiParts.h"
#include "shell/MainMenuController.h"
#include "shell/ads/ChartBoostController.h"
#include "shell/ads/InitChartboost.h"
#include "shell/charges/GameChargeTimer.h"
#include "shell/menu/widgets/CustomInputField.h"
#include "shell/menu/widgets/ScreenSleepTimeoutController.h"
#include "shell/menu/widgets/SetName.h"
#include "shell/menu/widgets/selectInputField.h"

using namespace eng;

namespace scenes {

namespace {

// ---- looks (screen pixels of the overlay canvases) -------------------------------------------

constexpr int kMenuOrder = 10, kPopupOrder = 12, kLoadingOrder = 20;
const Color kBackground(0.06f, 0.08f, 0.12f, 1);
const Color kBand(0.10f, 0.13f, 0.19f, 1);
const Color kPanel(0.13f, 0.15f, 0.20f, 0.98f);
// A reference to the shared palette, as with kSecondButton and kText; the colours defined by value
// here belong to this menu alone.
const Color& kButton = kUiButton;
const Color kOnline(0.85f, 0.42f, 0.16f, 1);
const Color& kSecondButton = kUiSecondButton;
const Color kMark(0.35f, 0.85f, 0.45f, 1);
const Color& kText = kUiText;
const Color kDimText(0.75f, 0.8f, 0.9f, 1);
const Vector2 kRunButton(420, 84);
const Vector2 kPopup(640, 380);
const Vector2 kOptions(900, 560);
const Vector2 kChoice(220, 64);
constexpr float kSlideOut = 1600;  // how far the main group slides away
constexpr float kPopupSeconds = 0.25f, kSlideSeconds = 0.35f;
constexpr int kIcon = 56;
constexpr float kClosedScale = 0.001f;

std::string Term(const char* key) { return Localization::Instance().GetTranslation(key, true); }

// The position is measured from the parent's centre, so a positive y is above the middle.
Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
            int fontSize, const Color& color = kText) {
  return UiText(UiChild(parent, name, {0.5f, 0.5f}, pos, size), text, fontSize, color);
}

// A button named after what it does, with its caption in a child "Text".
Button* MakeButton(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, const Color& color,
                   const std::string& caption, std::function<void()> onClick) {
  GameObject* go = UiChild(parent, name, {0.5f, 0.5f}, pos, size);
  auto* button = go->AddComponent<Button>();
  // One image serves as both the button's look and its tap area, so the button reacts over its
  // full size.
  button->targetGraphic = UiFill(go, color);
  Label(go, "Text", caption, {}, size, 28);
  // An empty function is not registered, so a button may be made without an action.
  if (onClick) button->onClick.AddListener(std::move(onClick));
  return button;
}

// The mark of a tab or a choice: a bar under the caption, on for the current one.
Image* MarkOf(Button* button, Vector2 size) {
  // The bar is 16 narrower than the button and sits 5 above its bottom edge: under a choice 220
  // wide it is 204 wide and 6 high.
  GameObject* bar = UiChild(button->gameObject(), "Mark", {0.5f, 0}, {0, 5}, {size.x - 16, 6});
  Image* mark = UiFill(bar, kMark, false);
  // The image component is disabled, not the object, so showing the mark means enabling the Image.
  mark->setEnabled(false);
  return mark;
}

// ---- animations ---------------------------------------------------------------------------

std::shared_ptr<AnimationClip> ScaleClip(const char* name, float from, float to) {
  // The empty path targets the object that carries the animator. Only x and y are scaled, over the
  // pop-up duration.
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->SetCurve("", "localScale.x", AnimationCurve::EaseInOut(0, from, kPopupSeconds, to));
  clip->SetCurve("", "localScale.y", AnimationCurve::EaseInOut(0, from, kPopupSeconds, to));
  return clip;
}

// Makes a two-state controller that opens a panel from almost nothing and closes it again. The
// state names are the caller's, so code that plays a panel's animation must use the names given
// when it was built.
std::shared_ptr<AnimatorController> ScaleStates(const char* forward, const char* back) {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->name = forward;
  ctrl->AddState(forward, ScaleClip(forward, kClosedScale, 1));
  // Not quite 0: a panel left active after its closing animation must not take taps.
  ctrl->AddState(back, ScaleClip(back, 1, kClosedScale));
  // Opening is the default state, so a panel starts with its opening animation when its animator
  // begins to run.
  ctrl->setDefaultState(forward);
  return ctrl;
}

std::shared_ptr<AnimatorController> SlideStates() {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->name = "MenuItems";
  auto slide = [](const char* name, float from, float to) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    // Only x is animated, so the group keeps the height it was placed at.
    clip->SetCurve("", "localPosition.x", AnimationCurve::EaseInOut(0, from, kSlideSeconds, to));
    return clip;
  };
  ctrl->AddState("MenuItemsForward", slide("MenuItemsForward", -kSlideOut, 0));
  ctrl->AddState("MenuItemsBack", slide("MenuItemsBack", 0, -kSlideOut));
  // Sliding in is the default, so the menu arrives from the left when the scene starts.
  ctrl->setDefaultState("MenuItemsForward");
  return ctrl;
}

// The blur layer behind pop-ups: it dims the menu and takes its taps while on.
std::shared_ptr<AnimatorController> BlurStates() {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->name = "Blur";
  auto fade = [](const char* name, float from, float to) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    // The setter writes the alpha and decides whether the layer takes taps. Fading in to 0.7 over
    // 0.25 s, it passes 0.05 after about 18 ms and blocks the menu from then on; fading out, it
    // lets taps through again at about the same distance from the end.
    clip->SetCurve("", "Image.color.a", AnimationCurve::Linear(0, from, kPopupSeconds, to), [](GameObject& go, float a) {
      if (auto* img = go.GetComponent<Image>()) {
        // The colour is read back first so that only the alpha changes.
        Color c = img->color();
        c.a = a;
        img->setColor(c);
        img->raycastTarget = a > 0.05f;
      }
    });
    return clip;
  };
  // A state without a clip, used as the default: the layer stays clear until one of the fades is
  // played.
  ctrl->AddState("BlurIdle");
  ctrl->AddState("BlurAnimationForward", fade("BlurAnimationForward", 0, 0.7f));
  ctrl->AddState("BlurAnimationBack", fade("BlurAnimationBack", 0.7f, 0));
  ctrl->setDefaultState("BlurIdle");
  return ctrl;
}

Animator* Animate(GameObject* go, const std::shared_ptr<AnimatorController>& ctrl) {
  auto* anim = go->AddComponent<Animator>();
  // The menu's animations run in real time, so they keep their length whatever time scale is in
  // force.
  anim->updateMode = AnimatorUpdateMode::UnscaledTime;
  anim->setRuntimeAnimatorController(ctrl);
  return anim;
}

// ---- pictures -------------------------------------------------------------------------------

// A round charge icon: a lit disc, or an empty ring.
std::shared_ptr<Sprite> ChargeSprite(bool on) {
  auto texture = Texture2D::Create(kIcon, kIcon);
  // For the 56-pixel icon the centre is at 28, the outer radius is 25.76 and the inner one 19.04,
  // which makes the empty ring a little under 7 pixels thick.
  const float c = kIcon / 2.0f, outer = kIcon * 0.46f, inner = kIcon * 0.34f;
  for (int y = 0; y < kIcon; ++y) {
    for (int x = 0; x < kIcon; ++x) {
      // Distance is measured from the pixel's middle, hence the half added to each coordinate;
      // this keeps the disc symmetric in a texture of even size.
      const float d = std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c);
      Color px(0, 0, 0, 0);
      // Outside the outer radius the pixel stays transparent. Inside it, a lit icon is filled
      // throughout, while an empty one is grey only from the inner radius outwards.
      if (d <= outer) px = on ? Color(0.35f, 0.9f, 0.45f, 1) : (d >= inner ? Color(0.4f, 0.42f, 0.48f, 1) : px);
      // A paler core on the lit disc, up to a radius of about 10.5 pixels; it overwrites the green
      // set just before.
      if (on && d <= inner * 0.55f) px = Color(0.85f, 1, 0.88f, 1);
      texture->SetPixel(x, y, px);
    }
  }
  // One upload after the loops, since pixels set on the texture do not show until they are
  // applied.
  texture->Apply();
  auto sprite = Sprite::Create(texture, Rect(0, 0, kIcon, kIcon));
  sprite->name = on ? "ChargeOn" : "ChargeOff";
  return sprite;
}

// ---- the panels ----------------------------------------------------------------------------

template <class F>
std::function<void()> On(MainMenuController* menu, F f) {
  // Wraps a call on the menu in a guarded reference, so a button pressed after the controller is
  // gone does nothing. The callable is copied into the result and must not hold references to the
  // builder's locals.
  Ref<MainMenuController> ref(menu);
  return [ref, f] {
    if (ref) f(*ref.get());
  };
}

// Runs the general click handler first, then dispatches by name. The name is captured by value
// because the function outlives this call; it has to match a string that ButtonsClick knows.
std::function<void()> Click(MainMenuController* menu, const std::string& name) {
  return On(menu, [name](MainMenuController& m) {
    m.OnClickButtons();
    m.ButtonsClick(name);
  });
}

// Unlike Click it passes no name, so the controller must work out from its own state what to step
// back from.
std::function<void()> BackClick(MainMenuController* menu) {
  return On(menu, [](MainMenuController& m) {
    m.OnClickButtons();
    m.BackButtonClick();
  });
}

// A pop-up: its own canvas over the menu, a panel in the middle that scales in and out.
GameObject* Popup(const std::string& name, const std::string& title, Vector2 size, Animator** animator,
                  const char* forward = "PopupForward", const char* back = "PopupBack", int order = kPopupOrder) {
  // The canvas root stays active and only the panel inside is switched on and off. The animator
  // goes back through the pointer parameter, so the caller can store both.
  GameObject* root = GameObject::Create(name + "Canvas");
  MakeOverlayCanvas(root, order);
  GameObject* panel = UiChild(root, name, {0.5f, 0.5f}, {}, size);
  UiFill(panel, kPanel);
  // The title's centre is 45 below the top edge: in a panel 380 high that is y = 145.
  if (!title.empty()) Label(panel, "Title", title, {0, size.y / 2 - 45}, {size.x - 40, 60}, 34);
  *animator = Animate(panel, ScaleStates(forward, back));
  // Hidden only after the animator has its controller, so the panel is complete when it is first
  // shown.
  panel->SetActive(false);
  return panel;
}

// One button of an options tab: the name is both the object's name and the command sent to the
// controller, and the caption is the text on it.
struct Choice {
  const char* name;
  const char* caption;
};

// An options tab's panel: its choices in a row, each with its mark.
GameObject* TabPanel(GameObject* options, const std::string& name, const std::array<Choice, 3>& choices, int count,
                     MainMenuController* menu, std::array<Image*, 3>& marks, Animator** animator) {
  GameObject* panel = UiChild(options, name, {0.5f, 0.5f}, {0, -60}, {kOptions.x - 60, 260});
  UiFill(panel, kBand);
  const float step = kChoice.x + 30;
  // Centres the row for any count. The step is 250, so three choices stand at -250, 0 and 250, and
  // two at -125 and 125.
  const float first = -step * static_cast<float>(count - 1) / 2;
  for (int i = 0; i < count; ++i) {
    Button* b = MakeButton(panel, choices[i].name, {first + step * static_cast<float>(i), 40}, kChoice, kSecondButton,
                           choices[i].caption, Click(menu, choices[i].name));
    // Only the first count entries are written. After a tab with two choices, the third still
    // holds the mark of an earlier tab, so callers must not read it.
    marks[i] = MarkOf(b, kChoice);
  }
  *animator = Animate(panel, ScaleStates("OptionsUnderMenuForward", "OptionsUnderMenuBack"));
  panel->SetActive(false);
  return panel;
}

void BuildOptions(MainMenuController* menu) {
  Animator* anim = nullptr;
  GameObject* options = Popup("OptionsPanel", Term("Options"), kOptions, &anim, "OptionsMenuForward", "OptionsMenuBack");
  menu->optionsPanel = options;
  menu->optionsMenuAnimation = anim;
  const char* tabs[] = {"Controls", "Quality", "Music", "Sound", "Language"};
  // Runs parallel to the tab names: entry i receives the mark of tab i, so both lists have to be
  // changed together.
  Ref<Image>* tabMarks[] = {&menu->controlsButton, &menu->qualityButton, &menu->musicButton, &menu->soundButton,
                            &menu->languageButton};
  const Vector2 tab(160, 60);
  for (int i = 0; i < 5; ++i) {
    // The tabs stand at -340, -170, 0, 170 and 340; being 160 wide, they leave gaps of 10. The
    // language tab takes its caption from a different key, while its object name and command stay
    // "Language".
    Button* b = MakeButton(options, tabs[i], {-340.0f + 170.0f * static_cast<float>(i), 170}, tab, kSecondButton,
                           Term(i == 4 ? "LanguageTab" : tabs[i]), Click(menu, tabs[i]));
    *tabMarks[i] = MarkOf(b, tab);
  }
  MakeButton(options, "OptionsBack", {0, -kOptions.y / 2 + 50}, {220, 64}, kButton, Term("Back"), BackClick(menu));

  // The marks and the tab animator are reused for each tab, so they must be copied into the menu's
  // fields before the next TabPanel call overwrites them.
  std::array<Image*, 3> marks{};
  Animator* tabAnim = nullptr;
  menu->controlsPanel = TabPanel(options, "ControlsPanel",
                                 {{{"ManualGas", "Manual"}, {"AutoGas", "Auto"}, {"Gyro", "Tilt"}}}, 3, menu, marks,
                                 &tabAnim);
  menu->controlsPanelAnimation = tabAnim;
  menu->manualGasButton = marks[0];
  menu->autoGasButton = marks[1];
  menu->gyroButton = marks[2];
  // What each scheme means, shown under the choices while the controls tab is open.
  GameObject* explain = UiChild(options, "ControlsParent", {0.5f, 0.5f}, {0, -150}, {kOptions.x - 80, 60});
  menu->controlsParentObject = explain;
  // The three hints are made on the same spot, so showing more than one at a time would draw their
  // texts over each other.
  auto scheme = [&](const char* name, const std::string& text) {
    GameObject* go = UiChild(explain, name, {0.5f, 0.5f}, {}, {kOptions.x - 80, 60});
    UiText(go, text, 24, kDimText);
    return go;
  };
  menu->manualGasImage = scheme("ManualGasImage", Term("ControlsManualHint"));
  menu->AutoGasImage = scheme("AutoGasImage", Term("ControlsAutoHint"));
  menu->GyroImage = scheme("GyroImage", Term("ControlsGyroHint"));
  // Hides the three hints at once through their parent; each hint's own active state is left
  // untouched.
  explain->SetActive(false);
  explain->transform()->SetAsLastSibling();

  menu->qualityPanel = TabPanel(options, "QualityPanel",
                                {{{"LowQuality", "Low"}, {"MediumQuality", "Medium"}, {"HighQuality", "High"}}}, 3,
                                menu, marks, &tabAnim);
  menu->qualityPanelAnimation = tabAnim;
  menu->lowQualityButton = marks[0];
  menu->mediumQualityButton = marks[1];
  menu->HighQualityButton = marks[2];

  // The empty third entry only pads the fixed-size array; a count of 2 keeps it from becoming a
  // button.
  menu->musicPanel =
      TabPanel(options, "MusicPanel", {{{"MusicOn", "On"}, {"MusicOff", "Off"}, {"", ""}}}, 2, menu, marks, &tabAnim);
  menu->musicPanelAnimation = tabAnim;
  menu->musicOnButton = marks[0];
  menu->musicOffButton = marks[1];

  menu->soundPanel =
      TabPanel(options, "SoundPanel", {{{"SoundOn", "On"}, {"SoundOff", "Off"}, {"", ""}}}, 2, menu, marks, &tabAnim);
  menu->soundPanelAnimation = tabAnim;
  menu->soundOnButton = marks[0];
  menu->soundOffButton = marks[1];

  // Each language is written in its own script instead of being translated, so a player can find
  // it whatever language is set.
  menu->languagePanel = TabPanel(options, "LanguagePanel", {{{"English", "English"}, {"Persian", "فارسی"}, {"", ""}}},
                                 2, menu, marks, &tabAnim);
  menu->languagePanelAnimation = tabAnim;
  menu->englishButton = marks[0];
  menu->persianButton = marks[1];
}

// Builds the recharge, exit and nickname pop-ups. One animator variable serves the three, so each
// value is stored before the next Popup call replaces it.
void BuildPopups(MainMenuController* menu) {
  Animator* anim = nullptr;
  GameObject* recharge = Popup("RechargePanel", Term("NoChargesTitle"), kPopup, &anim);
  menu->rechargePanel = recharge;
  menu->rechargePanelAnimation = anim;
  Label(recharge, "Message", Term("NoChargesMessage"), {0, 40}, {kPopup.x - 60, 120}, 26, kDimText);
  // The rewarded video's button carries the panel's name, as the controller dispatches on it.
  MakeButton(recharge, "RechargePanel", {-140, -110}, {240, 70}, kButton, Term("WatchVideo"),
             Click(menu, "RechargePanel"));
  MakeButton(recharge, "Recharge", {140, -110}, {240, 70}, kSecondButton, Term("Close"), Click(menu, "Recharge"));

  GameObject* quit = Popup("ClosePanel", Term("Exit"), kPopup, &anim);
  menu->closePanel = quit;
  menu->closePanelAnimation = anim;
  // Both exit buttons call CloseGame directly with the answer, without the general click handler
  // or the dispatch by name.
  MakeButton(quit, "CloseYes", {-130, -90}, {200, 70}, kButton, Term("Yes"),
             On(menu, [](MainMenuController& m) { m.CloseGame(true); }));
  MakeButton(quit, "CloseNo", {130, -90}, {200, 70}, kSecondButton, Term("No"),
             On(menu, [](MainMenuController& m) { m.CloseGame(false); }));

  GameObject* name = Popup("ChangeNamePanel", Term("ChangeNickName"), kPopup, &anim);
  menu->changeNamePanel = name;
  menu->changeNamePanelAnimation = anim;
  GameObject* fieldObj = UiChild(name, "changeNameField", {0.5f, 0.5f}, {0, 20}, {460, 64});
  auto* fieldImage = UiFill(fieldObj, Color(1, 1, 1, 1));
  auto* field = fieldObj->AddComponent<InputField>();
  field->targetGraphic = fieldImage;
  // Limits a typed nickname to 64 characters.
  field->characterLimit = 64;
  Text* fieldText = Label(fieldObj, "Text", "", {}, {440, 64}, 28, Color(0.1f, 0.1f, 0.1f, 1));
  field->textComponent = fieldText;
  Text* placeholder = Label(fieldObj, "Placeholder", "Survivor", {}, {440, 64}, 28, Color(0.5f, 0.5f, 0.5f, 1));
  field->placeholder = placeholder;
  menu->changeNameField = field;
  // The grey placeholder doubles as the controller's default-name text, so both fields point at
  // the same object.
  menu->changeNameDefaultText = placeholder;
  auto* hint = fieldObj->AddComponent<CustomInputField>();
  hint->defultText = placeholder->gameObject();
  Ref<CustomInputField> hintRef(hint);
  // Each edit lets the hint component decide again whether the placeholder shows. The new text is
  // ignored here, as EnableDisable takes no argument.
  field->onValueChanged.AddListener([hintRef](std::string) {
    if (hintRef) hintRef->EnableDisable();
  });
  fieldObj->AddComponent<selectInputField>();
  MakeButton(name, "ChangeName", {-130, -110}, {220, 70}, kButton, Term("Confirm"), On(menu, [](MainMenuController& m) {
               m.OnClickButtons();
               // Takes no argument; the controller reaches the typed name through the field stored
               // in changeNameField.
               m.ChangeName();
             }));
  MakeButton(name, "ChangeNameBack", {130, -110}, {220, 70}, kSecondButton, Term("Back"), BackClick(menu));
}

void BuildMenu(MainMenuController* menu, GameChargeTimer* charges) {
  GameObject* canvas = GameObject::Create("MenuCanvas");
  MakeOverlayCanvas(canvas, kMenuOrder);
  // The background does not take taps, and neither does the band above it.
  UiFill(UiCover(canvas, "Background"), kBackground, false);

  // The top band: the nickname, the charges with the countdown, the best score.
  GameObject* band = UiChild(canvas, "TopBand", {0.5f, 1}, {0, -70}, {1280, 140});
  UiFill(band, kBand, false);
  GameObject* nick = UiChild(band, "NickName", {0, 0.5f}, {170, 0}, {300, 50});
  UiText(nick, "", 28, kText);
  nick->AddComponent<SetName>();

  // The width is worked out for six icons of 56 with 10 between them, 396 in all, while the loop
  // below follows kSlots; a different slot count needs this number changed too.
  GameObject* icons = UiChild(band, "Charges", {0.5f, 0.5f}, {0, 18}, {6 * (kIcon + 10), kIcon});
  for (int i = 0; i < GameChargeTimer::kSlots; ++i) {
    // Slots are placed from the row's left edge: the first centre is at 33, the next at 99, then
    // 165, in steps of 66.
    GameObject* slot = UiChild(icons, "Charge" + std::to_string(i), {0, 0.5f},
                               {kIcon / 2.0f + 5 + static_cast<float>(i * (kIcon + 10)), 0}, {kIcon, kIcon});
    // White, so that a charge sprite set on this image keeps its own colours.
    charges->chargeSprites[i] = UiFill(slot, Color(1, 1, 1, 1), false);
  }
  charges->chargeTimer = Label(band, "ChargeTimer", "", {0, -40}, {360, 36}, 24, kDimText);

  GameObject* best = UiChild(band, "Best", {1, 0.5f}, {-170, 0}, {300, 100});
  UiText(UiChild(best, "Caption", {0.5f, 0.5f}, {0, 22}, {300, 40}), Term("BestScore"), 24, kDimText);
  menu->highScore = UiText(UiChild(best, "HighScore", {0.5f, 0.5f}, {0, -18}, {300, 50}), "0", 36, kText);

  // The main group: the run buttons and the options, sliding out when a panel opens.
  GameObject* group = UiChild(canvas, "MainMenuItems", {0.5f, 0.5f}, {0, -50}, {500, 360});
  menu->mainMenuAnimation = Animate(group, SlideStates());
  Label(group, "Title", Term("MainMenuTitle"), {0, 150}, {700, 70}, 48);
  MakeButton(group, "AloneToSurvive", {0, 50}, kRunButton, kButton, Term("SoloRun"), Click(menu, "AloneToSurvive"));
  MakeButton(group, "OnlineOfTorvik", {0, -50}, kRunButton, kOnline, Term("OnlineRace"), Click(menu, "OnlineOfTorvik"));
  MakeButton(group, "OptionsMenu", {0, -150}, kRunButton, kSecondButton, Term("Options"), Click(menu, "OptionsMenu"));

  // The no-connection icon and its spinner, in the corner.
  GameObject* wifi = UiChild(canvas, "Wifi", {0, 0}, {200, 60}, {320, 60});
  UiFill(wifi, Color(0.6f, 0.15f, 0.15f, 0.95f), false);
  UiText(UiChild(wifi, "Text", {0.5f, 0.5f}, {}, {320, 60}), Term("NoConnection"), 24, kText);
  menu->Wifi = wifi;
  wifi->SetActive(false);
  GameObject* spinner = UiChild(canvas, "WifiSpinner", {0, 0}, {390, 60}, {36, 36});
  UiFill(spinner, kText, false);
  menu->wifiSpinner = spinner;
  spinner->SetActive(false);

  // The blur layer over the menu, under the pop-ups.
  GameObject* blurRoot = GameObject::Create("BlurCanvas");
  // One above the menu and one below the pop-ups, so dimming covers the first and leaves the
  // second bright.
  MakeOverlayCanvas(blurRoot, kMenuOrder + 1);
  GameObject* blur = UiCover(blurRoot, "Blur");
  // Starts clear and open to taps; the animation's setter changes both as it fades.
  UiFill(blur, Color(0, 0, 0, 0), false);
  menu->blurAnimation = Animate(blur, BlurStates());

  // The loading screen over everything.
  GameObject* loadingRoot = GameObject::Create("LoadingCanvas");
  MakeOverlayCanvas(loadingRoot, kLoadingOrder);
  GameObject* loading = UiCover(loadingRoot, "LoadingScreen");
  // Opaque and, with the default setting, taking taps, so the menu cannot be pressed while the
  // loading screen is up.
  UiFill(loading, kBackground);
  Label(loading, "Hint", Term("LoadingHint"), {0, 60}, {1000, 60}, 28, kDimText);
  menu->loadingText = Label(loading, "LoadingText", "LOADING", {0, -20}, {600, 70}, 44);
  menu->loadingScreenObj = loading;
  loading->SetActive(false);
}

}  // namespace

void BuildMainMenuScene() {
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->setTag("MainCamera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = kBackground;

  // The charge keeper: fields first, its creation draws the icons.
  GameObject* keeperObj = GameObject::Create("GameChargeTimer");
  keeperObj->SetActive(false);
  auto* charges = keeperObj->AddComponent<GameChargeTimer>();
  charges->roundTime = kChargeRefillMs;
  // Static, so the two icons are drawn once and shared by later builds of this scene.
  static const auto on = ChargeSprite(true);
  static const auto off = ChargeSprite(false);
  charges->timerOn = on;
  charges->timerOff = off;

  GameObject* menuObj = GameObject::Create("MainMenuController");
  // Inactive for the same reason as the charge keeper: the three builders below still have to fill
  // its fields.
  menuObj->SetActive(false);
  auto* menu = menuObj->AddComponent<MainMenuController>();
  menuObj->AddComponent<ScreenSleepTimeoutController>();
  menuObj->AddComponent<InitChartboost>();

  // Comes before either object is activated because it also supplies the keeper's icons and
  // countdown label.
  BuildMenu(menu, charges);
  BuildOptions(menu);
  BuildPopups(menu);

  // The rewarded videos' controller lives on the persistent services object.
  ChartBoostController::Ensure();
  // The keeper is activated before the menu, so its creation step has already run when the
  // controller starts.
  keeperObj->SetActive(true);
  menuObj->SetActive(true);
}

void RegisterMainMenu(Engine& engine) {
  // The scene is built anew each time the engine calls this function; registering creates no
  // objects.
  engine.RegisterScene(kMainMenuSceneIndex, "NewMenu", [] { BuildMainMenuScene(); });
}

}  // namespace scenes
