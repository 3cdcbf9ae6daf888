/*
 * Checks how Profile brings the record stored on the device together with the server's copy. Build
 * reads the account's parameters and compares DeviceId with this device: a match keeps the local
 * record, while another device's claim brings in the server's values. The answer comes through a
 * callback, so the tests run the engine with WaitFor until it arrives. UpdateAndSaveOffline sends
 * later changes, and isDirty stays set until the latest push has been answered. One fixture uses
 * the test server, the other a small HTTP server with fixed replies.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <variant>

#include <httplib.h>

#include "shell/profile/Profile.h"
#include "shell/support/ShellFixture.h"

using namespace eng;

namespace {

class PlayerProfile : public testsupport::ShellTest {
 public:
  void SetUp() override {
    ShellTest::SetUp();
    MakeServices();
    ASSERT_TRUE(SignInAsGuest());
  }
  // An empty result means that no answer came in time. Comparing with an optional of true or false
  // keeps that case apart from a real answer.
  std::optional<bool> Build() {
    std::optional<bool> answer;
    Profile::Instance().Build([&](bool ok) { answer = ok; });
    WaitFor([&] { return answer.has_value(); });
    return answer;
  }
  bool FileExists() { return std::filesystem::exists(OfflineProfile::repoPath()); }
};

TEST_F(PlayerProfile, AFirstStartPushesTheNewRecordAndClaimsTheAccountForThisDevice) {
  ASSERT_EQ(std::optional<bool>(true), Build());
  Profile& p = Profile::Instance();
  ASSERT_TRUE(p.Offline);
  ASSERT_TRUE(p.User);
  EXPECT_EQ(AccountId(), p.User->Id);
  EXPECT_EQ(srv::ParameterValue(std::string("device-of-this-test")), ServerValue("DeviceId"));
  // The push's answer clears the flag and saves the record again.
  ASSERT_TRUE(WaitFor([&] { return !p.Offline->isDirty; }));
  auto stored = OfflineProfile::Load();
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->isDirty);
}

TEST_F(PlayerProfile, TheSameDeviceKeepsItsLocalStatisticsAndAnotherDevicesClaimBringsTheServersValues) {
  ASSERT_EQ(std::optional<bool>(true), Build());
  Profile& p = Profile::Instance();
  ASSERT_TRUE(WaitFor([&] { return !p.Offline->isDirty; }));
  p.Offline->Coin->LocalValue = 40;
  // The record is stored clean with 40 coins while the server holds 7. With no change marked as
  // unsent, it is the matching device that must explain why the 40 survives.
  p.Offline->isDirty = false;
  ASSERT_TRUE(p.Offline->Save());
  SetServerValue("Coin", std::int64_t{7});

  // Same device: the local record wins and nothing is read from the server.
  ASSERT_EQ(std::optional<bool>(true), Build());
  EXPECT_EQ(40, p.Offline->Coin->LocalValue);

  // Another device claimed the account: the server's copy replaces the local one, is saved
  // clean, and the account comes back to this device.
  SetServerValue("DeviceId", std::string("another-phone"));
  SetServerValue("Coin", std::int64_t{99});
  ASSERT_EQ(std::optional<bool>(true), Build());
  EXPECT_EQ(99, p.Offline->Coin->LocalValue);
  EXPECT_FALSE(p.Offline->isDirty);
  EXPECT_EQ(srv::ParameterValue(std::string("device-of-this-test")), ServerValue("DeviceId"));
  auto stored = OfflineProfile::Load();
  ASSERT_TRUE(stored);
  EXPECT_EQ(99, stored->Coin->LocalValue);
}

TEST_F(PlayerProfile, ABuildWhileOneIsPendingJoinsItsAnswer) {
  LogCapture log;
  std::vector<bool> answers;
  Profile::Instance().Build([&](bool ok) { answers.push_back(ok); });
  // No frame runs between the two calls, so the first build is still pending when the second one
  // asks.
  Profile::Instance().Build([&](bool ok) { answers.push_back(ok); });
  ASSERT_TRUE(WaitFor([&] { return answers.size() == 2; }));
  EXPECT_EQ((std::vector<bool>{true, true}), answers);
  int reads = 0;
  for (const auto& line : log.lines())
    if (line.text.find("Asked url=") != std::string::npos && line.text.find("getparameters") != std::string::npos) ++reads;
  EXPECT_EQ(1, reads);
}

TEST_F(PlayerProfile, AFailedFirstReadAnswersFalseAndSavesNothing) {
  StopServer();
  EXPECT_EQ(std::optional<bool>(false), Build());
  EXPECT_FALSE(FileExists());
  // A server that cannot be reached says nothing about the sign-in, so it must not count as a
  // refusal. The next test shows the case that does.
  EXPECT_FALSE(Profile::Instance().signInRefused());
}

TEST_F(PlayerProfile, AStoredSignInTheServerNoLongerKnowsIsReportedAsRefused) {
  // A new database: the stored token names nobody.
  const int port = server_->port();
  StopServer();
  // The server object is destroyed before its database files are deleted, so it no longer holds
  // them open.
  server_.reset();
  std::filesystem::remove(dataDir_ + "/backend.db");
  // SQLite keeps these two beside the database. Left in place, they would be matched with the new,
  // empty one.
  std::filesystem::remove(dataDir_ + "/backend.db-wal");
  std::filesystem::remove(dataDir_ + "/backend.db-shm");
  StartServer(port);
  EXPECT_EQ(std::optional<bool>(false), Build());
  EXPECT_TRUE(Profile::Instance().signInRefused());
}

TEST_F(PlayerProfile, TheServersValuesFillAFreshRecordAndAnOverlongAvatarIsDropped) {
  ASSERT_EQ(std::optional<bool>(true), Build());
  // Without a local file the next build has to fill its record from the server.
  std::filesystem::remove(OfflineProfile::repoPath());
  SetServerValue("PlayerNickName", std::string("Rider"));
  // One character over the limit is the shortest text that must be dropped. The nickname from the
  // same read is kept.
  SetServerValue("PlayerAvatar", std::string(Profile::MaxAvatarChars + 1, 'A'));
  ASSERT_EQ(std::optional<bool>(true), Build());
  EXPECT_EQ(std::optional<std::string>("Rider"), Profile::Instance().Offline->PlayerNickName->LocalValue);
  EXPECT_FALSE(Profile::Instance().Offline->PlayerAvatar->LocalValue.has_value());
}

TEST_F(PlayerProfile, RepeatsBackOffAndGiveUpAfterAFewTries) {
  EXPECT_FLOAT_EQ(1, Profile::Backoff(1));
  EXPECT_FLOAT_EQ(2, Profile::Backoff(2));
  EXPECT_FLOAT_EQ(16, Profile::Backoff(5));
  // The wait doubles with each try, so the ninth would be 256 seconds; it is capped at 30.
  EXPECT_FLOAT_EQ(30, Profile::Backoff(9));

  const float savedFirst = Profile::FirstBackoffSeconds;
  // The delay is a static shared with other tests, so it is put back as soon as the answer is in.
  // The checks above need the normal value and therefore come first.
  Profile::FirstBackoffSeconds = 0.05f;
  Profile& p = Profile::Instance();
  p.Offline = std::make_shared<OfflineProfile>();
  // The state after a read that found another device's claim is set up by hand. With the server
  // stopped, each try to take the account back then fails.
  p.Online->DeviceId->LocalValue = "another-phone";
  StopServer();
  LogCapture log;
  std::optional<bool> answer;
  p.CheckDevice([&](bool ok) { answer = ok; });
  EXPECT_TRUE(WaitFor([&] { return answer.has_value(); }, 30));
  Profile::FirstBackoffSeconds = savedFirst;
  EXPECT_EQ(std::optional<bool>(false), answer);
  EXPECT_EQ(1, log.Count("giving up for now"));
}

TEST_F(PlayerProfile, OnlyTheAnswerToTheLatestPushMarksTheRecordSaved) {
  ASSERT_EQ(std::optional<bool>(true), Build());
  Profile& p = Profile::Instance();
  ASSERT_TRUE(WaitFor([&] { return !p.Offline->isDirty; }));
  LogCapture log;
  p.Offline->Coin->LocalValue = 1;
  p.UpdateAndSaveOffline();  // sent
  // The second change cannot be sent: the store is gone.
  Destroy(KelvraSDK::ParameterHelper::Instance->gameObject()->GetComponent<KelvraSDK::ParameterHelper>());
  Frames(1);
  p.Offline->Coin->LocalValue = 2;
  p.UpdateAndSaveOffline();
  // The first push's answer arrives and must not mark the unsent value as saved.
  ASSERT_TRUE(WaitFor([&] { return log.Contains("setparameters"); }));
  // Something that must not happen cannot be waited for, so these extra frames give a late answer
  // time to clear the flag wrongly.
  Frames(30);
  EXPECT_TRUE(p.Offline->isDirty);
  EXPECT_TRUE(OfflineProfile::Load()->isDirty);
}

TEST_F(PlayerProfile, SavingWithoutABuiltProfileLogsAndDoesNothing) {
  LogCapture log;
  Profile::Instance().UpdateAndSaveOffline();
  EXPECT_TRUE(log.Contains("has not been built"));
  EXPECT_FALSE(FileExists());
}

}  // namespace

namespace {

// A backend that is not ours: it answers every parameter read with the coins as text.
class ForeignBackend : public testsupport::ShellTest {
 public:
  void SetUp() override {
    ShellTest::SetUp();
    fake_.Get(R"(.*getparameters.*)", [](const httplib::Request& req, httplib::Response& res) {
      std::string items = R"({"Status":200,"Message":"Success","Data":{"Parameter":"GameVersion","Value":"1"}},)"
                          R"({"Status":200,"Message":"Success","Data":{"Parameter":"DeviceId","Value":"device-of-this-test"}})";
      // Only a read that asks for Coin gets the badly typed value, so one that asks for the device
      // alone still succeeds and the failure comes at the merge.
      if (req.get_param_value("parameters").find("Coin") != std::string::npos)
        items += R"(,{"Status":200,"Message":"Success","Data":{"Parameter":"Coin","Value":"many"}})";
      res.set_content(R"({"status":200,"data":[)" + items + R"(],"message":"Success","totalpage":0})",
                      "application/json");
    });
    // Binding before the thread starts makes the port known here, so the address below can be set
    // without waiting for the server loop.
    port_ = fake_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { fake_.listen_after_bind(); });
    while (!fake_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The address is changed before the services are made, so they talk to this server from the
    // start.
    KelvraSDK::RequestHelper::CoreServerAddress = "http://127.0.0.1:" + std::to_string(port_) + "/";
    MakeServices();
  }
  void TearDown() override {
    // The engine and the client go first, so nothing is still sending when the server stops.
    // stop() makes listen_after_bind return, without which join would wait forever; destroying a
    // thread that was not joined would end the process.
    engine_.reset();
    client_.reset();
    KelvraSDK::ServerAccess::httpClient = nullptr;
    fake_.stop();
    thread_.join();
    ShellTest::TearDown();
  }
  httplib::Server fake_;
  std::thread thread_;
  int port_ = 0;
};

TEST_F(ForeignBackend, AServerValueOfTheWrongTypeFailsTheBuildAndKeepsNothing) {
  LogCapture log;
  std::optional<bool> answer;
  Profile::Instance().Build([&](bool ok) { answer = ok; });
  ASSERT_TRUE(WaitFor([&] { return answer.has_value(); }));
  EXPECT_FALSE(*answer);
  EXPECT_TRUE(log.Contains("cannot be merged")) << log.Joined();
  // A failed merge must leave nothing half filled: no file on disk, and no profile that reports
  // itself ready.
  EXPECT_FALSE(std::filesystem::exists(OfflineProfile::repoPath()));
  EXPECT_FALSE(Profile::Instance().ready());
}

}  // namespace
