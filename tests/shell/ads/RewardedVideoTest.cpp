// The rewarded-video controller against the ads stand-in: the order of the caller's actions
// for each way a video goes, the limits on both waits, and the displayer's subscription.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/Ads.h"
#include "shell/ads/ChartBoostController.h"
#include "shell/ads/mediation/ADSController.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Each callback adds a word to calls_, so one comparison checks which actions ran, how often and
// in what order.
class RewardedVideo : public testsupport::EngineTest {
 public:
  // Tests call this themselves to begin a new case, which is why calls_ is cleared here. The
  // delays are set before the controller exists, so its first request already uses them.
  void SetUp() override {
    EngineTest::SetUp();
    calls_.clear();
    ads().fillDelay = 0.5f;
    ads().videoLength = 2;
    GameObject* host = GameObject::Create("Services");
    // Keeps the controller alive across scene loads.
    DontDestroyOnLoad(host);
    controller_ = host->AddComponent<ChartBoostController>();
  }
  Ads& ads() { return engine().System<Ads>(); }
  void Show() {
    ChartBoostController::ShowRewarded([this] { calls_.push_back("show"); }, [this] { calls_.push_back("closed"); },
                                       [this] { calls_.push_back("failed"); },
                                       [this] { calls_.push_back("reward"); });
  }
  std::vector<std::string> calls_;
  Ref<ChartBoostController> controller_;
};

TEST_F(RewardedVideo, EachWayAVideoGoesEndsInTheCallersActionsAndNothingWaitsForEver) {
  // The time is checked from both sides. After seconds - 1 the calls must still be incomplete, and
  // two seconds later they must match. For "fill", 0.5 s to load plus a 2 s video ends near 2.5 s,
  // between the checks at 1 s and 3 s; for "never" the checks fall at 19 s and 21 s.
  struct Case {
    const char* mode;
    int seconds;  // of the unscaled clock until everything is over
    std::vector<std::string> calls;
  } cases[] = {
      {"fill", 2, {"show", "reward", "closed"}},
      {"nofill", 1, {"failed"}},
      {"never", 20, {"failed"}},                       // the request's 20 s
      {"dismiss", 1, {"show", "closed"}},
      {"noclose", 120, {"show", "reward", "closed"}},  // the show's 120 s
  };
  for (const auto& c : cases) {
    SetUp();
    ads().SetMode(c.mode);
    // One frame lets the controller start before Show is called on it.
    Frames(1);
    engine().setTimeScale(0);  // a paused game stops neither wait
    Show();
    Frames(60 * (c.seconds - 1));
    EXPECT_NE(calls_, c.calls) << c.mode << ": over too early";
    Frames(60 * 2);
    EXPECT_EQ(calls_, c.calls) << c.mode;
    TearDown();
  }
  // The last case has already been torn down, and the test framework tears down once more after
  // the body, so it needs a fresh set-up to work on.
  SetUp();
}

TEST_F(RewardedVideo, ASecondShowWhileOneIsOnScreenFailsAtOnce) {
  Frames(60);  // the first frame's cache is answered
  Show();
  // Five frames are far less than the 2 s video, so the first show is still running when the
  // second one comes.
  Frames(5);
  ASSERT_EQ(calls_, (std::vector<std::string>{"show"}));
  Show();
  // No frame passes between the call and this check: the refusal has to come from inside
  // ShowRewarded, and the running show must not be closed by it.
  EXPECT_EQ(calls_, (std::vector<std::string>{"show", "failed"}));
}

TEST_F(RewardedVideo, TheDisplayerStopsListeningWhenItsControllerGoes) {
  Frames(1);
  EXPECT_EQ(ads().listenerCount(), 1u);
  Destroy(controller_->gameObject());
  // The count is read after a frame, once the destruction has been carried out.
  Frames(1);
  EXPECT_EQ(ads().listenerCount(), 0u);
  // With the controller gone the static call still has to answer, at once and through the failed
  // action. The other actions are null.
  ChartBoostController::ShowRewarded(nullptr, nullptr, [this] { calls_.push_back("failed"); }, nullptr);
  EXPECT_EQ(calls_, (std::vector<std::string>{"failed"}));
}

// The mediation controller with a network that records what it was asked to show.
class RecordingNetwork : public IAdvertisingNetwork {
 public:
  explicit RecordingNetwork(AdsNetworkType type) : type_(type) {}
  const std::vector<std::string>& AdvertisingUnitNames() const override { return names_; }
  bool DebugMode() const override { return false; }
  void setDebugMode(bool) override {}
  AdsNetworkType NetworkType() const override { return type_; }
  void setNetworkType(AdsNetworkType type) override { type_ = type; }
  void SetDebugMode(bool) override {}
  std::string GetVersion() override { return "1"; }
  // Counts calls instead of setting a flag, so the test can tell one initialisation from several.
  void Init() override { ++inits; }
  bool isInitialized() override { return inits > 0; }
  IAdvertisingNetwork* GetNetwork() override { return this; }
  void ShowAdvertisingUnitByName(const std::string& name) override { shown.push_back(name); }
  int inits = 0;
  std::vector<std::string> shown;

 private:
  AdsNetworkType type_;
  std::vector<std::string> names_{"a", "b", "c"};
};

TEST_F(RewardedVideo, MediationPackagesCycleTheirUnitsAndEmptyListsOnlyLog) {
  auto* mediation = GameObject::Create("ADS")->AddComponent<ADSController>();
  auto network = std::make_shared<RecordingNetwork>(AdsNetworkType::Second);
  mediation->advertisingNetworks.push_back(network);
  LogCapture log;
  // Called before the first frame, while the package list is still empty: it has to log and
  // return.
  mediation->ShowPackage0();  // no package yet
  EXPECT_TRUE(log.Contains("no show package"));
  Frames(1);
  // The networks are initialised by the controller's first frame, which is why the network was
  // added before it.
  EXPECT_EQ(network->inits, 1);

  ADSController::ShowPackage package;
  package.showType = ShowOrderType::packageOrder;
  mediation->showPackages.push_back(package);
  mediation->ShowPackage0();
  EXPECT_TRUE(log.Contains("has no ad unit"));

  ADSController::AdvertisingUnitShowConfig config;
  config.setAdvertisingNetwork(AdsNetworkType::Third);  // not held: logged, unchanged
  EXPECT_TRUE(log.Contains("first add Thirdadverising network into controller"));
  EXPECT_EQ(config.Network, nullptr);
  config.setAdvertisingNetwork(AdsNetworkType::Second);
  EXPECT_EQ(config.ValuesFunction(), (std::vector<std::string>{"a", "b", "c"}));
  for (const char* unit : {"a", "b", "c"}) {
    config.advertisingUnitsName = unit;
    // push_back stores a copy, so the one config can be renamed and added again for the next unit.
    mediation->showPackages[0].advertisingUnitShowConfigs.push_back(config);
  }
  for (bool cycles : {true, false}) {
    network->shown.clear();
    mediation->showPackages[0].isContiuse = cycles;
    // Without this reset the second round would begin where the first one stopped. With isContiuse
    // set, five shows wrap round after "c"; without it, each show stays at "a".
    mediation->showPackages[0].lastShowIndex = 0;
    for (int i = 0; i < 5; ++i) mediation->ShowPackage0();
    const std::vector<std::string> expected =
        cycles ? std::vector<std::string>{"a", "b", "c", "a", "b"} : std::vector<std::string>{"a", "a", "a", "a", "a"};
    EXPECT_EQ(network->shown, expected);
  }
  network->shown.clear();
  mediation->showPackages[0].showType = ShowOrderType::networkOrder;
  mediation->ShowPackage0();
  // A package in networkOrder shows nothing here, although its three units are still in the list.
  EXPECT_TRUE(network->shown.empty());
}

}  // namespace
