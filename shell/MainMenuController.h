#pragma once
// The main menu scene's controller. Every button calls ButtonsClick with its own name and a
// timed routine dispatches on it; activeItem names the panel on top, which the back button and
// Escape close with its animations. It owns the options (control scheme, quality, music,
// effects, language, stored as preferences), the two run buttons with their play-charge gate
// ("AloneToSurvive" solo, "OnlineOfTorvik" online, which first needs a chosen nickname), the
// recharge panel that trades a rewarded video for a charge, the limited nickname change and
// the loading screen to the gameplay scene. The gameplay scene reads isOnline when it starts.
//
// A run that is starting takes no more buttons (one load, one charge). Panels that open print
// "panel: NAME" on the route (the activeItem they set), and the best score prints
// "best score: N". Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/EngineAll.h"
#include "platform/scene/Animator.h"
#include "platform/scene/AudioSource.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/InputField.h"
#include "platform/ui/canvas/Text.h"

namespace KelvraSDK {
struct UserModel;
}

class MainMenuController : public eng::MonoBehaviour {
 public:
  // Set by the menu's run buttons: true for an online race.
  static inline bool isOnline = false;

  static constexpr int kMainMenuScene = 1;
  static constexpr int kGameplayScene = 2;
  static constexpr int kNameChanges = 3;
  static constexpr int kTestNameChanges = 5000;
  static constexpr const char* kFullToast = "شارژ شما پر میباشد.";
  static constexpr const char* kNoMoreNameEnglish = "You Can't Change Your Name Again!";
  static constexpr const char* kNoMoreNamePersian = "شما دیگر نمیتوانید نامتان را تغییر دهید";

  // ---- scene references ----
  eng::Ref<eng::Animator> mainMenuAnimation, optionsMenuAnimation, closePanelAnimation, rechargePanelAnimation,
      controlsPanelAnimation, qualityPanelAnimation, musicPanelAnimation, soundPanelAnimation,
      languagePanelAnimation, changeNamePanelAnimation, blurAnimation;
  eng::Ref<eng::GameObject> optionsPanel, rechargePanel, closePanel, controlsPanel, qualityPanel, musicPanel,
      soundPanel, languagePanel, changeNamePanel, controlsParentObject;
  // The marks: an image that is on for the selected tab or the current choice.
  eng::Ref<eng::Image> controlsButton, qualityButton, musicButton, soundButton, languageButton;
  eng::Ref<eng::Image> manualGasButton, autoGasButton, gyroButton, musicOnButton, musicOffButton, soundOnButton,
      soundOffButton, lowQualityButton, mediumQualityButton, HighQualityButton, englishButton, persianButton;
  eng::Ref<eng::GameObject> manualGasImage, AutoGasImage, GyroImage;
  eng::Ref<eng::InputField> changeNameField;
  eng::Ref<eng::Text> changeNameDefaultText, highScore, loadingText;
  eng::Ref<eng::GameObject> loadingScreenObj, Wifi, wifiSpinner;
  eng::Ref<eng::AudioSource> clickSounds;

  // ---- state ----
  std::string activeItem;
  eng::Ref<eng::Animator> activeAnimator;
  eng::Ref<eng::GameObject> activePanel;
  eng::Ref<eng::Image> currentOptionButton;
  bool gameisLoaded = false;
  std::shared_ptr<eng::AsyncOperation> async;

  // ---- entries bound to the controls ----
  void ButtonsClick(const std::string& buttonName);
  void BackButtonClick();
  void ChangeName();
  void CloseGame(bool close);
  void OnClickButtons();
  // Adds 3 charges (never past six) and redraws the icons. No flow calls it.
  void RechargeGame();
  void CheckSoundSprites();
  void SetLanguage(const std::string& key, const std::string& value);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

  bool runStarting() const { return activeItem == "AloneToSurvive" || activeItem == "OnlineOfTorvik"; }
  bool namePending() const { return namePending_; }
  bool videoPending() const { return videoPending_; }
  // The change limit in force (higher in the developer test mode).
  static int NameChangeLimit();
  // The nickname counter, from the profile's local record (0 when there is none yet).
  static int NickNameCounter();

 private:
  eng::Coroutine ButtonsLogic(std::string buttonName);
  eng::Coroutine BackButtonLogic();
  eng::Coroutine EscapeButtonLogic();
  // A view, not a string: nothing that owns may be a temporary of a co_await (g++ 12).
  eng::Coroutine OpenTab(std::string_view tab);
  eng::Coroutine HideLater(eng::Ref<eng::GameObject> panel, float seconds);
  eng::Coroutine LoadingScreenLogic();
  eng::Coroutine LoadingText();
  eng::Coroutine Wifi_Timer();
  void OptionButtonsSprites(eng::Image* button);
  std::string PanelTab(const eng::GameObject* panel) const;
  void RefreshMarks(std::string_view tab);
  void ControlMarks();
  void QualityMarks();
  void LanguageMarks();
  void OpenRecharge(bool popup);
  void StartSoloRun();
  void StartOnlineRun();
  void Recharge();
  void StampCharges();
  void StartLoading();
  bool Reachable() const;
  void ChangeNickNameCallBack(const std::string& name, bool status);

  bool namePending_ = false;
  bool videoPending_ = false;
};
