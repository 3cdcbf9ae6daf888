// The start scene through the real program: sign-in, the way back in on the next start, the
// profile file on disk, another device's claim, an unreachable backend, the game-services
// switch and damaged profile files.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <variant>

#include "GameProcess.h"
#include "platform/data/Json.h"
#include "servers/backend/BackendDatabase.h"
#include "servers/backend/BackendServer.h"
#include "shell/profile/OfflineProfileStream.h"
#include "shell/tools/ProfilePrint.h"
#include "support/EngineFixture.h"

using testsupport::GameProcess;

namespace {

bool Has(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

// A signed-out cold start opens with the intro: four Nexts through it (back in the start
// scene by 10.1 s), then the given arguments.
std::vector<std::string> ThroughIntro(std::vector<std::string> then) {
  // The taps are 3 s apart and the last falls at 10 s, so callers place their own from 11 s on.
  // Only a start without a stored sign-in needs them.
  std::vector<std::string> args = {"--tap", "Next@1", "--tap", "Next@4", "--tap", "Next@7", "--tap", "Next@10"};
  args.insert(args.end(), then.begin(), then.end());
  return args;
}

// Tests run the real program one or more times on a single data folder, which carries the sign-in
// from run to run through prefs.json, GameRepo.bfp and backend.db. Usually a first Run goes
// through the intro and signs in, the test then inspects or changes those files, and a later Run
// without taps shows what the next start makes of them.
class StartFlow : public ::testing::Test {
 public:
  void SetUp() override { dataDir_ = testsupport::FreshDataDir("startflow"); }
  void TearDown() override { std::filesystem::remove_all(dataDir_); }

  // The run has to outlast its last tap: with the default of 10 s, a tap at 11 s would never
  // happen, so sign-in runs pass 14 s or more.
  std::string Run(std::vector<std::string> extra, const std::string& seconds = "10") {
    std::vector<std::string> args = {"--scene", "0", "--headless", "--route", "--seconds", seconds, "--data-dir", dataDir_};
    args.insert(args.end(), extra.begin(), extra.end());
    int status = 0;
    std::string out = GameProcess::Run(args, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    return out;
  }
  eng::Json Prefs() {
    std::ifstream in(dataDir_ + "/prefs.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return eng::ParseJson(text).value_or(eng::Json::object());
  }
  // An absent key reads as 0, so an expected 1 or an id above 0 also proves that the game wrote
  // the key.
  int PrefInt(const std::string& key) {
    eng::Json p = Prefs();
    return p.contains(key) ? p[key]["value"].get<int>() : 0;
  }
  // A missing file gives an empty vector.
  std::vector<std::uint8_t> ProfileBytes() {
    std::ifstream in(dataDir_ + "/GameRepo.bfp", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static int FreePort() {
    // Binding with the port left at 0 makes the system pick a free one, and getsockname tells
    // which. Closing the socket leaves nothing listening there, as the unreachable backend test
    // needs.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
  }
  std::string dataDir_;
};

TEST_F(StartFlow, AGuestSignsInOnceAndTheNextStartGoesStraightToTheMainMenu) {
  // A double tap: the busy overlay takes the second one.
  const std::string first = Run(ThroughIntro({"--log", "--tap", "GuestLogin@12", "--tap", "GuestLogin@12.02"}), "20");
  EXPECT_TRUE(Has(first, "menu LoginMenu opened")) << first;
  EXPECT_TRUE(Has(first, "tap: GuestLogin")) << first;
  EXPECT_TRUE(Has(first, "scene 1 (NewMenu)")) << first;
  EXPECT_EQ(1, PrefInt("AnonymousLogin"));
  std::size_t signIns = 0;
  // Each request is searched only up to the end of its own log line, so a "guestlogin" printed
  // elsewhere is not counted.
  for (auto at = first.find("Asked url="); at != std::string::npos; at = first.find("Asked url=", at + 1))
    if (first.substr(at, first.find('\n', at) - at).find("guestlogin") != std::string::npos)
      ++signIns;
  EXPECT_EQ(1u, signIns) << first;

  // The profile file: the stream's header record first, and the record the game reads.
  const auto bytes = ProfileBytes();
  const std::vector<std::uint8_t> header = {0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0};
  // The size must be checked first, since std::equal reads as many profile bytes as the header
  // has.
  ASSERT_GT(bytes.size(), header.size());
  EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
  eng::Json printed = ProfilePrint::Stream(bytes);
  EXPECT_EQ("OfflineProfile", printed["$class"]);
  EXPECT_EQ(22u, printed.size());  // the class, the setting, the flag and the 19 parameters
  EXPECT_TRUE(printed["Coin"].contains("IParameter+Value"));

  // No intro taps here: the folder still holds the sign-in of the first run.
  const std::string second = Run({}, "6");
  EXPECT_FALSE(Has(second, "menu LoginMenu opened")) << second;
  EXPECT_TRUE(Has(second, "scene 1 (NewMenu)")) << second;
}

TEST_F(StartFlow, AnotherDevicesClaimBringsTheServersValuesAndTheAccountComesBack) {
  Run(ThroughIntro({"--tap", "GuestLogin@11"}), "16");
  const std::int64_t account = PrefInt("kelvra_current_user_id");
  ASSERT_GT(account, 0);
  std::string thisDevice;
  {
    // The inner block closes this database handle before the next run of the game uses the same
    // file.
    srv::BackendDatabase db(dataDir_ + "/backend.db");
    auto read = db.ReadParameters(account, -1, {srv::FindParameter("DeviceId")});
    ASSERT_TRUE(read && read->at(0).value);
    thisDevice = std::get<std::string>(*read->at(0).value);
    // Both values are written straight to the database while no game runs, so the profile on disk
    // knows nothing of the other phone or of the 321 coins.
    srv::ParameterUpdate device{srv::FindParameter("DeviceId"), srv::ParameterOperation::Replace, -1,
                                srv::ParameterValue(std::string("another-phone"))};
    srv::ParameterUpdate coin{srv::FindParameter("Coin"), srv::ParameterOperation::Replace, -1,
                              srv::ParameterValue(std::int64_t{321})};
    ASSERT_TRUE(db.WriteParameters(account, {device, coin}));
  }
  const std::string out = Run({}, "6");
  EXPECT_TRUE(Has(out, "scene 1 (NewMenu)")) << out;
  auto record = OfflineProfileStream::Read(ProfileBytes());
  ASSERT_TRUE(record);
  // The local file can only have 321 from the server, because the test wrote it nowhere else.
  EXPECT_EQ(321, record->Coin->LocalValue);
  srv::BackendDatabase db(dataDir_ + "/backend.db");
  auto read = db.ReadParameters(account, -1, {srv::FindParameter("DeviceId")});
  ASSERT_TRUE(read && read->at(0).value);
  // The start has also replaced "another-phone" with the id this device had after its first
  // sign-in.
  EXPECT_EQ(thisDevice, std::get<std::string>(*read->at(0).value));
}

TEST_F(StartFlow, AnUnreachableBackendShowsTheRetryDialogAndRetryGoesOnOnceOneListens) {
  // This first run uses the default backend and leaves a signed-in account in backend.db; the
  // second start is then pointed at a port where nothing listens.
  Run(ThroughIntro({"--tap", "GuestLogin@11"}), "15");
  const int port = FreePort();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
  // On the wall clock, so the tap comes well after the server is up.
  GameProcess game({"--scene", "0", "--headless", "--pace", "wall", "--route", "--log", "--seconds", "5", "--data-dir", dataDir_,
                    "--backend-url", url, "--tap", "button2@3"});
  ASSERT_TRUE(game.WaitForOutput("dialog: HaveProblem [Retry, Cancel]", std::chrono::seconds(20))) << game.output();
  // The accounts the game signed in with, now served at that address.
  srv::BackendServerOptions options;
  options.databasePath = dataDir_ + "/backend.db";
  srv::BackendServer server(options);
  server.Start("127.0.0.1", port);
  ASSERT_TRUE(game.WaitForOutput("scene 1 (NewMenu)", std::chrono::seconds(30))) << game.output();
  // The output is read as a whole only after the process has ended, so the counts below see every
  // line.
  game.Wait();
  const std::string out = game.output();
  // Before the server came: the version record and one read, and nothing repeated by itself.
  const auto dialogAt = out.find("dialog: HaveProblem");
  std::size_t failed = 0;
  // Counting stops at the Retry tap, so failures after it would not add to the two expected ones.
  for (auto at = out.find("Couldn't connect"); at != std::string::npos && at < out.find("tap: button2");
       at = out.find("Couldn't connect", at + 1))
    ++failed;
  EXPECT_NE(std::string::npos, dialogAt);
  EXPECT_EQ(2u, failed) << out;
  server.Stop();
}

TEST_F(StartFlow, TheGameServicesSwitchSignsInOrAsksToRetryWithoutAskingTheBackend) {
  // The log is switched on so that a request to the backend would show up in the output; its
  // absence is part of the check.
  const std::string noEmail = Run(ThroughIntro({"--game-services=noemail", "--log", "--tap", "GoogleLogin@11"}), "14");
  EXPECT_TRUE(Has(noEmail, "dialog: HaveProblem [Retry, Cancel]")) << noEmail;
  EXPECT_FALSE(Has(noEmail, "googleoauth2")) << noEmail;
  EXPECT_FALSE(Has(noEmail, "scene 1 (NewMenu)")) << noEmail;

  // The refused sign-in left the folder signed out, so this start opens with the intro again and
  // needs the same taps.
  const std::string ok = Run(ThroughIntro({"--game-services=ok", "--tap", "GoogleLogin@11"}), "16");
  EXPECT_TRUE(Has(ok, "scene 1 (NewMenu)")) << ok;
  EXPECT_EQ(1, PrefInt("GoogleLogin"));
}

TEST_F(StartFlow, ADamagedProfileFileReadsAsNoRecordAndIsWrittenAgainWhole) {
  Run(ThroughIntro({"--tap", "GuestLogin@11"}), "15");
  const auto good = ProfileBytes();
  // More than 40 bytes are needed for the second case below to be a real cut: the first 40 bytes
  // of a longer file.
  ASSERT_GT(good.size(), 40u);
  // An empty file, a cut one and 300 bytes of noise. Each round overwrites the file that the
  // previous start repaired.
  for (const std::vector<std::uint8_t>& bad :
       {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>(good.begin(), good.begin() + 40),
        std::vector<std::uint8_t>(300, 0xAB)}) {
    {
      // The block closes the stream, so the damaged bytes are on disk before the game starts.
      std::ofstream out(dataDir_ + "/GameRepo.bfp", std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
    }
    // The main menu is reached without a tap, so a damaged profile does not cost the player the
    // sign-in.
    const std::string out = Run({}, "5");
    EXPECT_TRUE(Has(out, "scene 1 (NewMenu)")) << out;
    EXPECT_TRUE(OfflineProfileStream::Read(ProfileBytes()));
  }
}

}  // namespace
