#pragma once
// The run's result panels and small interface components: the solo result panel (score and
// best score), the titled score panels, the points label, the connection-lost exit, the
// skip button and the scene's music player.
#include <memory>
#include <string>

#include "platform/engine/EngineAll.h"
#include "platform/ui/canvas/Text.h"

namespace eng {
class AudioSource;
}

class ZEP_GameOverPanel : public eng::MonoBehaviour {
 public:
  static inline eng::Ref<ZEP_GameOverPanel> instance;

  eng::Ref<eng::Text> bestScoreText, scoreText;
  // 0 until the explosion end of a solo run sets 3; the back key is ignored while 1, 2 or 3.
  int mode = 0;

  void Awake() override;
  void OnDestroy() override;
  void Show(int score, int bestScore);
};

// The solo game-over view's two pages: the result panel, and for a won run the win page with
// its own texts (the run's points and the stored best score). The view opens on the result
// panel and turns to the win page once it knows the run was won, before that frame is drawn.
class RunResultPages : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> resultPage, winPage;
  eng::Ref<eng::Text> winPointsText, winBestText;

  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Show(bool won);
  bool picked_ = false;
};

class ZEP_ExplosionPanel : public eng::MonoBehaviour {
 public:
  static ZEP_ExplosionPanel* Instance();
  eng::Ref<eng::Text> titleText, scoreText;
  void Show(const std::string& text, int score);

 private:
  static inline eng::Ref<ZEP_ExplosionPanel> cached_;
};

class ZEP_OutOfBatteryPanel : public eng::MonoBehaviour {
 public:
  static ZEP_OutOfBatteryPanel* Instance();
  eng::Ref<eng::Text> titleText, scoreText;
  void Show(const std::string& text, int score);

 private:
  static inline eng::Ref<ZEP_OutOfBatteryPanel> cached_;
};

class ZEP_DisplayTotal : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::Text> label;  // taken from its own object on first use
  void Display(int totalCoins);
};

class GameoverManager : public eng::MonoBehaviour {
 public:
  // Leaves the connection-lost panel for the main menu.
  void Exit_Wifi_panel();
};

class ZEP_ButtonSkip : public eng::MonoBehaviour {
 public:
  void Start() override {}
  void OnClick();
};

// Marker of the scene's canvas elements.
class ZEP_CanvasElements : public eng::MonoBehaviour {};

class ZEP_MagicBox : public eng::MonoBehaviour {
 public:
  float score = 5000;  // read by nobody: the pickup's points are the car's own
};

// A music player: plays the clips of its type one after another, wrapping at the end.
class ZEP_Soundtracks : public eng::MonoBehaviour {
 public:
  enum class Type { MainMenu, FreeRoam, Highway, Arena };
  static ZEP_Soundtracks* Instance();

  Type type = Type::Highway;
  eng::Ref<eng::AudioSource> source;
  int lastClip = -1;  // index of the clip last started

  void Start() override;
  void Update() override;

 private:
  static inline eng::Ref<ZEP_Soundtracks> cached_;
  bool warnedEmpty_ = false;
};
