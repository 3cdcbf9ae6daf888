#pragma once
// The gameplay scene's charge check, on the scene's first frame: a solo run spends its play
// charge here (and so does a restart, which reloads the scene); an online or bot race spends
// its charge in the lobby, so a player who has none left gets the out-of-charge dialog in
// place of the online run panel. Main thread only.
#include "platform/scene/AudioSource.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/EngineAll.h"

class ChargeController : public eng::MonoBehaviour {
 public:
  static constexpr int kMainMenuScene = 1;

  eng::Ref<eng::GameObject> chargerDialog;  // the out-of-charge dialog
  eng::Ref<eng::GameObject> runPanel;       // the online run panel
  eng::Ref<eng::AudioSource> clickSounds;

  void Start() override;
  // The dialog's back button: to the main menu.
  void backBtn();
  void clickVoice();
};
