// The install-referrer and advertising-id stand-ins: the client answers on a thread of its
// own with the set code and text, and the advertising id gives the set id, the switch, or fails.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/engine/MainThread.h"
#include "platform/engine/Route.h"
#include "platform/services/AdvertisingIdClient.h"
#include "platform/services/InstallReferrerClient.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

using AttributionStandIns = testsupport::EngineTest;

struct Listener : InstallReferrerStateListener {
  // Written last in the callback, after thread and text, and atomic because the callback runs on
  // another thread.
  std::atomic<int> code{-100};
  std::thread::id thread;
  // Must be set before the connection starts, since the callback reads the referrer through it.
  InstallReferrerClient* client = nullptr;
  std::string text;
  void onInstallReferrerSetupFinished(int responseCode) override {
    thread = std::this_thread::get_id();
    text = client->GetInstallReferrer().getInstallReferrer();
    code = responseCode;
  }
  void onInstallReferrerServiceDisconnected() override {}
};

TEST_F(AttributionStandIns, TheReferrerClientAnswersOnItsOwnThreadWithTheSetCodeAndText) {
  std::vector<std::string> lines;
  const int id = Route::AddListener([&](const std::string& line) { lines.push_back(line); });
  // Both rounds use the same client, so its connection count reaches 2. The referrer text is
  // expected even when the code reports a failure.
  for (int code : {InstallReferrerClient::OK, InstallReferrerClient::FEATURE_NOT_SUPPORTED}) {
    auto& client = engine().System<InstallReferrerClient>();
    client.SetResponseCode(code);
    client.SetReferrer("utm_source=x");
    auto listener = std::make_shared<Listener>();
    listener->client = &client;
    client.StartConnection(listener);
    // Waits for the client's thread to finish. Only then can the listener's plain fields be read
    // without a race.
    client.Join();
    EXPECT_EQ(listener->code, code);
    EXPECT_NE(listener->thread, std::this_thread::get_id());
    EXPECT_EQ(listener->text, "utm_source=x");
  }
  MainThread::Drain();  // the trail's lines are printed on the main thread
  Route::RemoveListener(id);
  EXPECT_EQ(engine().System<InstallReferrerClient>().connections(), 2);
  // Two lines for each connection. The first finish stands at index 2, not 1, because finish lines
  // wait for the Drain above while both connections start.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[2].find("install referrer: setup finished (0)"), std::string::npos) << lines[2];
}

TEST_F(AttributionStandIns, TheAdvertisingIdGivesTheSetIdAndSwitchOrFailsAsAMissingServiceDoes) {
  auto& client = engine().System<AdvertisingIdClient>();
  EXPECT_EQ(client.getAdvertisingIdInfo().getId(), AdvertisingIdClient::kDefaultId);
  client.SetId("id-1");
  client.SetLimitAdTracking(true);
  // One read delivers the id and the switch together, so the two belong to the same moment.
  const AdvertisingIdInfo info = client.getAdvertisingIdInfo();
  EXPECT_EQ(info.getId(), "id-1");
  EXPECT_TRUE(info.isLimitAdTrackingEnabled());
  client.SetFails(true);
  EXPECT_THROW(client.getAdvertisingIdInfo(), AdvertisingIdUnavailable);
  // The read that threw is counted too: the default id, id-1 and the failure.
  EXPECT_EQ(client.reads(), 3);
}

}  // namespace
