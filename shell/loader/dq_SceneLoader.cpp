/*
 * Takes a scene load from the request to activation. LoadLevel stores the name, colours the
 * overlay through ApplyTheme where a theme exists, and reaches LoadRecord, which looks up the
 * scene's record, fills the screen and starts the asynchronous load. From then on Update polls
 * async_, smooths the shown progress and calls OnFinish once, where SkipType decides how
 * LoadNextSceneIE gets started. Awake has to run before LoadLevel, because it fetches Manager_ and
 * the tips. Pictures and tips cycle in coroutines of their own, which keep their place in member
 * indices.
 */
#include "shell/loader/dq_SceneLoader.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Cleanup.h"
#include "platform/scene/AudioSource.h"
#include "platform/tween/DOTween.h"
#include "shell/loader/dq_SceneLoaderUtils.h"

using namespace eng;

namespace Dremmon::SceneLoader {
namespace {

// True when `format` uses exactly the one placeholder "{0}" (any number of times) and only
// escaped braces besides; `out` then holds the result.
bool TryFormat(std::string_view format, const std::string& value, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '{') {
      // The doubled brace is tested before the placeholder, so "{{0}}" gives the literal text
      // "{0}" and not the value.
      if (i + 1 < format.size() && format[i + 1] == '{') {
        out += '{';
        ++i;
      } else if (format.substr(i, 3) == "{0}") {
        out += value;
        // Skips "0}"; the loop's own increment has already accounted for the "{".
        i += 2;
      } else {
        return false;
      }
    } else if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out += '}';
        ++i;
      } else {
        return false;
      }
    } else {
      out += c;
    }
  }
  return true;
}

}  // namespace

std::string dq_SceneLoader::FormatProgress(std::string_view format, const std::string& value) {
  std::string out;
  // A failed TryFormat leaves the text built so far in `out`, so it is overwritten: "Load {0" with
  // "45" gives "45", not "Load ".
  if (!TryFormat(format, value, out)) out = value;
  return out;
}

float dq_SceneLoader::DeltaTime() const { return useTimeScale ? Time::deltaTime() : Time::unscaledDeltaTime(); }

void dq_SceneLoader::Awake() {
  Manager_ = dq_SceneLoaderUtils::GetSceneLoaderManager();
  if (ContinueUI) ContinueUI->SetActive(false);
  if (FlashImage) FlashImage->SetActive(false);
  if (FadeImageCanvas) FadeImageCanvas->alpha = 1;
  // The screen starts covered and is uncovered by this fade. The call is made even without a
  // canvas, since FadeOutCanvas also does the memory clean-up.
  StartCoroutine(FadeOutCanvas(FadeImageCanvas, 0));
  if (SkipKeyText) SkipKeyText->SetActive(false);
  if (LoadBarSlider) LoadingBarAlpha = Ref<CanvasGroup>(LoadBarSlider->gameObject()->GetComponent<CanvasGroup>());
  if (BackgroundImage) BackgroundAlpha = Ref<CanvasGroup>(BackgroundImage->gameObject()->GetComponent<CanvasGroup>());
  // The tips are copied once here; SetupUI and TipsLoop index this copy, not the asset's list.
  if (Manager_ && Manager_->HasTips()) cacheTips_ = Manager_->TipsList;
  if (FilledImage) {
    FilledImage->setType(Image::Type::Filled);
    FilledImage->setFillAmount(0);
  }
  transform()->SetAsLastSibling();
}

void dq_SceneLoader::LoadLevel(std::string_view _sceneName, bool, bool, bool) {
  sceneName = std::string(_sceneName);
  if (InGameTweenLoadingParticle) {
    InGameTweenLoadingParticle->gameObject()->SetActive(true);
    for (auto& p : particles)
      if (p) p->SetActive(true);
    Ref<UIPanel> panel = InGameTweenLoadingParticle;
    // Fades the panel from its current alpha to 1 in 0.3 seconds. The lambdas hold their own
    // reference and test it at each step, because the panel can go away while the tween runs. The
    // panel is also the tween's target, which is how HideOverlay finds it.
    DOTween::To([panel] { return panel ? panel->alpha() : 1.0f; },
                [panel](float a) {
                  if (panel) panel->setAlpha(a);
                },
                1.0f, 0.3f)
        .SetTarget(panel.get());
  }
  if (!loadingColors) return;
  const Loading* entry = nullptr;
  for (const Loading& l : *loadingColors)
    if (l.sceneName == _sceneName) {
      entry = &l;
      break;
    }
  if (!entry || !loadingBackGround) {
    // A scene without a theme still loads, just without its colours.
    if (!entry) Debug::Log("No loading theme for the scene " + sceneName + "; loading it unthemed.");
    // There is no background tween to wait for on this path, so the load starts at once. A theme
    // entry without a gradient element ends up here too.
    LoadRecord(sceneName);
    return;
  }
  ApplyTheme(*entry);
}

void dq_SceneLoader::ApplyTheme(const Loading& entry) {
  // The first entry for a corner wins; a corner the theme leaves out becomes fully transparent
  // black.
  auto corner = [&](CornerName n) {
    for (const auto& item : entry.backgroundGradientColor)
      if (item.Name == n) return item.color;
    return Color(0, 0, 0, 0);
  };
  // SetColors takes the corners clockwise from the top left, which is not the order of the
  // CornerName values.
  loadingBackGround->SetColors(corner(CornerName::TopLeft), corner(CornerName::TopRight), corner(CornerName::DownRight),
                               corner(CornerName::DownLeft));
  if (Transform* parent = loadingBackGround->transform()->parent()) parent->gameObject()->SetActive(true);

  Ref<Graphic> image(loadingBackGround->graphic());
  // The tints and the name are copied because the callback runs after this method has returned,
  // and by then another LoadLevel may have changed the static sceneName.
  std::vector<LoadingParticleColor> tints = entry.loadingColors;
  std::string scene = sceneName;
  Ref<dq_SceneLoader> self(this);
  auto afterBackground = [self, tints, scene] {
    if (!self) return;
    for (const auto& item : tints) {
      if (!item.particle) continue;
      std::shared_ptr<Material> mat = item.particle->material();
      if (!mat) continue;
      // The tint is read before setColor and written back after it, so the tween below starts from
      // the old tint whatever setColor does to that property.
      Color from = mat->GetColor("_TintColor");
      mat->setColor(item.color);
      mat->SetColor("_TintColor", from);
      // The lambdas share ownership of the material, so it outlives the renderer's hold on it
      // until the tween is finished.
      DOTween::To([mat] { return mat->GetColor("_TintColor"); }, [mat](Color c) { mat->SetColor("_TintColor", c); },
                  item.color, 0.3f);
    }
    // The load does not wait for the tint tweens; they run on beside it.
    self->LoadRecord(scene);
  };
  if (!image) {
    // With no graphic to fade, the follow-up runs directly; otherwise the load would never start.
    afterBackground();
    return;
  }
  // LoadRecord is reached from OnComplete, so a themed load begins half a second after ApplyTheme.
  DOTween::To([image] { return image ? image->color() : Color::white(); },
              [image](Color c) {
                if (image) image->setColor(c);
              },
              Color::white(), 0.5f)
      .SetTarget(this)
      .OnComplete(afterBackground);
}

void dq_SceneLoader::LoadRecord(std::string_view scene) {
  const dq_SceneLoaderInfo* info = Manager_ ? Manager_->GetSceneInfo(scene) : nullptr;
  if (!info) {
    // GetSceneInfo logs a missing record itself, so the line is written here only when there is no
    // manager to ask.
    if (!Manager_) Debug::Log("Not found any scene with this name: " + std::string(scene));
    HideOverlay();
    return;
  }
  // The coroutine gets its own string, since `info` points into the manager's list and the load
  // outlasts this call.
  std::string level = info->SceneName;
  SetupUI(*info);
  StartCoroutine(StartAsyncOperation(std::move(level)));
}

// Undoes what LoadLevel and ApplyTheme switched on, for a load that cannot start.
void dq_SceneLoader::HideOverlay() {
  if (InGameTweenLoadingParticle) {
    // The fade-in may still be running and would raise the alpha again after it is set to 0, so it
    // is killed first.
    DOTween::Kill(TweenId(InGameTweenLoadingParticle.get()));
    InGameTweenLoadingParticle->setAlpha(0);
    InGameTweenLoadingParticle->gameObject()->SetActive(false);
  }
  for (auto& p : particles)
    if (p) p->SetActive(false);
  if (loadingBackGround)
    if (Transform* parent = loadingBackGround->transform()->parent()) parent->gameObject()->SetActive(false);
}

void dq_SceneLoader::SetupUI(const dq_SceneLoaderInfo& info) {
  if (BackgroundImage && useBackgrounds && !info.Backgrounds.empty()) {
    // Rotation needs at least two pictures; a single one is set once and no coroutine is started.
    if (info.Backgrounds.size() >= 2) {
      cacheBackgrounds_ = info.Backgrounds;
      StartCoroutine(BackgroundTransition());
    } else {
      BackgroundImage->setSprite(info.Backgrounds.front());
    }
    BackgroundImage->setColor(Color::white());
  }
  if (SceneNameText) SceneNameText->setText(info.DisplayName);
  if (DescriptionText) DescriptionText->setText(info.Description);
  if (LoadBarSlider) LoadBarSlider->setValue(0);
  if (LoadingFillBar) LoadingFillBar->setFillAmount(0);
  if (ProgressText) ShowProgress(0);
  if (Manager_ && Manager_->HasTips() && TipText && !cacheTips_.empty()) {
    if (RandomTips) CurrentTip_ = Random::Range(0, static_cast<int>(cacheTips_.size()));
    TipText->setText(cacheTips_[RandomTips ? static_cast<std::size_t>(CurrentTip_) : 0]);
    StartCoroutine(TipsLoop());
  }
}

Coroutine dq_SceneLoader::StartAsyncOperation(std::string level) {
  async_ = dq_SceneLoaderUtils::LoadLevelAsync(level);
  if (!async_) co_return;
  // InstantComplete lets the engine activate the scene as soon as it is loaded. In the other modes
  // the scene is held until LoadNextSceneIE releases it.
  async_->allowSceneActivation = SkipType == SceneSkipType::InstantComplete;
  // Opens the gate in Update, which ignores progress until an operation exists.
  isOperationStarted_ = true;
  while (async_ && !async_->isDone()) co_await NextFrame{};
}

void dq_SceneLoader::ShowProgress(float shown) {
  if (!ProgressText) return;
  // Rounds to the nearest whole percent: 0.456 becomes "46".
  percent_ = std::to_string(static_cast<long long>(std::lround(shown * 100)));
  std::string text;
  if (!TryFormat(LoadingTextFormat, percent_, text)) {
    // This method runs every frame during a load, so a malformed format is reported once per
    // loader.
    if (!warnedFormat_) Debug::LogWarning("Loading text format \"" + LoadingTextFormat + "\" is malformed; using {0}.");
    warnedFormat_ = true;
    text = percent_;
  }
  // The text is written only when it changes: 0.451 and 0.454 both read "45", so the second leaves
  // the element alone.
  if (text != ProgressText->text()) ProgressText->setText(text);
}

void dq_SceneLoader::Update() {
  if (!isOperationStarted_ || !async_) return;
  const float dt = DeltaTime();
  // Progress: with activation held the engine's progress stops at 0.9, hence the 0.1.
  float target = async_->progress() + (SkipType == SceneSkipType::InstantComplete ? 0.0f : 0.1f);
  float shown;
  if (LoadingFillBar) {
    LoadingFillBar->gameObject()->SetActive(true);
    // Each frame closes a share of the remaining gap. With dt 0.02 and a smoothing of 3 the share
    // is 0.06, so towards a target of 1 the bar goes 0, 0.06, 0.1164 and slows as it gets nearer.
    LoadingFillBar->setFillAmount(Mathf::Lerp(LoadingFillBar->fillAmount(), target, dt * SceneSmoothLoad));
    shown = LoadingFillBar->fillAmount();
  } else {
    lerpValue_ = Mathf::Lerp(lerpValue_, target, dt * SceneSmoothLoad);
    if (FilledImage) FilledImage->setFillAmount(lerpValue_);
    shown = lerpValue_;
  }
  // The smoothed value creeps up on its target, so 0.99 counts as full. FinishLoad_ keeps OnFinish
  // from running again in later frames.
  if ((async_->isDone() || shown > 0.99f) && !FinishLoad_) OnFinish();
  ShowProgress(shown);

  if (LoadingCircle) LoadingCircle->Rotate(Vector3::forward(), -dt * LoadingCircleSpeed, Space::Self);

  if (canSkipWithKey_ && Input::anyKeyDown()) StartCoroutine(LoadNextSceneIE());
}

void dq_SceneLoader::OnFinish() {
  FinishLoad_ = true;
  if (FlashImage) FlashImage->SetActive(true);
  switch (SkipType) {
    case SceneSkipType::Button:
      if (ContinueUI) ContinueUI->SetActive(true);
      break;
    case SceneSkipType::AnyKey:
      canSkipWithKey_ = true;
      if (SkipKeyText) SkipKeyText->SetActive(true);
      break;
    case SceneSkipType::Instant:
    case SceneSkipType::InstantComplete:
      // Both instant modes fade to the cover image here; for InstantComplete activation was
      // already allowed when the load started.
      StartCoroutine(LoadNextSceneIE());
      break;
  }
  if (FinishSound) AudioSource::PlayClipAtPoint(FinishSound, transform()->position(), FinishSoundVolume);
  if (LoadingCircleCanvas) StartCoroutine(FadeOutCanvas(LoadingCircleCanvas, 0.5f));
  if (LoadingBarAlpha && FadeLoadingBarOnFinish) StartCoroutine(FadeOutCanvas(LoadingBarAlpha, 1));
}

void dq_SceneLoader::LoadNextScene() { StartCoroutine(LoadNextSceneIE()); }

Coroutine dq_SceneLoader::LoadNextSceneIE() {
  if (FadeImageCanvas) {
    FadeImageCanvas->alpha = 0;
    while (FadeImageCanvas && FadeImageCanvas->alpha < 1) {
      // The clamp makes the alpha land exactly on 1 and ends the loop. At a speed of 2 the fade
      // takes about half a second.
      FadeImageCanvas->alpha = std::min(1.0f, FadeImageCanvas->alpha + DeltaTime() * FadeInSpeed);
      co_await NextFrame{};
    }
  }
  // Comes after the fade, so a held scene is swapped in behind the opaque image. Without a fade
  // image this happens at once.
  if (async_) async_->allowSceneActivation = true;
}

Coroutine dq_SceneLoader::FadeOutCanvas(Ref<CanvasGroup> alpha, float delay) {
  co_await WaitForSeconds{delay};
  // sceneName is static and survives the scene change, so a loader waking in the new scene sees
  // the name requested before. The initial "StartScene" skips the clean-up. It runs before the
  // fade moves and does not depend on `alpha` being set.
  if (!sceneName.empty() && sceneName != "StartScene") {
    lastLoadedScene = sceneName;
    Resources::UnloadUnusedAssets();
    GC::Collect();
  }
  while (alpha && alpha->alpha > 0) {
    alpha->alpha = std::max(0.0f, alpha->alpha - DeltaTime() * FadeOutSpeed);
    co_await NextFrame{};
  }
}

Coroutine dq_SceneLoader::FadeInCanvas(Ref<CanvasGroup> alpha, float delay) {
  co_await WaitForSeconds{delay};
  while (alpha && alpha->alpha < 1) {
    alpha->alpha = std::min(1.0f, alpha->alpha + DeltaTime() * FadeInSpeed);
    co_await NextFrame{};
  }
}

Coroutine dq_SceneLoader::BackgroundTransition() {
  // The count is read once, so cacheBackgrounds_ must be filled before the start and must not
  // shrink while this runs.
  const int count = static_cast<int>(cacheBackgrounds_.size());
  while (count > 0) {
    if (BackgroundImage) BackgroundImage->setSprite(cacheBackgrounds_[static_cast<std::size_t>(CurrentBackground_)]);
    while (BackgroundAlpha && BackgroundAlpha->alpha < 1) {
      co_await EndOfFrame{};
      // The canvas group can disappear during the wait, so it is tested again before it is
      // written.
      if (!BackgroundAlpha) break;
      // Fading in runs at 0.8 of the fade-out speed: at a speed of 2 it takes about 0.625 seconds
      // against 0.5.
      BackgroundAlpha->alpha = std::min(1.0f, BackgroundAlpha->alpha + DeltaTime() * FadeBackgroundSpeed * 0.8f);
    }
    co_await WaitForSeconds{TimePerBackground};
    while (BackgroundAlpha && BackgroundAlpha->alpha > 0) {
      co_await EndOfFrame{};
      if (!BackgroundAlpha) break;
      BackgroundAlpha->alpha = std::max(0.0f, BackgroundAlpha->alpha - DeltaTime() * FadeBackgroundSpeed);
    }
    // Wraps to the first picture after the last: with three pictures, 2 is followed by 0.
    CurrentBackground_ = (CurrentBackground_ + 1) % count;
    co_await WaitForSeconds{TimeBetweenBackground};
  }
}

// Does one half of a tip's cycle, a fade-out or a fade-in, chosen by isTipFadeOut_, and hands over
// to WaitNextTip, which starts the other half.
Coroutine dq_SceneLoader::TipsLoop() {
  if (!TipText) co_return;
  Color c = TipText->color();
  if (!isTipFadeOut_) {
    while (TipText && c.a > 0) {
      c.a = std::max(0.0f, c.a - DeltaTime() * FadeTipsSpeed);
      TipText->setColor(c);
      co_await NextFrame{};
    }
    StartCoroutine(WaitNextTip(0.75f));
  } else {
    while (TipText && c.a < 1) {
      c.a = std::min(1.0f, c.a + DeltaTime() * FadeTipsSpeed);
      TipText->setColor(c);
      co_await NextFrame{};
    }
    StartCoroutine(WaitNextTip(TimePerTip));
  }
  // WaitNextTip flips the flag before its first wait, and this test relies on StartCoroutine
  // running that far at once. After a fade-out the flag is now true and the next tip is chosen
  // while the text is invisible; after a fade-in it is false and the tip stays.
  if (!isTipFadeOut_ || !TipText) co_return;
  const int count = static_cast<int>(cacheTips_.size());
  if (count == 0) co_return;
  if (RandomTips) {
    // With a single tip no other index exists: it simply stays.
    if (count > 1) {
      const int last = CurrentTip_;
      CurrentTip_ = Random::Range(0, count);
      // Draws again until the index differs from the last one, with a frame between draws, so the
      // same tip is not shown twice running.
      while (CurrentTip_ == last) {
        co_await NextFrame{};
        CurrentTip_ = Random::Range(0, count);
      }
    }
  } else {
    CurrentTip_ = (CurrentTip_ + 1) % count;
  }
  if (TipText) TipText->setText(cacheTips_[static_cast<std::size_t>(CurrentTip_)]);
}

Coroutine dq_SceneLoader::WaitNextTip(float t) {
  // Must stay ahead of the wait, because TipsLoop reads the new value right after starting this
  // coroutine.
  isTipFadeOut_ = !isTipFadeOut_;
  co_await WaitForSeconds{t};
  StartCoroutine(TipsLoop());
}

}  // namespace Dremmon::SceneLoader
