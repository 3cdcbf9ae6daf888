// The telemetry starters: the analytics start on the main thread after the dependency check,
// events kept until then, a failing check that leaves the game running, crash reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/MainThread.h"
#include "platform/services/Analytics.h"
#include "platform/services/PushMessaging.h"
#include "shell/telemetry/AnalyticsController.h"
#include "shell/telemetry/InitCrashlytics.h"
#include "shell/telemetry/InitFirebaseMesseging.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Runs the telemetry starters on a test engine, with checkResult dictating how the dependency
// check ends. That value, the analytics queue and crash reporting are static, so SetUp and
// TearDown both put them back to a known state. A test creates the components, lets Settle carry
// the answer to the main thread, and then reads what was written to the data folder.
class Telemetry : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    Analytics::Reset();
    CrashReporting::Stop();
  }
  // Joins running checks before checkResult goes back, so a late check cannot read a value meant
  // for the next test.
  void TearDown() override {
    ServiceFamily::JoinChecks();
    ServiceFamily::checkResult = DependencyStatus::Available;
    Analytics::Reset();
    CrashReporting::Stop();
    EngineTest::TearDown();
  }
  // A file that was never created reads as an empty string, so comparing with "" covers both "no
  // file" and "nothing written".
  std::string File(const char* name) {
    std::ifstream in(dataDir_ + "/" + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  AnalyticsController* Start() {
    GameObject* go = GameObject::Create("Services");
    go->AddComponent<InitFirebaseMesseging>();
    return go->AddComponent<AnalyticsController>();
  }
  // Frames until the check's answer has been handed to the main thread and run.
  void Settle() {
    // Join first, then step: the join waits for the check, the frame runs what it posted.
    // Repeating this also covers a check that only starts during one of these frames.
    for (int i = 0; i < 20; ++i) {
      ServiceFamily::JoinChecks();
      Frames(1);
    }
  }
};

TEST_F(Telemetry, AnEventSentBeforeTheStartWaitsAndIsWrittenOnceTheCheckAnswers) {
  AnalyticsController* analytics = Start();
  analytics->AnalyticsLogin();
  EXPECT_EQ(Analytics::waiting(), 1u);
  EXPECT_EQ(File("analytics.jsonl"), "");
  Settle();
  EXPECT_TRUE(analytics->firebaseInitialized);
  EXPECT_EQ(Analytics::sessionTimeoutSeconds(), 5);
  analytics->AnalyticsScore();
  analytics->AnalyticsProgress();
  EXPECT_EQ(File("analytics.jsonl"),
            "{\"event\":\"login\"}\n{\"event\":\"post_score\",\"score\":42}\n{\"event\":\"progress\",\"percent\":0.4}\n");
}

TEST_F(Telemetry, AFailingCheckLeavesCollectionOffAndNoPushHandlerAndTheGameRunsOn) {
  // Set before Start, so the check cannot already have answered with the default.
  ServiceFamily::checkResult = DependencyStatus::UnavailableMissing;
  LogCapture log;
  AnalyticsController* analytics = Start();
  analytics->AnalyticsLogin();
  Settle();
  EXPECT_FALSE(analytics->firebaseInitialized);
  EXPECT_EQ(analytics->dependencyStatus, DependencyStatus::UnavailableMissing);
  EXPECT_TRUE(log.Contains("UnavailableMissing"));
  EXPECT_FALSE(PushMessaging::Current().hasDefaultApp());
  EXPECT_EQ(File("analytics.jsonl"), "");
  Frames(10);  // still running
}

TEST_F(Telemetry, ASecondControllerRemovesItsOwnObject) {
  AnalyticsController* first = Start();
  GameObject* other = GameObject::Create("Other");
  other->AddComponent<AnalyticsController>();
  Frames(2);
  EXPECT_EQ(AnalyticsController::_instance.get(), first);
  EXPECT_FALSE(GameObject::Find("Other"));
}

TEST_F(Telemetry, OnceCrashReportingStartsErrorLinesAndCaughtExceptionsAreReported) {
  GameObject::Create("Crashes")->AddComponent<InitCrashlytics>();
  Debug::LogError("before the start");
  Settle();
  ASSERT_TRUE(CrashReporting::started());
  MainThread::Post([] { throw std::runtime_error("boom"); });
  Frames(1);
  const std::string reports = File("crashes.jsonl");
  // Unlike an early analytics event, an error logged before the start is not kept for later.
  EXPECT_EQ(reports.find("before the start"), std::string::npos);
  EXPECT_NE(reports.find("boom"), std::string::npos) << reports;
}

}  // namespace
