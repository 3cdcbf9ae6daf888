#pragma once
// The phone's ads service, as a local stand-in: rewarded videos and interstitials cached and
// shown by placement, and the rewarded video's events (cached, failed to load with a kind,
// closed, dismissed, completed with a reward amount), delivered to the listeners on the main
// thread in the frame loop's pre-update. One service per running engine.
//
// The switch (--ads=MODE) says how the network behaves: "fill" (a video after the fill delay,
// watched to the end), "nofill" (the network has nothing: failed to load), "never" (the
// network never answers a cache request), "dismiss" (the video fails to show: dismissed),
// "noclose" (the video completes but its closed event never comes). Times run on the engine's
// unscaled clock, so a time scale of 0 stops none of them.
//
// A shown ad is a full-screen overlay (its own canvas, kept across scene loads) with a
// countdown and a close control, "AdClose". With autoClose (headless) a video closes by itself
// after its length; in a window the player closes it, and closing before the countdown ends
// gives no reward. Every show prints its route line: "ad: rewarded shown" or
// "ad: interstitial at PLACEMENT".
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"

namespace eng {

class GameObject;
class Text;

class Ads : public EngineSystem {
 public:
  enum class Mode { Fill, NoFill, Never, Dismiss, NoClose };
  enum class LoadError { NoAdFound, NoNetwork, NotInitialised };
  enum class EventKind { Cached, FailedToLoad, Closed, Dismissed, Completed };
  struct Event {
    EventKind kind = EventKind::Cached;
    std::string placement;
    LoadError error = LoadError::NoAdFound;
    int amount = 0;
  };
  using Listener = std::function<void(const Event& event)>;

  static constexpr const char* kDefaultPlacement = "Default";
  static constexpr const char* kHomeScreen = "Home Screen";
  static constexpr const char* kOverlayName = "AdOverlay";
  static constexpr const char* kCloseName = "AdClose";

  // The running engine's service (made on first use).
  static Ads& Current() { return Engine::current().System<Ads>(); }
  static const char* ErrorName(LoadError error);
  // "fill", "nofill", "never", "dismiss", "noclose"; false (nothing changed) for another text.
  bool SetMode(std::string_view mode);

  // ---- settings ----
  Mode mode = Mode::Fill;
  bool initialised = true;
  float fillDelay = 0.5f;     // seconds from a cache request to its answer
  float videoLength = 5.0f;   // seconds a video plays
  int rewardAmount = 1;
  bool autoClose = true;      // headless: a video closes by itself after its length

  // ---- the platform's calls ----
  bool IsInitialized() const { return initialised; }
  void CacheRewardedVideo(const std::string& placement);
  void CacheInterstitial(const std::string& placement);
  bool HasRewardedVideo(const std::string& placement) const;
  bool HasInterstitial(const std::string& placement) const;
  void ShowRewardedVideo(const std::string& placement);
  void ShowInterstitial(const std::string& placement);
  // The close control of the overlay (also what a tap on "AdClose" does).
  void Close();
  bool showing() const { return showing_; }

  int AddListener(Listener listener);
  void RemoveListener(int id);
  std::size_t listenerCount() const { return listeners_.size(); }

  void PreUpdate() override;
  int order() const override { return -88; }

 private:
  struct Pending {
    double at;
    Event event;
    bool interstitial = false;  // a cache answer for an interstitial
  };
  void Queue(double delay, Event event, bool interstitial = false);
  void Deliver(const Event& event);
  void OpenOverlay(const std::string& caption);
  void CloseOverlay();
  double Now() const;

  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
  std::vector<Pending> pending_;
  std::vector<Pending> due_;  // reused each frame
  std::vector<std::string> cachedRewarded_, cachedInterstitial_;
  std::vector<std::string> requested_;  // cache requests with an answer on its way
  bool showing_ = false, interstitialShowing_ = false, completed_ = false;
  std::string showPlacement_;
  double shownAt_ = 0;
  Ref<GameObject> overlay_;
  Ref<Text> countdown_;
  int lastShownSecond_ = -1;
};

}  // namespace eng
