#pragma once
// The gameplay scene's pause menu: a small state machine over the pause page, the options page
// and four settings panels, driven by buttons and the back key. Keeps the sound and music
// switches ("EffectsVolume", "MusicsVolume") and the steering scheme ("ControllerType") in
// preferences. Pausing itself is the in-run menu's options toggle.
#include <vector>

#include "platform/engine/EngineAll.h"

namespace eng {
class Image;
}

class InGamePauseMenuManager : public eng::MonoBehaviour {
 public:
  enum class menus { nothig = 0, pause = 1, options = 2, control = 3, quality = 4, sounds = 5, music = 6 };

  static inline eng::Ref<InGamePauseMenuManager> instance;
  static inline menus menu = menus::nothig;

  // ---- scene values ----
  eng::Ref<eng::GameObject> pauseMenu, optionsMenu, controlsPanel, qualityPanel, soundsPanel, musicPanel;
  eng::Ref<eng::GameObject> soundOn, soundOff, musicOn, musicOff;  // switch pictures (each has an Image)
  eng::Ref<eng::GameObject> manual, autoGas, gyro;                  // scheme pictures (each has an Image)
  std::vector<eng::Ref<eng::GameObject>> hud;                       // slots 0 and 1 hide during the pause

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OnClickBackButton();
  void OnClickPauseMenu();
  void OnClickOptionsPanel();
  void OnClickControlsPanel();
  void OnClickQualityPanel();
  void OnClickSoundsPanel();
  void OnClickMusicPanel();
  void OnClickResume();
  void DisableHud();
  void EnableHud();
  void EnableEffectsSound();
  void DisableEffectsSound();
  void EnableMusicsSound();
  void DisableMusicsSound();
  void SoundAndMusicCheckSprite();
  void SetMusicAndSoundSetings();
  void OnClickManualGas();
  void OnClickAutoGas();
  void OnClickGyro();
  void CheckControllerSprite();
  void SetControlSettings();
  void Recharge() {}

 private:
  void OpenPanel(menus m, const eng::Ref<eng::GameObject>& panel);
  void ApplyScheme(bool accelerometer, bool steeringWheel);
  static void SetImage(const eng::Ref<eng::GameObject>& go, bool on);
  void SetHud(bool on);
};
