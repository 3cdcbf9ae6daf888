/*
 * Tracks which pause page is open in the static `menu` and moves between pages on button presses
 * and the back key. Opening and closing the pause goes through the in-run menu's options toggle,
 * while this class hides the HUD and switches the pages. Sound, music and steering choices are
 * written to preferences first, and the switch pictures are then redrawn from those stored values.
 * Start applies the sound settings at once and the steering scheme a moment later.
 */
#include "run/menus/InGamePauseMenuManager.h"

#include <string>

#include "online/room/ServerHandler.h"
#include "platform/engine/Input.h"
#include "platform/scene/AudioListener.h"
#include "platform/ui/canvas/Image.h"
#include "platform/vehicle/CarSettings.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/menus/ZEP_MenuHandlerGameplay.h"
#include "run/menus/ZEP_ResultPanels.h"

using namespace eng;

namespace {

void Show(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

void Options() {
  // OptionsMenu is a toggle, so each call that opens it needs one that closes it, or `menu` and
  // the real pause state drift apart.
  if (auto* m = ZEP_MenuHandlerGameplay::Instance()) m->OptionsMenu();
  else Debug::LogWarning("InGamePauseMenuManager: no in-run menu in the scene");
}

}  // namespace

void InGamePauseMenuManager::Awake() {
  // A duplicate removes itself before it can take over `instance`.
  if (instance && instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  RegisterMethod("SetControlSettings", [this] { SetControlSettings(); });
}

void InGamePauseMenuManager::OnDestroy() {
  // The comparison stops a destroyed duplicate from clearing the live instance.
  if (instance.get() == this) instance = nullptr;
}

void InGamePauseMenuManager::Start() {
  // `menu` is static and outlives the scene, so a run left while paused would otherwise start in
  // the pause state.
  menu = menus::nothig;
  SetMusicAndSoundSetings();
  Invoke("SetControlSettings", 0.1f);
}

void InGamePauseMenuManager::Update() {
  if (!Input::GetKeyDown(KeyCode::Escape)) return;
  // Modes 1 to 3 of the game-over panel swallow the back key; with no panel the mode counts as 0.
  const int mode = ZEP_GameOverPanel::instance ? ZEP_GameOverPanel::instance->mode : 0;
  if (mode >= 1 && mode <= 3) return;
  OnClickBackButton();
}

void InGamePauseMenuManager::OnClickBackButton() {
  auto* run = ZEP_GameplayHandler::Instance();
  if (run && run->isGameover) return;
  switch (menu) {
    case menus::nothig:
      // The pause cannot be opened over a shown online result.
      if (ServerHandler::instance && ServerHandler::instance->resultShow) return;
      Options();
      DisableHud();
      menu = menus::pause;
      break;
    case menus::pause:
      // Closing the toggle also hides the pages and restores the HUD from the in-run menu's side.
      Options();
      EnableHud();
      menu = menus::nothig;
      break;
    case menus::options:
      Show(optionsMenu, false);
      Show(pauseMenu, true);
      menu = menus::pause;
      break;
    case menus::control:
    case menus::quality:
    case menus::sounds:
    case menus::music: {
      // The four settings panels share one way back: close the open one and return to the options
      // page.
      const Ref<GameObject>& panel = menu == menus::control   ? controlsPanel
                                     : menu == menus::quality ? qualityPanel
                                     : menu == menus::sounds  ? soundsPanel
                                                              : musicPanel;
      Show(panel, false);
      Show(optionsMenu, true);
      menu = menus::options;
      break;
    }
  }
}

void InGamePauseMenuManager::OnClickPauseMenu() { Show(pauseMenu, true); }

void InGamePauseMenuManager::OnClickOptionsPanel() {
  menu = menus::options;
  Show(optionsMenu, true);
  Show(pauseMenu, false);
}

void InGamePauseMenuManager::OpenPanel(menus m, const Ref<GameObject>& panel) {
  // Recording the panel here tells OnClickBackButton which one to close.
  menu = m;
  Show(panel, true);
  Show(optionsMenu, false);
}

void InGamePauseMenuManager::OnClickControlsPanel() { OpenPanel(menus::control, controlsPanel); }
void InGamePauseMenuManager::OnClickQualityPanel() { OpenPanel(menus::quality, qualityPanel); }
void InGamePauseMenuManager::OnClickSoundsPanel() { OpenPanel(menus::sounds, soundsPanel); }
void InGamePauseMenuManager::OnClickMusicPanel() { OpenPanel(menus::music, musicPanel); }
void InGamePauseMenuManager::OnClickResume() { menu = menus::nothig; }

void InGamePauseMenuManager::SetHud(bool on) {
  // Slots past the second are left alone, and a shorter list is fine.
  for (size_t i = 0; i < hud.size() && i < 2; ++i) Show(hud[i], on);
}

void InGamePauseMenuManager::DisableHud() {
  SetHud(false);
  // Hiding the HUD also sets the state, so a caller that only wants it hidden still enters pause.
  menu = menus::pause;
}

void InGamePauseMenuManager::EnableHud() {
  SetHud(true);
  menu = menus::nothig;
}

void InGamePauseMenuManager::EnableEffectsSound() {
  PlayerPrefs::SetInt("EffectsVolume", 1);
  AudioListener::setVolume(1);
  // Redraws from the preference, so the value has to be stored before this call.
  SoundAndMusicCheckSprite();
}

void InGamePauseMenuManager::DisableEffectsSound() {
  PlayerPrefs::SetInt("EffectsVolume", 0);
  AudioListener::setVolume(0);
  SoundAndMusicCheckSprite();
}

void InGamePauseMenuManager::EnableMusicsSound() {
  PlayerPrefs::SetInt("MusicsVolume", 1);
  AudioListener::setVolume(1);
  SoundAndMusicCheckSprite();
}

void InGamePauseMenuManager::DisableMusicsSound() {
  PlayerPrefs::SetInt("MusicsVolume", 0);
  AudioListener::setVolume(0);
  SoundAndMusicCheckSprite();
}

void InGamePauseMenuManager::SetImage(const Ref<GameObject>& go, bool on) {
  if (!go) return;
  // Only the picture is switched; its object stays active.
  if (auto* image = go->GetComponent<Image>()) image->setEnabled(on);
}

void InGamePauseMenuManager::SoundAndMusicCheckSprite() {
  const int effects = PlayerPrefs::GetInt("EffectsVolume", 1);
  // A stored value other than 0 or 1 leaves both pictures as they are.
  if (effects == 1 || effects == 0) {
    SetImage(soundOn, effects == 1);
    SetImage(soundOff, effects == 0);
  }
  const int music = PlayerPrefs::GetInt("MusicsVolume", 1);
  if (music == 1 || music == 0) {
    SetImage(musicOn, music == 1);
    SetImage(musicOff, music == 0);
  }
}

// Order matters because both switches set the same listener volume: effects 1 with music 0 ends at
// volume 0. The Enable and Disable calls also write the value back, so a missing key becomes a
// stored 1.
void InGamePauseMenuManager::SetMusicAndSoundSetings() {
  const int effects = PlayerPrefs::GetInt("EffectsVolume", 1);
  if (effects == 1) EnableEffectsSound();
  else if (effects == 0) DisableEffectsSound();
  const int music = PlayerPrefs::GetInt("MusicsVolume", 1);
  if (music == 1) EnableMusicsSound();
  else if (music == 0) DisableMusicsSound();
}

void InGamePauseMenuManager::ApplyScheme(bool accelerometer, bool steeringWheel) {
  CarSettings& s = CarSettings::Instance();
  s.useAccelerometerForSteering = accelerometer;
  s.useSteeringWheelForSteering = steeringWheel;
}

void InGamePauseMenuManager::OnClickManualGas() {
  ApplyScheme(false, false);
  PlayerPrefs::SetString("ControllerType", "Manual");
  CheckControllerSprite();
}

void InGamePauseMenuManager::OnClickAutoGas() {
  // "Auto" stands for accelerometer steering and "Gyro" for the steering wheel. SetControlSettings
  // must keep the same mapping, or the scheme would change on the next load.
  ApplyScheme(true, false);
  PlayerPrefs::SetString("ControllerType", "Auto");
  CheckControllerSprite();
}

void InGamePauseMenuManager::OnClickGyro() {
  ApplyScheme(false, true);
  PlayerPrefs::SetString("ControllerType", "Gyro");
  CheckControllerSprite();
}

void InGamePauseMenuManager::CheckControllerSprite() {
  const std::string type = PlayerPrefs::GetString("ControllerType", "Manual");
  // An unknown stored name keeps the current marks.
  if (type != "Manual" && type != "Auto" && type != "Gyro") return;
  SetImage(manual, type == "Manual");
  SetImage(autoGas, type == "Auto");
  SetImage(gyro, type == "Gyro");
}

void InGamePauseMenuManager::SetControlSettings() {
  // The first run stores the default. An unknown name matches no branch below and leaves
  // CarSettings untouched.
  if (!PlayerPrefs::HasKey("ControllerType")) PlayerPrefs::SetString("ControllerType", "Manual");
  const std::string type = PlayerPrefs::GetString("ControllerType", "Manual");
  if (type == "Manual") ApplyScheme(false, false);
  else if (type == "Auto") ApplyScheme(true, false);
  else if (type == "Gyro") ApplyScheme(false, true);
  // The marks show the stored scheme from the start, not only after a press.
  CheckControllerSprite();
}
