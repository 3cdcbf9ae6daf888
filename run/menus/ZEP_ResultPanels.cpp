/*
 * Fills the pages shown at the end of a run and plays the scene's soundtrack. RunResultPages opens
 * on the result page and waits for the gameplay handler to report the end state before it settles
 * on a win or a loss. The other panels just write the texts and numbers they are given. The
 * soundtrack player checks every frame and starts the next clip when the current one stops.
 */
#include "run/menus/ZEP_ResultPanels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/scene/AudioSource.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/ZEP_Properties.h"
#include "run/car/ZEP_PlayerHandler.h"

using namespace eng;

namespace {

constexpr int kMainMenuScene = 1;

void SetNumber(const Ref<Text>& label, int value) {
  if (label) label->setText(std::to_string(value));
}

void SetText(const Ref<Text>& label, const std::string& text) {
  if (label) label->setText(text);
}

}  // namespace

void ZEP_GameOverPanel::Awake() {
  if (!instance) {
    instance = this;
    return;
  }
  // The first panel stays the live one; a later one destroys its own object.
  if (instance.get() != this) Destroy(gameObject());
}

void ZEP_GameOverPanel::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void ZEP_GameOverPanel::Show(int score, int bestScore) {
  SetNumber(scoreText, score);
  SetNumber(bestScoreText, bestScore);
}

void RunResultPages::OnEnable() {
  // The view can be opened more than once, so each opening makes a new choice.
  picked_ = false;
  Show(false);
  // Called directly so that a run that has already ended gets its page at once.
  LateUpdate();
}

void RunResultPages::Show(bool won) {
  if (resultPage) resultPage->SetActive(!won);
  if (winPage) winPage->SetActive(won);
}

// The view opens as the car's death is told, a moment before the run's end state is taken
// (later in the same frame): the page is settled before the frame is drawn.
void RunResultPages::LateUpdate() {
  if (picked_) return;
  ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
  // Until the end state is known, picked_ stays false and the next frame tries again.
  if (!run || !run->runEnded()) return;
  picked_ = true;
  const bool won = run->endState() == ZEP_GameplayHandler::GameOverState::Win;
  Show(won);
  if (!won) return;
  const ZEP_PlayerHandler* car = ZEP_PlayerHandler::Instance();
  // NaN would pass through the clamp, so it is replaced by 0 first. The limit of 2e9 stays below
  // the int maximum, which keeps the cast valid.
  const float points = car && std::isfinite(car->totalCoins) ? car->totalCoins : 0.0f;
  SetNumber(winPointsText, static_cast<int>(std::clamp(points, 0.0f, 2e9f)));
  SetNumber(winBestText, PlayerPrefs::GetInt("BestScore", 0));
}

ZEP_ExplosionPanel* ZEP_ExplosionPanel::Instance() {
  return FindCached(cached_);
}

void ZEP_ExplosionPanel::Show(const std::string& text, int score) {
  SetText(titleText, text);
  SetNumber(scoreText, score);
}

ZEP_OutOfBatteryPanel* ZEP_OutOfBatteryPanel::Instance() {
  return FindCached(cached_);
}

void ZEP_OutOfBatteryPanel::Show(const std::string& text, int score) {
  SetText(titleText, text);
  SetNumber(scoreText, score);
}

void ZEP_DisplayTotal::Display(int totalCoins) {
  // Looked up on first use, so Display works without any earlier setup.
  if (!label) label = GetComponent<Text>();
  if (!label) return;
  const std::string text = std::to_string(totalCoins);
  // An unchanged total leaves the label untouched, which makes repeated calls cheap.
  if (label->text() != text) label->setText(text);
}

void GameoverManager::Exit_Wifi_panel() { Engine::current().LoadScene(kMainMenuScene); }

void ZEP_ButtonSkip::OnClick() { gameObject()->SetActive(false); }

ZEP_Soundtracks* ZEP_Soundtracks::Instance() {
  return FindCached(cached_);
}

void ZEP_Soundtracks::Start() {
  if (!source) source = GetComponent<AudioSource>();
}

void ZEP_Soundtracks::Update() {
  if (!source || !isActiveAndEnabled() || source->isPlaying()) return;
  auto props = ZEP_Properties::Instance();
  if (!props) return;
  static const std::vector<std::shared_ptr<AudioClip>> kNone;
  const auto& clips = type == Type::MainMenu   ? props->mainMenuClips
                      : type == Type::FreeRoam ? props->gameplayClipsFreeRoam
                      : type == Type::Highway  ? props->gameplayClipsHighway
                                               : kNone;  // the settings carry no arena list
  // An empty list leaves the player silent instead of indexing past the end.
  if (clips.empty()) {
    // Update comes back here every frame, so the flag limits the warning to one.
    if (!warnedEmpty_) Debug::LogWarning("ZEP_Soundtracks: no clips for this scene");
    warnedEmpty_ = true;
    return;
  }
  // Steps through the list and wraps: with 3 clips, 2 is followed by 0.
  lastClip = (lastClip + 1) % static_cast<int>(clips.size());
  // lastClip has already moved on, so an empty slot costs one frame and the next clip is tried
  // after it.
  if (!clips[lastClip]) return;
  source->setClip(clips[lastClip]);
  source->Play();
}
