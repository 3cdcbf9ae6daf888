/*
 * Steps a camera and four slides through the intro. Click or the automatic advance runs Step,
 * which swaps the slides and, outside the store flavour, starts a glide; Update moves the camera
 * and brings the buttons back when the glide ends. The page number is static, so it outlives the
 * scene and has to be reset before leaving.
 */
#include "shell/intro/Pre_Next.h"

#include "platform/engine/Route.h"
#include "platform/math/Mathf.h"
#include "shell/PrefsManager.h"
#include "shell/intro/ChangeText.h"
#include "shell/intro/TouchTexts.h"
#include "shell/start/CheckVersion.h"

using namespace eng;

namespace {
constexpr float kCameraY = 0, kCameraZ = -13.5f;
constexpr float kStoreGlideEnd = 16.5f, kStoreGlideSeconds = 16, kAdvanceSeconds = 4;
constexpr float kSlideX[] = {0.1f, 4.63f, 9.79f, 16.5f};  // the camera over slides 1 to 4
}  // namespace

bool Pre_Next::StoreFlavour() const {
  CheckVersion* version = CheckVersion::Instance();
  return version && version->googlePlay;
}

void Pre_Next::Awake() {
  if (!StoreFlavour()) return;
  ShowButtons(false, false);
  isNext = true;
  StartCoroutine(AutoAdvance());
  // One 16 s glide covers the whole intro: the slides change after about 4, 8 and 12 s, so the
  // fourth is already showing when the glide ends.
  Glide(kStoreGlideEnd, kStoreGlideSeconds);
}

void Pre_Next::Start() {
  PrefsManager::setLeftgames(6);
  Route::Panel("slide " + std::to_string(page));
}

void Pre_Next::Click() {
  if (lerp || stepping_) return;  // a press during a glide is ignored
  StartCoroutine(Step());
}

Coroutine Pre_Next::AutoAdvance() {
  for (;;) {
    co_await WaitForSeconds{kAdvanceSeconds};
    if (page == 4) co_return;
    isNext = true;
    co_await Step();
  }
}

// The old slide hides itself a second after diable and the new one appears after half a second, so
// the two overlap while the old text fades.
void Pre_Next::Swap(GameObject* from, GameObject* to) {
  if (from) {
    for (int i = 0; i < from->transform()->childCount(); ++i)
      if (auto* item = from->transform()->GetChild(i)->gameObject()->GetComponent<ChangeText>()) item->diable();
  }
  StartCoroutine(ShowLater(to));
}

Coroutine Pre_Next::ShowLater(GameObject* slide) {
  co_await WaitForSeconds{0.5f};
  if (slide) slide->SetActive(true);
}

Coroutine Pre_Next::Step() {
  stepping_ = true;
  // The direction is read only after this short wait, so a press handler that runs just after
  // Click can still set isNext. stepping_ blocks further presses until then.
  co_await WaitForSeconds{0.01f};
  stepping_ = false;
  const bool store = StoreFlavour();
  // The store flavour uses page1 to page4 and the other flavour the Googlepage set, whatever the
  // names suggest.
  GameObject* slides[] = {store ? page1 : Googlepage1, store ? page2 : Googlepage2, store ? page3 : Googlepage3,
                          store ? page4 : Googlepage4};
  if (isNext && page == 4) {
    if (CheckVersion* version = CheckVersion::Instance()) version->tutorialShowed = true;
    // Without this reset the static page would reopen the intro on slide 4.
    page = 1;
    SceneManager::LoadScene(0);
    co_return;
  }
  const int to = isNext ? page + 1 : page - 1;
  if (to >= 1) {
    Swap(slides[page - 1], slides[to - 1]);
    page = to;
    Route::Panel("slide " + std::to_string(page));
    // The store flavour is already under its long glide, which a new one would replace.
    if (!store) Glide(kSlideX[page - 1], durationMove);
  }
  ShowButtons(false, false);
}

void Pre_Next::Glide(float to, float seconds) {
  lerp = true;
  startTime = Time::time();
  duration = seconds;
  start = camera ? camera->transform()->localPosition().x : 0;
  end = to;
}

void Pre_Next::ShowButtons(bool nextOn, bool preOn) {
  if (next) next->SetActive(nextOn);
  if (pre) pre->SetActive(preOn);
}

void Pre_Next::Update() {
  if (!lerp) return;
  // A duration of 0 counts as finished, which avoids the division and puts the camera at the end
  // in one frame.
  const float t = duration > 0 ? (Time::time() - startTime) / duration : 1;
  if (camera) camera->transform()->setLocalPosition({Mathf::SmoothStep(start, end, Mathf::Clamp01(t)), kCameraY, kCameraZ});
  if (t < 1) return;
  lerp = false;
  if (StoreFlavour()) {
    TouchTexts::animationEnded = true;
    if (texts) texts->SetActive(false);
    // The buttons stay hidden under the automatic advance, but the last slide needs a way on.
    if (page == 4) ShowButtons(true, false);
  } else {
    ShowButtons(true, page != 1);
  }
}
