#include "scenes/templates/RunMenus.h"

#include <string>

#include "platform/scene/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UILabel.h"
#include "run/InGamePauseMenuManager.h"
#include "run/ZEP_MenuHandlerGameplay.h"
#include "run/ZEP_ResultPanels.h"

using namespace eng;

namespace scenes {

namespace {

GameObject* Node(const std::string& name, Transform* parent, bool active = true) {
  GameObject* go = GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent, false);
  go->SetActive(active);
  return go;
}

GameObject* Picture(const std::string& name, Transform* parent) {
  GameObject* go = Node(name, parent);
  go->AddComponent<Image>();
  return go;
}

UILabel* Label(const std::string& name, Transform* parent) {
  return Node(name, parent)->AddComponent<UILabel>();
}

}  // namespace

GameObject* BuildRunMenus(GameObject* hud) {
  GameObject* root = Node("RunMenus", nullptr);
  root->AddComponent<RectTransform>()->setSizeDelta({1280, 720});
  Transform* rt = root->transform();

  // Pause menu with its pages, hidden until the back key or the pause button opens it.
  GameObject* pauseObj = Node("PauseMenu", rt);
  auto* pause = pauseObj->AddComponent<InGamePauseMenuManager>();
  Transform* pt = pauseObj->transform();
  pause->pauseMenu = Node("PausePage", pt, false);
  pause->optionsMenu = Node("OptionsPage", pt, false);
  pause->controlsPanel = Node("ControlsPanel", pt, false);
  pause->qualityPanel = Node("QualityPanel", pt, false);
  pause->soundsPanel = Node("SoundsPanel", pt, false);
  pause->musicPanel = Node("MusicPanel", pt, false);
  pause->soundOn = Picture("SoundOn", pause->soundsPanel->transform());
  pause->soundOff = Picture("SoundOff", pause->soundsPanel->transform());
  pause->musicOn = Picture("MusicOn", pause->musicPanel->transform());
  pause->musicOff = Picture("MusicOff", pause->musicPanel->transform());
  pause->manual = Picture("Manual", pause->controlsPanel->transform());
  pause->autoGas = Picture("Auto", pause->controlsPanel->transform());
  pause->gyro = Picture("Gyro", pause->controlsPanel->transform());
  if (hud) {
    pause->hud.push_back(hud);
    if (GameObject* controls = GameObject::Find("TouchControls")) pause->hud.push_back(controls);
  }

  // Solo result panel: score and stored best score.
  // The panel's logic sits on an always-active object so that it registers when the scene is
  // made; its texts live in the game-over view, hidden until the car dies.
  GameObject* gameoverCanvas = Node("GameoverCanvas", rt, false);
  GameObject* panelObj = Node("GameoverPanel", gameoverCanvas->transform());
  auto* panel = Node("GameoverPanelLogic", rt)->AddComponent<ZEP_GameOverPanel>();
  panel->scoreText = Label("ScoreText", panelObj->transform());
  panel->bestScoreText = Label("BestScoreText", panelObj->transform());
  GameObject* wifi = Node("ConnectionLostPanel", rt, false);
  wifi->AddComponent<GameoverManager>();

  // The in-run menu handler and the views it switches.
  auto* menu = Node("MenuHandler", rt)->AddComponent<ZEP_MenuHandlerGameplay>();
  menu->gameplayCanvas = hud;
  menu->gameoverCanvas = gameoverCanvas;
  menu->gameoverPanel = panelObj;
  menu->optionsMenu = pause->pauseMenu;  // the options toggle opens the pause page
  menu->endOfChargeMenu = Node("EndOfChargeMenu", rt, false);
  menu->chargerDialog = Node("ChargerDialog", rt, false);
  menu->tiltInfo = Node("TiltInfo", rt, false);
  for (int i = 0; i < 6; ++i) menu->DamageLamps[i] = Picture("DamageLamp" + std::to_string(i), rt);
  for (int i = 0; i < 4; ++i) {
    menu->DamageGlassSpeed[i] = Node("GlassSpeed" + std::to_string(i), rt, false);
    menu->DamageGlassOranium[i] = Node("GlassOranium" + std::to_string(i), rt, false);
    menu->DamageGlassBoost[i] = Node("GlassBoost" + std::to_string(i), rt, false);
  }

  // The scene's music player.
  GameObject* music = Node("Soundtracks", rt);
  auto* src = music->AddComponent<AudioSource>();
  src->playOnAwake = false;
  auto* tracks = music->AddComponent<ZEP_Soundtracks>();
  tracks->source = src;
  tracks->setEnabled(false);  // the run controller plays the run's own music layers
  return root;
}

}  // namespace scenes
