/*
 * Works as a state machine around activeItem: presses start coroutines that test it, move it on
 * and play matching animations. Because the routines sleep while an animation runs, other presses
 * can change activeItem in between, so a routine tests it again before hiding a panel. Both run
 * buttons end in StartLoading, whose two routines share gameisLoaded. An online press without a
 * nickname detours through ChangeName and its callback, which then presses the online button
 * again. Choices in the options go to the preferences first, and the marks are redrawn from there.
 */
#include "shell/MainMenuController.h"

#include <algorithm>

#include "backend/kit/KelvraKit.h"
#include "platform/engine/Route.h"
#include "platform/scene/AudioListener.h"
#include "platform/services/Toast.h"
#include "platform/text/Localization.h"
#include "shell/PrefsManager.h"
#include "shell/UserDataInit.h"
#include "shell/ads/ChartBoostController.h"
#include "shell/charges/GameChargeTimer.h"
#include "shell/profile/Profile.h"
#include "shell/start/StartSceneManager.h"
#include "uikit/utilities/SmallComponents.h"

using namespace eng;

namespace {

// An unset animator costs only the animation; the state changes around the call still happen.
void Play(const Ref<Animator>& animator, std::string_view state) {
  if (animator) animator->Play(state, -1, 0);
}

void Show(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

void Mark(const Ref<Image>& image, bool on) {
  if (image) image->setEnabled(on);
}

// Unlike the Image overload, which switches just the component, this one switches the whole
// object.
void Mark(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

std::string Term(const char* key) { return Localization::Instance().GetTranslation(key, true); }

}  // namespace

int MainMenuController::NameChangeLimit() { return DontDestroy::testMode ? kTestNameChanges : kNameChanges; }

// The profile's local record wins. The copy in UserDataInit is read only while that record or its
// counter is missing, and with neither the answer is 0, which makes StartOnlineRun ask for a name.
int MainMenuController::NickNameCounter() {
  Profile& profile = Profile::Instance();
  if (profile.Offline && profile.Offline->NickNameCounter) return profile.Offline->NickNameCounter->LocalValue;
  if (UserDataInit* data = UserDataInit::instance.get()) return data->nickNameCounter;
  return 0;
}

// The time scale belongs to the engine and not to this scene, so a value set elsewhere has to be
// put back to normal here.
void MainMenuController::Awake() { Engine::current().setTimeScale(1); }

// Putting activeItem back to "MainMenu" also makes runStarting() false, so the buttons respond
// again.
void MainMenuController::OnEnable() {
  activeItem = "MainMenu";
  const int best = PlayerPrefs::GetInt("BestScore", 0);
  if (highScore) highScore->setText(std::to_string(best));
}

void MainMenuController::Start() {
  // In the gameplay scene this component leaves the route event and the name label alone.
  if (Engine::current().activeScene().buildIndex == kGameplayScene) return;
  if (highScore) Route::Event("best score: " + highScore->text());
  if (PlayerPrefs::GetInt("GoogleLogin", 0) == 1 && changeNameDefaultText)
    changeNameDefaultText->setText(PlayerPrefs::GetString("GooglePlayer", ""));
}

void MainMenuController::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) {
    StartCoroutine(EscapeButtonLogic());
    OnClickButtons();
  }
}

void MainMenuController::ButtonsClick(const std::string& buttonName) { StartCoroutine(ButtonsLogic(buttonName)); }

void MainMenuController::BackButtonClick() { StartCoroutine(BackButtonLogic()); }

void MainMenuController::OnClickButtons() {
  if (clickSounds) clickSounds->Play();
}

bool MainMenuController::Reachable() const {
  return Application::internetReachability != NetworkReachability::NotReachable;
}

// The name is taken by value because the routine outlives the call that started it, and OpenTab
// holds a view into it across its own wait.
Coroutine MainMenuController::ButtonsLogic(std::string name) {
  // A run on its way takes no more buttons: one load, one charge.
  if (runStarting()) co_return;
  if (name == "OptionsMenu") {
    activeItem = "OptionsMenu";
    activeAnimator = optionsMenuAnimation;
    activePanel = optionsPanel;
    // Switches off the mark of the tab used last, so the options open with no tab selected.
    OptionButtonsSprites(nullptr);
    Play(mainMenuAnimation, "MenuItemsBack");
    Show(optionsPanel, true);
    Play(optionsMenuAnimation, "OptionsMenuForward");
    Play(blurAnimation, "BlurAnimationForward");
    Route::Panel("OptionsMenu");
  } else if (name == "Controls" || name == "Quality" || name == "Music" || name == "Sound" || name == "Language") {
    co_await OpenTab(name);
  } else if (name == "ManualGas" || name == "AutoGas" || name == "Gyro") {
    PlayerPrefs::SetString("ControllerType", name == "ManualGas" ? "Manual" : name == "AutoGas" ? "Auto" : "Gyro");
    // Redraws from the preference just written, so "AutoGas" lights up through the stored "Auto".
    ControlMarks();
  } else if (name == "LowQuality" || name == "MediumQuality" || name == "HighQuality") {
    PlayerPrefs::SetInt("QualityLevel", name == "LowQuality" ? 0 : name == "MediumQuality" ? 1 : 2);
    QualityMarks();
  } else if (name == "MusicOn" || name == "MusicOff") {
    const int on = name == "MusicOn" ? 1 : 0;
    AudioListener::setVolume(static_cast<float>(on));
    PlayerPrefs::SetInt("MusicsVolume", on);
    CheckSoundSprites();
  } else if (name == "SoundOn" || name == "SoundOff") {
    PlayerPrefs::SetInt("EffectsVolume", name == "SoundOn" ? 1 : 0);
    CheckSoundSprites();
  } else if (name == "English" || name == "Persian") {
    PlayerPrefs::SetString("Language", name);
    LanguageMarks();
  } else if (name == "AloneToSurvive") {
    // Only checks that a charge is left. It is spent later by ChargeController in the gameplay
    // scene, so a press that fails here costs nothing.
    if (PrefsManager::leftgames() < 1) {
      OpenRecharge(true);
      co_return;
    }
    // Set before the half-second wait: runStarting() is then already true, and a second press
    // during the wait stops at the guard above.
    activeItem = "AloneToSurvive";
    StampCharges();
    co_await WaitForSeconds{0.5f};
    Play(mainMenuAnimation, "MenuItemsBack");
    // Must be set before loading starts, since the gameplay scene reads it.
    isOnline = false;
    StartLoading();
  } else if (name == "OnlineOfTorvik") {
    StartOnlineRun();
  } else if (name == "RechargePanel") {
    Recharge();
  } else if (name == "Recharge") {
    activeItem = "MainMenu";
    // The buttons come back too: without them the menu would be empty.
    Play(mainMenuAnimation, "MenuItemsForward");
    Play(rechargePanelAnimation, "PopupBack");
    Play(blurAnimation, "BlurAnimationBack");
    co_await WaitForSeconds{1};
    // A later press may have opened it again in the meantime.
    if (activeItem != "RechargePanel") Show(rechargePanel, false);
  }
}

// Both ways of opening end in the same state, so the back button closes the panel alike. The popup
// way plays "PopupForward" explicitly; the other relies on switching the object off and on.
void MainMenuController::OpenRecharge(bool popup) {
  Play(mainMenuAnimation, "MenuItemsBack");
  if (popup) {
    Show(rechargePanel, true);
    Play(rechargePanelAnimation, "PopupForward");
  } else {
    Show(rechargePanel, false);  // restarts its animator
    Show(rechargePanel, true);
  }
  Play(blurAnimation, "BlurAnimationForward");
  activeItem = "RechargePanel";
  activeAnimator = rechargePanelAnimation;
  activePanel = rechargePanel;
  Route::Panel("RechargePanel");
}

// Call this before the run's charge is spent. The choice depends on the count still being
// untouched: a full store goes to FirstRun, and one less would go to NewRun instead.
void MainMenuController::StampCharges() {
  GameChargeTimer* keeper = GameChargeTimer::instance.get();
  if (!keeper) return;
  if (PrefsManager::leftgames() == PrefsManager::kMaxCharges) keeper->FirstRun();
  else keeper->NewRun();
}

// The two routines run side by side; the text one keeps going until the screen one sets
// gameisLoaded.
void MainMenuController::StartLoading() {
  StartCoroutine(LoadingText());
  StartCoroutine(LoadingScreenLogic());
}

// The checks go in order: nickname, charge, network. activeItem takes the run's name only after
// all three pass, so a refused press never locks the buttons.
void MainMenuController::StartOnlineRun() {
  if (NickNameCounter() < 1) {
    Play(mainMenuAnimation, "MenuItemsBack");
    Play(blurAnimation, "BlurAnimationForward");
    Show(changeNamePanel, true);
    if (changeNameDefaultText)
      changeNameDefaultText->setText(PlayerPrefs::GetInt("GoogleLogin", 0) == 1
                                         ? PlayerPrefs::GetString("GooglePlayer", "")
                                         : std::string("Survivor"));
    Play(changeNamePanelAnimation, "PopupForward");
    // The panel becomes the current item, so Back and Escape can close it without a name being
    // chosen.
    activeItem = "ChangeNamePanel";
    activeAnimator = changeNamePanelAnimation;
    activePanel = changeNamePanel;
    Route::Panel("ChangeNamePanel");
    return;
  }
  if (PrefsManager::leftgames() > 0) {
    if (!Reachable()) {
      StartCoroutine(Wifi_Timer());
      return;
    }
    activeItem = "OnlineOfTorvik";
    isOnline = true;
    StampCharges();
    Play(mainMenuAnimation, "MenuItemsBack");
    StartLoading();
    return;
  }
  OpenRecharge(false);
}

// A full store is turned away before the network is looked at, so a player with nothing to gain
// sees the toast even when offline.
void MainMenuController::Recharge() {
  if (PrefsManager::leftgames() >= PrefsManager::kMaxCharges) {
    Toast::Show(kFullToast);
    return;
  }
  if (!Reachable()) {
    StartCoroutine(Wifi_Timer());
    return;
  }
  // One video at a time: a press while one is asked for or on screen does nothing more.
  if (videoPending_) return;
  if (!ChartBoostController::Ensure()) return;
  videoPending_ = true;
  // Shared by the callbacks, which outlive this call. Once the reward has been given, a later call
  // of the failure callback only clears the pending flag and shows no message.
  auto rewarded = std::make_shared<bool>(false);
  // The menu may be destroyed while the video is up; the reference then tests false and the
  // callback leaves its members alone.
  Ref<MainMenuController> self(this);
  auto failed = [self, rewarded] {
    if (self) self->videoPending_ = false;
    if (!*rewarded) Toast::Show(Term("AdNotAvailable"));
  };
  ChartBoostController::ShowRewarded(
      nullptr, failed, failed, [rewarded] {
        *rewarded = true;
        // Uses no member of the menu, so the charge is counted even if this controller is gone by
        // now.
        PrefsManager::setLeftgames(PrefsManager::leftgames() + 1);
        if (GameChargeTimer* keeper = GameChargeTimer::instance.get()) keeper->setChargeQuantity();
        Engine& engine = Engine::current();
        // Reloads the menu only when the player is still in it; a reward that arrives in another
        // scene must not pull the player out.
        if (engine.activeScene().buildIndex == kMainMenuScene) engine.LoadScene(kMainMenuScene);
      });
}

// The tab's highlight and its marks change at once, while the panel itself may follow after a
// short wait. The view must stay valid until the routine ends, which holds because the caller
// awaits it with its own string.
Coroutine MainMenuController::OpenTab(std::string_view tab) {
  Show(controlsParentObject, tab == "Controls");
  Ref<Image> button = tab == "Controls" ? controlsButton
                      : tab == "Quality" ? qualityButton
                      : tab == "Music"   ? musicButton
                      : tab == "Sound"   ? soundButton
                                         : languageButton;
  OptionButtonsSprites(button.get());
  RefreshMarks(tab);
  // Only a move from one tab to a different one waits. Coming from the options page, or pressing
  // the current tab again, goes straight on to opening the panel.
  const bool otherTab = activeItem != tab && (activeItem == "Controls" || activeItem == "Quality" ||
                                              activeItem == "Music" || activeItem == "Sound" || activeItem == "Language");
  if (otherTab) {
    Play(activeAnimator, "OptionsUnderMenuBack");
    Ref<GameObject> closing = activePanel;
    co_await WaitForSeconds{0.2f};
    // Unless a press in the wait opened that tab again.
    if (closing && activeItem != PanelTab(closing.get())) closing->SetActive(false);
  }
  activeItem = std::string(tab);
  activeAnimator = tab == "Controls" ? controlsPanelAnimation
                   : tab == "Quality" ? qualityPanelAnimation
                   : tab == "Music"   ? musicPanelAnimation
                   : tab == "Sound"   ? soundPanelAnimation
                                      : languagePanelAnimation;
  activePanel = tab == "Controls" ? controlsPanel
                : tab == "Quality" ? qualityPanel
                : tab == "Music"   ? musicPanel
                : tab == "Sound"   ? soundPanel
                                   : languagePanel;
  Show(activePanel, true);
  Play(activeAnimator, "OptionsUnderMenuForward");
  Route::Panel(tab);
}

// Turns a panel back into the name activeItem uses for it; a panel that is none of the five gives
// an empty string.
std::string MainMenuController::PanelTab(const GameObject* panel) const {
  if (panel == controlsPanel.get()) return "Controls";
  if (panel == qualityPanel.get()) return "Quality";
  if (panel == musicPanel.get()) return "Music";
  if (panel == soundPanel.get()) return "Sound";
  if (panel == languagePanel.get()) return "Language";
  return "";
}

// Keeps at most one tab highlighted by switching off the remembered one first. Pressing the same
// tab twice therefore switches it off and on again and ends with it on. With null the old one is
// still remembered, and switching it off again later changes nothing.
void MainMenuController::OptionButtonsSprites(Image* button) {
  if (currentOptionButton) currentOptionButton->setEnabled(false);
  if (!button) return;
  currentOptionButton = Ref<Image>(button);
  button->setEnabled(true);
}

// Music and sound share one refresh because it redraws both pairs.
void MainMenuController::RefreshMarks(std::string_view tab) {
  if (tab == "Controls") ControlMarks();
  else if (tab == "Quality") QualityMarks();
  else if (tab == "Music" || tab == "Sound") CheckSoundSprites();
  else if (tab == "Language") LanguageMarks();
}

// A missing choice is written as "Manual" and not just assumed, so later readers find the key.
// Each scheme has two marks, an object and an image, that change together; a stored value outside
// the three turns all six off.
void MainMenuController::ControlMarks() {
  if (!PlayerPrefs::HasKey("ControllerType")) PlayerPrefs::SetString("ControllerType", "Manual");
  const std::string type = PlayerPrefs::GetString("ControllerType", "Manual");
  Mark(manualGasImage, type == "Manual");
  Mark(manualGasButton, type == "Manual");
  Mark(AutoGasImage, type == "Auto");
  Mark(autoGasButton, type == "Auto");
  Mark(GyroImage, type == "Gyro");
  Mark(gyroButton, type == "Gyro");
}

void MainMenuController::QualityMarks() {
  // InGameQuality takes a missing key as 0, so storing the 2 here keeps both places showing the
  // same level.
  if (!PlayerPrefs::HasKey("QualityLevel")) PlayerPrefs::SetInt("QualityLevel", 2);
  const int level = PlayerPrefs::GetInt("QualityLevel", 2);
  Mark(lowQualityButton, level == 0);
  Mark(mediumQualityButton, level == 1);
  Mark(HighQualityButton, level == 2);
}

// Music and effects are handled separately, and each defaults to on. A stored 1 lights the on mark
// and clears the off mark, 0 does the reverse, and another value leaves that pair as it was.
void MainMenuController::CheckSoundSprites() {
  if (!PlayerPrefs::HasKey("MusicsVolume")) PlayerPrefs::SetInt("MusicsVolume", 1);
  if (!PlayerPrefs::HasKey("EffectsVolume")) PlayerPrefs::SetInt("EffectsVolume", 1);
  const int music = PlayerPrefs::GetInt("MusicsVolume", 1);
  if (music == 1 || music == 0) {
    Mark(musicOnButton, music == 1);
    Mark(musicOffButton, music == 0);
  }
  const int effects = PlayerPrefs::GetInt("EffectsVolume", 1);
  if (effects == 1 || effects == 0) {
    Mark(soundOnButton, effects == 1);
    Mark(soundOffButton, effects == 0);
  }
}

// As with the sound marks, a stored language other than these two leaves both marks untouched.
void MainMenuController::LanguageMarks() {
  if (!PlayerPrefs::HasKey("Language")) PlayerPrefs::SetString("Language", "English");
  const std::string language = PlayerPrefs::GetString("Language", "English");
  if (language == "English" || language == "Persian") {
    Mark(englishButton, language == "English");
    Mark(persianButton, language == "Persian");
  }
}

void MainMenuController::SetLanguage(const std::string& key, const std::string& value) {
  PlayerPrefs::SetString(key, value);
  LanguageMarks();
}

void MainMenuController::RechargeGame() {
  PrefsManager::setLeftgames(PrefsManager::leftgames() + 3);  // the setter keeps it to six
  if (GameChargeTimer* keeper = GameChargeTimer::instance.get()) keeper->setChargeQuantity();
}

// Refusing does the same as Escape on the close panel, but this is no coroutine, so the delayed
// hiding is handed to HideLater.
void MainMenuController::CloseGame(bool close) {
  if (close) {
    Application::Quit();
    return;
  }
  Play(closePanelAnimation, "PopupBack");
  Play(mainMenuAnimation, "MenuItemsForward");
  Play(blurAnimation, "BlurAnimationBack");
  activeItem = "MainMenu";
  StartCoroutine(HideLater(closePanel, 0.5f));
}

// Holds its own reference to the panel; one destroyed during the wait tests false and is skipped.
// For the close panel, activeItem is "MainMenu" after a refusal, so it is hidden, but "ClosePanel"
// after a quick Escape, so it stays.
Coroutine MainMenuController::HideLater(Ref<GameObject> panel, float seconds) {
  co_await WaitForSeconds{seconds};
  // Unless it was opened again meanwhile.
  if (panel && !(panel == closePanel && activeItem == "ClosePanel") &&
      !(panel == activePanel && activeItem != "MainMenu" && activeItem != "OptionsMenu"))
    panel->SetActive(false);
}

// Each branch moves activeItem to the parent page before it waits, so a further press acts on the
// page now on top. After the wait the panel is hidden only if it was not opened again. Items
// without a branch, such as "MainMenu" or a starting run, make the press do nothing.
Coroutine MainMenuController::BackButtonLogic() {
  // A copy, because the branches overwrite activeItem and still need to know which panel they were
  // closing.
  const std::string item = activeItem;
  if (item == "Controls") {
    // The controls tab has this extra object, which goes at once and does not wait for the panel's
    // animation.
    Show(controlsParentObject, false);
    activeItem = "OptionsMenu";
    Play(controlsPanelAnimation, "OptionsUnderMenuBack");
    Ref<GameObject> panel = controlsPanel;
    activeAnimator = {};
    activePanel = {};
    co_await WaitForSeconds{0.2f};
    if (activeItem != "Controls") Show(panel, false);
  } else if (item == "Quality" || item == "Music" || item == "Sound" || item == "Language") {
    activeItem = "OptionsMenu";
    Ref<Animator> animator = item == "Quality" ? qualityPanelAnimation
                             : item == "Music" ? musicPanelAnimation
                             : item == "Sound" ? soundPanelAnimation
                                               : languagePanelAnimation;
    Ref<GameObject> panel = item == "Quality" ? qualityPanel
                            : item == "Music" ? musicPanel
                            : item == "Sound" ? soundPanel
                                              : languagePanel;
    Play(animator, "OptionsUnderMenuBack");
    activeAnimator = {};
    activePanel = {};
    co_await WaitForSeconds{0.2f};
    if (activeItem != item) Show(panel, false);
  } else if (item == "OptionsMenu") {
    activeItem = "MainMenu";
    Play(optionsMenuAnimation, "OptionsMenuBack");
    Play(mainMenuAnimation, "MenuItemsForward");
    Play(blurAnimation, "BlurAnimationBack");
    activeAnimator = {};
    activePanel = {};
    co_await WaitForSeconds{1};
    // Comparing with "OptionsMenu" alone would not do, because the options page also lies under
    // its tabs: reopening it and pressing Music within the second leaves activeItem at "Music",
    // and the page must stay visible.
    if (activeItem == "MainMenu" || activeItem == "ClosePanel") Show(optionsPanel, false);
  } else if (item == "ChangeNamePanel") {
    activeItem = "MainMenu";
    Play(mainMenuAnimation, "MenuItemsForward");
    Play(changeNamePanelAnimation, "PopupBack");
    Play(blurAnimation, "BlurAnimationBack");
    activeAnimator = {};
    activePanel = {};
    co_await WaitForSeconds{1};
    if (activeItem != "ChangeNamePanel") Show(changeNamePanel, false);
  } else if (item == "RechargePanel") {
    activeItem = "MainMenu";
    Play(mainMenuAnimation, "MenuItemsForward");
    Play(rechargePanelAnimation, "PopupBack");
    Play(blurAnimation, "BlurAnimationBack");
    activeAnimator = {};
    activePanel = {};
    co_await WaitForSeconds{0.5f};
    if (activeItem != "RechargePanel") Show(rechargePanel, false);
  }
}

// Escape on the bare menu asks about closing, a second Escape takes the question back, and
// anywhere else it acts as the back button. While a run is starting it therefore cannot cancel the
// load.
Coroutine MainMenuController::EscapeButtonLogic() {
  if (activeItem == "MainMenu") {
    Play(mainMenuAnimation, "MenuItemsBack");
    Show(closePanel, true);
    Play(closePanelAnimation, "PopupForward");
    activeItem = "ClosePanel";
    Play(blurAnimation, "BlurAnimationForward");
    Route::Panel("ClosePanel");
    co_return;
  }
  if (activeItem == "ClosePanel") {
    Play(mainMenuAnimation, "MenuItemsForward");
    Play(closePanelAnimation, "PopupBack");
    activeItem = "MainMenu";
    Play(blurAnimation, "BlurAnimationBack");
    co_await WaitForSeconds{0.5f};
    if (activeItem != "ClosePanel") Show(closePanel, false);
    co_return;
  }
  co_await BackButtonLogic();
}

// The loading screen is up for three seconds before the load even begins, so that is the least
// time it shows.
Coroutine MainMenuController::LoadingScreenLogic() {
  Show(loadingScreenObj, true);
  Route::Panel("LoadingScreen");
  co_await WaitForSeconds{3};
  async = Engine::current().LoadSceneAsync(kGameplayScene);
  if (!async) co_return;
  // Holds the new scene back until the loop below allows it, so gameisLoaded is set before the
  // switch. At progress 0.4 the loop just waits a frame; near 0.9 it sets the flag, allows
  // activation and keeps looping until the load is done.
  async->allowSceneActivation = false;
  while (async && !async->isDone()) {
    // The load holds at 0.9 (as a float sum, a hair under it) until it is allowed on.
    if (async->progress() >= 0.9f - 1e-4f) {
      gameisLoaded = true;
      async->allowSceneActivation = true;
    }
    co_await NextFrame{};
  }
}

// Adds a dot every half second: one at 0.5 s, two at 1 s, three at 1.5 s, then one again at 2 s.
// The flag is read only between rounds, so a round already begun plays to its end.
Coroutine MainMenuController::LoadingText() {
  if (loadingText) loadingText->setText("LOADING");
  while (!gameisLoaded) {
    static const char* const kDots[] = {"LOADING.", "LOADING..", "LOADING..."};
    for (const char* text : kDots) {
      co_await WaitForSeconds{0.5f};
      if (loadingText) loadingText->setText(text);
    }
  }
}

// Leaves activeItem alone, so the menu underneath stays in its state while the notice shows.
Coroutine MainMenuController::Wifi_Timer() {
  Show(Wifi, true);
  Show(wifiSpinner, true);
  Route::Panel("Wifi");
  co_await WaitForSeconds{2};
  Show(Wifi, false);
  Show(wifiSpinner, false);
}

// Only checks and sends the request. The name and the counter change in ChangeNickNameCallBack,
// once the answer is a success, so a failed attempt uses nothing up.
void MainMenuController::ChangeName() {
  if (namePending_) return;
  Profile& profile = Profile::Instance();
  // The first naming counts too: with a limit of 3, counters 0, 1 and 2 pass and 3 is refused.
  if (NickNameCounter() >= NameChangeLimit()) {
    if (GameObject* warning = GameObject::Find("warning_name")) {
      if (auto* label = warning->GetComponentInChildren<Text>()) label->setText(kNoMoreNameEnglish);
    } else {
      Toast::Show(PlayerPrefs::GetString("Language", "English") == "Persian" ? kNoMoreNamePersian
                                                                              : kNoMoreNameEnglish);
    }
    if (profile.Offline) profile.UpdateAndSaveOffline();
    Show(changeNamePanel, false);
    activeItem = "MainMenu";
    Play(mainMenuAnimation, "MenuItemsForward");
    Play(blurAnimation, "BlurAnimationBack");
    return;
  }
  KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance();
  if (!kit || !profile.Offline) {
    Toast::Show(Term("HaveProblem"));  // nobody signed in to rename
    return;
  }
  // Trimmed and cleaned; a blank entry keeps the name the player has (or the one offered).
  std::optional<std::string> name = StartSceneManager::CleanNickname(changeNameField ? changeNameField->text() : "");
  // For a blank entry the sources are tried in order: the name in use, the one in the profile's
  // record, then the text offered in the panel. Whichever is found goes through the same cleaning
  // as typed text, and may still be rejected.
  if (!name) {
    std::string old = UserDataInit::playerNickName;
    if (old.empty() && profile.Offline->PlayerNickName->LocalValue) old = *profile.Offline->PlayerNickName->LocalValue;
    if (old.empty() && changeNameDefaultText) old = changeNameDefaultText->text();
    name = StartSceneManager::CleanNickname(old);
  }
  if (!name) {
    Toast::Show(Term("HaveProblem"));
    return;
  }
  // Set before the request goes out: if the answer came during the call itself, setting it
  // afterwards would leave it on for good and block later changes.
  namePending_ = true;
  Ref<MainMenuController> self(this);
  // Empty password fields: only the nickname changes.
  kit->UpdateProfile(*name, "", "",
                     [self, chosen = *name](bool status, const std::optional<KelvraSDK::UserModel>&,
                                            const std::string&, int) {
                       if (self) self->ChangeNickNameCallBack(chosen, status);
                     });
}

// The pending flag is cleared first, whatever the outcome, so that a failure leaves the panel
// usable for another try.
void MainMenuController::ChangeNickNameCallBack(const std::string& name, bool status) {
  namePending_ = false;
  Profile& profile = Profile::Instance();
  if (KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance()) profile.User = kit->getLocalProfileData();
  if (!status || !profile.Offline) {
    // Nothing is used up: the player may try again.
    Toast::Show(Term("HaveProblem"));
    return;
  }
  UserDataInit::playerNickName = name;
  profile.Offline->PlayerNickName->LocalValue = name;
  // Read before either copy is written, then stored in both, so NickNameCounter() agrees whichever
  // one it uses. A first name takes it from 0 to 1, which is what lets StartOnlineRun past its
  // nickname check.
  const int counter = NickNameCounter() + 1;
  profile.Offline->NickNameCounter->LocalValue = counter;
  if (UserDataInit* data = UserDataInit::instance.get()) data->nickNameCounter = counter;
  PlayerPrefs::SetInt("setName", 1);
  // Saves after both the name and the counter are set, so one save carries the two together.
  profile.UpdateAndSaveOffline();
  Show(changeNamePanel, false);
  activeItem = "MainMenu";
  // The menu comes back; a run that starts now sends it away again.
  Play(mainMenuAnimation, "MenuItemsForward");
  Play(blurAnimation, "BlurAnimationBack");
  Route::Event("nickname: " + name);
  // Resumes the online press that the name panel interrupted. It goes through the normal entry, so
  // charge and network are still checked; activeItem must already be back at "MainMenu" for that.
  StartCoroutine(ButtonsLogic("OnlineOfTorvik"));
}
