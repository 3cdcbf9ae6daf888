// The ads stand-in: each switch's answers to a cache request and a show, on the unscaled clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Route.h"
#include "platform/services/Ads.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

class AdsStandIn : public testsupport::EngineTest {
 public:
  // May run several times within one test, so it clears what earlier rounds recorded and sets the
  // timings again on the current engine.
  void SetUp() override {
    EngineTest::SetUp();
    events_.clear();
    lines_.clear();
    ads().fillDelay = 0.5f;
    ads().videoLength = 2;
    listener_ = ads().AddListener([this](const Ads::Event& e) { events_.push_back(Name(e)); });
    if (route_) Route::RemoveListener(route_);  // a case that sets up again
    route_ = Route::AddListener([this](const std::string& line) { lines_.push_back(line); });
  }
  void TearDown() override {
    Route::RemoveListener(route_);
    // Zero means no listener is registered, which SetUp checks before removing one.
    route_ = 0;
    EngineTest::TearDown();
  }
  Ads& ads() { return engine().System<Ads>(); }
  // Turns events into text, so a whole sequence can be compared in order with one check. Failures
  // carry the error's name and completions the reward amount.
  static std::string Name(const Ads::Event& e) {
    switch (e.kind) {
      case Ads::EventKind::Cached: return "cached";
      case Ads::EventKind::FailedToLoad: return std::string("failed ") + Ads::ErrorName(e.error);
      case Ads::EventKind::Closed: return "closed";
      case Ads::EventKind::Dismissed: return "dismissed";
      case Ads::EventKind::Completed: return "completed " + std::to_string(e.amount);
    }
    return "";
  }
  std::vector<std::string> events_, lines_;
  int listener_ = 0, route_ = 0;
};

TEST_F(AdsStandIn, EachSwitchAnswersACacheAndAShowAsItsNetworkWould) {
  struct Case {
    const char* mode;
    std::vector<std::string> events;
  } cases[] = {
      {"fill", {"cached", "completed 1", "closed"}},
      {"nofill", {"failed NoAdFound"}},
      {"never", {}},
      {"dismiss", {"cached", "dismissed"}},
      {"noclose", {"cached", "completed 1"}},
  };
  for (const auto& c : cases) {
    // Each mode starts from a fresh fixture. In the first round the framework's own SetUp has
    // already run, so this is a second one without a TearDown between.
    SetUp();
    ASSERT_TRUE(ads().SetMode(c.mode));
    engine().setTimeScale(0);  // a paused game stops none of it
    ads().CacheRewardedVideo(Ads::kDefaultPlacement);
    Frames(60);
    // With nofill and never nothing is cached, so no show is attempted and no further events may
    // appear.
    if (ads().HasRewardedVideo(Ads::kDefaultPlacement)) ads().ShowRewardedVideo(Ads::kDefaultPlacement);
    Frames(60 * 4);
    EXPECT_EQ(events_, c.events) << c.mode;
    EXPECT_FALSE(ads().showing()) << c.mode;
    EXPECT_FALSE(GameObject::Find(Ads::kOverlayName)) << c.mode;
    TearDown();
  }
  // The loop ends with a TearDown and the framework calls it once more, so the fixture is set up
  // again for it.
  SetUp();
}

TEST_F(AdsStandIn, AShownVideoIsAnOverlayThatClosingEarlyEndsWithoutAReward) {
  // Keeps the overlay open until Close is called.
  ads().autoClose = false;  // as in a window
  ads().CacheRewardedVideo(Ads::kDefaultPlacement);
  Frames(60);
  ads().ShowRewardedVideo(Ads::kDefaultPlacement);
  EXPECT_NE(lines_.back().find("ad: rewarded shown"), std::string::npos);
  Frames(30);
  ASSERT_TRUE(GameObject::Find(Ads::kOverlayName));
  // Closing before the video's 2 s are over gives closed without a completed event, so no reward
  // is reported.
  ads().Close();
  Frames(2);
  EXPECT_EQ(events_, (std::vector<std::string>{"cached", "closed"}));
  EXPECT_FALSE(GameObject::Find(Ads::kOverlayName));
  ads().ShowInterstitial(Ads::kHomeScreen);
  EXPECT_NE(lines_.back().find("ad: interstitial at Home Screen"), std::string::npos);
}
}  // namespace
