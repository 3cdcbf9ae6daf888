#pragma once
// A loading screen that loads a scene by name behind an overlay: title and description,
// rotating pictures and tips, a progress bar with a percentage, a spinning circle, a finish
// flash and sound, fades to and from a full-screen fade image, and one of four ways to go on
// once the scene is ready. Before loading it colours the overlay with the target scene's
// theme (background corners, particle tints) and fades in a toolkit panel.
//
// Every screen element is optional. Without a theme entry for the scene the load still runs
// unthemed; without a scene record in the settings asset nothing loads and the themed
// overlay is hidden again.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/scene/AudioClip.h"
#include "platform/scene/Renderer.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/Slider.h"
#include "platform/ui/canvas/Text.h"
#include "platform/ui/effects/CanvasGroup.h"
#include "platform/ui/effects/UICornerGradient.h"
#include "platform/ui/widgets/UIPanel.h"
#include "shell/loader/dq_SceneLoaderManager.h"

namespace Dremmon::SceneLoader {

enum class SceneSkipType : int { Button = 0, Instant = 1, InstantComplete = 2, AnyKey = 3 };

class dq_SceneLoader : public eng::MonoBehaviour {
 public:
  enum class CornerName : int { TopLeft = 0, DownLeft = 1, TopRight = 2, DownRight = 3 };
  struct UICornerBackgroudColor {
    CornerName Name = CornerName::TopLeft;
    eng::Color color;
  };
  struct LoadingParticleColor {
    eng::Ref<eng::Renderer> particle;
    eng::Color color;
  };
  struct Loading {
    std::string sceneName;
    std::vector<UICornerBackgroudColor> backgroundGradientColor;
    std::vector<LoadingParticleColor> loadingColors;
  };

  // Settings.
  SceneSkipType SkipType = SceneSkipType::Button;
  float SceneSmoothLoad = 3;
  float FadeInSpeed = 2;
  float FadeOutSpeed = 2;
  bool useTimeScale = false;
  bool useBackgrounds = true;
  float TimePerBackground = 5;
  float FadeBackgroundSpeed = 2;
  float TimeBetweenBackground = 0.5f;
  bool RandomTips = false;
  float TimePerTip = 5;
  float FadeTipsSpeed = 2;
  bool FadeLoadingBarOnFinish = false;
  float LoadingCircleSpeed = 300;
  std::string LoadingTextFormat = "{0}";
  std::shared_ptr<eng::AudioClip> FinishSound;
  float FinishSoundVolume = 0.5f;

  // Screen elements.
  eng::Ref<eng::Text> SceneNameText, DescriptionText, ProgressText, TipText;
  eng::Ref<eng::Image> BackgroundImage, FilledImage;
  eng::Ref<eng::Slider> LoadBarSlider;
  eng::Ref<eng::GameObject> ContinueUI, FlashImage, SkipKeyText;
  eng::Ref<eng::Transform> LoadingCircle;
  eng::Ref<eng::CanvasGroup> LoadingCircleCanvas, FadeImageCanvas;

  // Theme elements. `loadingColors` unset (not merely empty) means no theming and no load.
  eng::Ref<eng::Image> LoadingFillBar;
  eng::Ref<eng::UIPanel> InGameTweenLoadingParticle;
  std::vector<eng::Ref<eng::GameObject>> particles;
  eng::Ref<eng::UICornerGradient> loadingBackGround;
  std::optional<std::vector<Loading>> loadingColors;

  // The name last passed to LoadLevel, and the last one memory was cleaned up after.
  static inline std::string sceneName = "StartScene";
  static inline std::string lastLoadedScene;

  void LoadLevel(std::string_view _sceneName, bool _fromStartScene = false, bool _isOnlineMode = false,
                 bool _isTutorialMode = false);
  // Bound to the continue control.
  void LoadNextScene();
  float DeltaTime() const;

  // `format` with its one placeholder "{0}" given `value` ("{{" and "}}" stand for braces);
  // a format that is not of that shape is used as "{0}".
  static std::string FormatProgress(std::string_view format, const std::string& value);

  // Runtime state, read by tests and bindings.
  const std::shared_ptr<dq_SceneLoaderManager>& Manager() const { return Manager_; }
  const std::shared_ptr<eng::AsyncOperation>& async() const { return async_; }
  bool isOperationStarted() const { return isOperationStarted_; }
  bool FinishLoad() const { return FinishLoad_; }
  bool canSkipWithKey() const { return canSkipWithKey_; }
  int CurrentTip() const { return CurrentTip_; }
  int CurrentBackground() const { return CurrentBackground_; }
  float lerpValue() const { return lerpValue_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void ApplyTheme(const Loading& entry);
  void LoadRecord(std::string_view scene);
  void HideOverlay();
  void SetupUI(const dq_SceneLoaderInfo& info);
  void OnFinish();
  void ShowProgress(float shown);
  eng::Coroutine StartAsyncOperation(std::string level);
  eng::Coroutine BackgroundTransition();
  eng::Coroutine TipsLoop();
  eng::Coroutine WaitNextTip(float t);
  eng::Coroutine LoadNextSceneIE();
  eng::Coroutine FadeOutCanvas(eng::Ref<eng::CanvasGroup> alpha, float delay);
  eng::Coroutine FadeInCanvas(eng::Ref<eng::CanvasGroup> alpha, float delay);

  std::shared_ptr<dq_SceneLoaderManager> Manager_;
  std::shared_ptr<eng::AsyncOperation> async_;
  bool isOperationStarted_ = false, FinishLoad_ = false, isTipFadeOut_ = false, canSkipWithKey_ = false;
  eng::Ref<eng::CanvasGroup> BackgroundAlpha, LoadingBarAlpha;
  int CurrentTip_ = 0, CurrentBackground_ = 0;
  std::vector<std::string> cacheTips_;
  std::vector<std::shared_ptr<eng::Sprite>> cacheBackgrounds_;
  float lerpValue_ = 0;
  bool warnedFormat_ = false;
  std::string percent_;  // reused for the per-frame percentage text
};

}  // namespace Dremmon::SceneLoader
