/*
 * Simulates an ad network inside the engine, with cached placements, a full-screen overlay and
 * events for listeners. Cache, show and close calls queue timed entries in pending_ instead of
 * calling listeners directly. PreUpdate runs the countdown, then takes out the due entries,
 * updates the caches and delivers the rewarded events. The mode decides how requests and shows
 * turn out. Interstitials share the queue and the overlay, but their entries just fill a cache and
 * reach no listener.
 */
#include "platform/services/Ads.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Route.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/Canvas.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/RectTransform.h"
#include "platform/ui/canvas/Text.h"

namespace eng {

namespace {

constexpr int kOverlayOrder = 1100;  // over every screen and the toasts

bool Holds(const std::vector<std::string>& list, const std::string& placement) {
  return std::find(list.begin(), list.end(), placement) != list.end();
}

void Drop(std::vector<std::string>& list, const std::string& placement) {
  list.erase(std::remove(list.begin(), list.end(), placement), list.end());
}

GameObject* Child(GameObject* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos,
                  Vector2 size) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  auto* rt = go->AddComponent<RectTransform>();
  rt->setAnchorMin(anchorMin);
  rt->setAnchorMax(anchorMax);
  rt->setSizeDelta(size);
  rt->setAnchoredPosition(pos);
  return go;
}

Text* Caption(GameObject* go, const std::string& text, int size) {
  auto* t = go->AddComponent<Text>();
  t->setText(text);
  t->setFontSize(size);
  t->setAlignment(TextAnchor::MiddleCenter);
  t->setColor(Color(1, 1, 1, 1));
  // Text that took taps would cover the close button, whose label lies on top of it.
  t->raycastTarget = false;
  return t;
}

}  // namespace

const char* Ads::ErrorName(LoadError error) {
  switch (error) {
    case LoadError::NoAdFound: return "NoAdFound";
    case LoadError::NoNetwork: return "NoNetwork";
    case LoadError::NotInitialised: return "NotInitialised";
  }
  return "Unknown";
}

// Unknown text returns false and leaves the current mode in place.
bool Ads::SetMode(std::string_view text) {
  if (text == "fill") mode = Mode::Fill;
  else if (text == "nofill") mode = Mode::NoFill;
  else if (text == "never") mode = Mode::Never;
  else if (text == "dismiss") mode = Mode::Dismiss;
  else if (text == "noclose") mode = Mode::NoClose;
  else return false;
  return true;
}

double Ads::Now() const { return Engine::current().realtimeSinceStartup(); }

int Ads::AddListener(Listener listener) {
  listeners_.emplace_back(nextId_, std::move(listener));
  // Ids count up and are not reused, so an old id cannot remove a newer listener.
  return nextId_++;
}

void Ads::RemoveListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
                   listeners_.end());
}

void Ads::Queue(double delay, Event event, bool interstitial) {
  // A negative delay counts as zero. Even then the event waits for PreUpdate, so a caller finishes
  // its own work before listeners hear of it.
  pending_.push_back({Now() + std::max(0.0, delay), std::move(event), interstitial});
}

void Ads::CacheRewardedVideo(const std::string& placement) {
  // A placement has at most one rewarded request under way. PreUpdate clears it from requested_
  // when the request fills or fails.
  if (Holds(cachedRewarded_, placement) || Holds(requested_, placement)) return;
  // This failure is not entered in requested_, so a repeated call before initialisation reports it
  // again.
  if (!initialised) {
    Queue(0, {EventKind::FailedToLoad, placement, LoadError::NotInitialised, 0});
    return;
  }
  if (mode == Mode::Never) return;  // the network keeps the request for ever
  requested_.push_back(placement);
  // Successful events carry an error value as well, so a listener has to look at the kind first.
  if (mode == Mode::NoFill) Queue(fillDelay, {EventKind::FailedToLoad, placement, LoadError::NoAdFound, 0});
  else Queue(fillDelay, {EventKind::Cached, placement, LoadError::NoAdFound, 0});
}

void Ads::CacheInterstitial(const std::string& placement) {
  // Interstitial requests that cannot fill end silently. Those under way are not tracked, so
  // repeated calls may queue several entries, which PreUpdate reduces to one in the cache.
  if (!initialised || mode == Mode::Never || mode == Mode::NoFill || Holds(cachedInterstitial_, placement)) return;
  Queue(fillDelay, {EventKind::Cached, placement, LoadError::NoAdFound, 0}, true);
}

bool Ads::HasRewardedVideo(const std::string& placement) const { return Holds(cachedRewarded_, placement); }
bool Ads::HasInterstitial(const std::string& placement) const { return Holds(cachedInterstitial_, placement); }

void Ads::ShowRewardedVideo(const std::string& placement) {
  Route::Event("ad: rewarded shown");
  // A show that cannot start still answers, with Dismissed, so the game is not left waiting. It
  // also uses up the cached ad.
  if (showing_ || !Holds(cachedRewarded_, placement) || mode == Mode::Dismiss) {
    Drop(cachedRewarded_, placement);
    Queue(0, {EventKind::Dismissed, placement, LoadError::NoAdFound, 0});
    return;
  }
  Drop(cachedRewarded_, placement);
  showing_ = true;
  completed_ = false;
  showPlacement_ = placement;
  shownAt_ = Now();
  // No real countdown value is -1, so the first PreUpdate after opening writes the text.
  lastShownSecond_ = -1;
  OpenOverlay("Rewarded video");
}

void Ads::ShowInterstitial(const std::string& placement) {
  Route::Event("ad: interstitial at " + placement);
  // The cache is not consulted here: an interstitial opens even if none was loaded for the
  // placement.
  if (showing_ || interstitialShowing_) return;
  Drop(cachedInterstitial_, placement);
  interstitialShowing_ = true;
  shownAt_ = Now();
  lastShownSecond_ = -1;
  OpenOverlay("Advertisement");
}

void Ads::Close() {
  // Closing an interstitial sends no event, unlike closing a rewarded video.
  if (interstitialShowing_) {
    interstitialShowing_ = false;
    CloseOverlay();
    return;
  }
  if (!showing_) return;
  showing_ = false;
  CloseOverlay();
  // Closed says nothing about a reward. Closing before the countdown ends gives Closed without
  // Completed; after it, Completed was queued first. In NoClose mode the overlay goes away but no
  // event follows.
  if (mode != Mode::NoClose) Queue(0, {EventKind::Closed, showPlacement_, LoadError::NoAdFound, 0});
}

void Ads::OpenOverlay(const std::string& caption) {
  // Removing an earlier overlay first keeps it to one at a time.
  CloseOverlay();
  if (!Engine::currentOrNull()) return;
  GameObject* go = GameObject::Create(kOverlayName);
  auto* rt = go->AddComponent<RectTransform>();
  rt->setAnchorMin({0, 0});
  rt->setAnchorMax({1, 1});
  auto* canvas = go->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = kOverlayOrder;
  GameObject* cover = Child(go, "Cover", {0, 0}, {1, 1}, {}, {});
  auto* back = cover->AddComponent<Image>();
  back->setColor(Color(0.05f, 0.05f, 0.08f, 1));  // takes every tap under the ad
  Caption(Child(go, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {900, 80}), caption, 44);
  countdown_ = Ref<Text>(Caption(Child(go, "Countdown", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -30}, {900, 80}), "", 36));
  GameObject* close = Child(go, kCloseName, {1, 1}, {1, 1}, {-70, -70}, {100, 100});
  auto* closeImage = close->AddComponent<Image>();
  closeImage->setColor(Color(0.3f, 0.3f, 0.35f, 1));
  auto* button = close->AddComponent<Button>();
  button->targetGraphic = closeImage;
  Caption(Child(close, "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 100}), "X", 40);
  // The handler captures nothing and looks up the current Ads at the click, so it holds no pointer
  // that could outlive the object.
  button->onClick.AddListener([] {
    if (Engine::currentOrNull()) Ads::Current().Close();
  });
  DontDestroyOnLoad(go);
  overlay_ = Ref<GameObject>(go);
}

void Ads::CloseOverlay() {
  if (overlay_) Destroy(overlay_.get());
  // Both handles are emptied at once, so PreUpdate writes no more text to an overlay on its way
  // out.
  overlay_ = {};
  countdown_ = {};
}

void Ads::Deliver(const Event& event) {
  // A handler may add or remove listeners: walk a copy.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener(event);
}

void Ads::PreUpdate() {
  const double now = Now();
  if (showing_ || interstitialShowing_) {
    const double left = videoLength - (now - shownAt_);
    // Rounding up keeps the last second visible: with a length of 5 and 1.2 s gone, 3.8 shows as 4
    // s, and 0 appears when the time is up.
    const int second = left > 0 ? static_cast<int>(std::ceil(left)) : 0;
    if (countdown_ && second != lastShownSecond_)
      countdown_->setText(second > 0 ? std::to_string(second) + " s" : std::string("Close the ad to go on"));
    lastShownSecond_ = second;
    // The reward is earned when the time runs out, not on closing, and completed_ keeps it to one
    // event per showing.
    if (showing_ && !completed_ && left <= 0) {
      completed_ = true;
      Queue(0, {EventKind::Completed, showPlacement_, LoadError::NoAdFound, rewardAmount});
    }
    if (autoClose && left <= 0) Close();
  }
  // Due entries are moved out before delivery, because a listener may cache or show another ad and
  // so grow pending_ during the walk. What it queues waits for a later PreUpdate.
  due_.clear();
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->at <= now + 1e-9) {
      due_.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (const Pending& p : due_) {
    if (p.interstitial) {
      if (!Holds(cachedInterstitial_, p.event.placement)) cachedInterstitial_.push_back(p.event.placement);
      continue;
    }
    // The lists change before delivery, so a listener told of Cached can show the ad at once, and
    // one told of a failure can request again.
    if (p.event.kind == EventKind::Cached || p.event.kind == EventKind::FailedToLoad) Drop(requested_, p.event.placement);
    if (p.event.kind == EventKind::Cached && !Holds(cachedRewarded_, p.event.placement))
      cachedRewarded_.push_back(p.event.placement);
    Deliver(p.event);
  }
}

}  // namespace eng
