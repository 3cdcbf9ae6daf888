// The kit's live paths end to end over loopback against the real local backend: guest and
// game-services sign-in, the profile, parameter batches, scores and boards with ranks, the
// server clock and the cloud record.
#include <gtest/gtest.h>

#include <chrono>

#include "backend/KitOperationsSupport.h"
#include "backend/parameters/ParameterHelper.h"
#include "platform/engine/Application.h"
#include "platform/services/GameServices.h"
#include "servers/backend/IdTokenVerifier.h"

namespace {

using namespace KelvraSDK;
using backendtest::Reply;

class KitFlowsTest : public backendtest::OpsTest {
 public:
  void SetUp() override {
    OpsTest::SetUp();
    savedDevice_ = eng::SystemInfo::deviceUniqueIdentifier;
    engine().BeginBuild();
    // The tests reach this component through ParameterHelper::Instance, so it has to exist before
    // the first parameter call.
    services_->AddComponent<ParameterHelper>();
    engine().EndBuild();
  }
  void TearDown() override {
    // Without this, a later test in the same process would start with the device name of the last
    // guest.
    eng::SystemInfo::deviceUniqueIdentifier = savedDevice_;
    OpsTest::TearDown();
  }

  // T appears only in the result, so callers have to name it, as in Await<UserModel>. A timeout is
  // reported but does not stop the test: the Reply comes back with called still false, which is
  // why callers assert on status before they read response.
  template <class T, class Call>
  Reply<T> Await(Call call) {
    Reply<T> reply;
    call(reply.Callback());
    EXPECT_TRUE(WaitFor([&] { return reply.called; }));
    return reply;
  }
  // The optional keeps "answered false" apart from "not answered yet". A timeout also returns
  // false, so the caller's own expectation fails along with the wait.
  bool AwaitBool(const std::function<void(ParameterHelper::Callback)>& call) {
    std::optional<bool> ok;
    call([&](bool b) { ok = b; });
    EXPECT_TRUE(WaitFor([&] { return ok.has_value(); }));
    return ok.value_or(false);
  }

  // A guest on its own device; the kit is signed out first.
  UserModel GuestOn(const std::string& device, const std::string& nickname = "") {
    kit().LogOut();
    // AnonymousLogin takes no device argument and reads this static, so it has to be set before
    // the call. The same name leads back to the same account.
    eng::SystemInfo::deviceUniqueIdentifier = device;
    auto reply = Await<UserModel>([&](auto cb) { kit().AnonymousLogin(nickname, cb, ""); });
    EXPECT_TRUE(reply.status) << reply.message;
    // A failed sign-in yields a default model instead of ending the test, so a caller that depends
    // on the account checks the Id itself.
    return reply.response.value_or(UserModel{});
  }
  Reply<PostScroreModel> Post(const std::string& key, int points) {
    Score score(key, std::to_string(points));
    // The counter gives the posts of one test different trace ids: in RanksAcrossAccounts they run
    // from 1 to 4. The fixture is rebuilt for each test, so the count starts again.
    score.TraceId = ++traceId_;
    return Await<PostScroreModel>([&](auto cb) { kit().PostScore(score, cb); });
  }
  // Asks for page 0 with ten rows. MyRank and MyPoint in the reply belong to the signed-in
  // account, the rows to whoever has scored.
  Reply<MergedLeaderBoardItemModel> Board(const std::string& syncKey) {
    return Await<MergedLeaderBoardItemModel>(
        [&](auto cb) { kit().getallpointsonmultipledatabasebysynckey(syncKey, cb, 0, 10); });
  }

 private:
  std::string savedDevice_;
  int traceId_ = 0;
};

TEST_F(KitFlowsTest, GuestParametersScoreAndBoard) {
  const UserModel guest = GuestOn("e2e-device");
  ASSERT_GT(guest.Id, 0);
  ASSERT_TRUE(kit().isAuthenticated());

  // The profile's parameter batch, as the player profile writes it.
  auto nick = Parameter<std::string>::Make(ParameterNameEnum::PlayerNickName);
  auto device = Parameter<std::string>::Make(ParameterNameEnum::DeviceId);
  auto coins = Parameter<int>::Make(ParameterNameEnum::Coin);
  auto tries = Parameter<int>::Make(ParameterNameEnum::OnlineRunTries);
  auto most = Parameter<float>::Make(ParameterNameEnum::MostDistOnline);
  auto level = Parameter<int>::Make(ParameterNameEnum::PlayerLevel);
  // These values give the first read something to overwrite: coins must drop from 250 to 0 and
  // nick from Racer to empty.
  nick->LocalValue = "Racer";
  device->LocalValue = "e2e-device";
  coins->LocalValue = 250;
  tries->LocalValue = 3;
  most->LocalValue = 12.5f;
  const ParameterList profile{nick, device, coins, tries, most, level};

  // A new account reads the defaults (201) into every value.
  EXPECT_TRUE(AwaitBool([&](auto cb) { ParameterHelper::Instance->GetParameters(cb, -1, true, true, profile); }));
  EXPECT_EQ(coins->LocalValue, 0);
  EXPECT_EQ(nick->LocalValue, "");

  // The read has replaced the local values, so the ones checked later are set again before the
  // write. The device and tries entries go out with whatever the read left in them.
  nick->LocalValue = "Racer";
  coins->LocalValue = 250;
  most->LocalValue = 12.5f;
  level->LocalValue = 4;
  ParameterList batch;
  // This overload sends the current LocalValue, so the values must be in place first. The -1
  // stands for no event and goes out as a null EventId.
  for (const auto& p : profile) batch.push_back(p->SetUpdateValue(ParameterOperationEnum::Replace, -1));
  EXPECT_TRUE(AwaitBool([&](auto cb) { ParameterHelper::Instance->UpdateParameters(cb, true, true, batch); }));
  // Increase sends only the difference. The server holds 250 from the batch, adds 50 and answers
  // 300, and that total must replace the local value.
  coins->SetUpdateValue(50, ParameterOperationEnum::Increase, -1);
  EXPECT_TRUE(AwaitBool([&](auto cb) { ParameterHelper::Instance->UpdateParameters(cb, true, true, {coins}); }));
  EXPECT_EQ(coins->LocalValue, 300);  // the server's total merged back

  // Read back into fresh objects.
  auto coinsRead = Parameter<int>::Make(ParameterNameEnum::Coin);
  auto mostRead = Parameter<float>::Make(ParameterNameEnum::MostDistOnline);
  auto nickRead = Parameter<std::string>::Make(ParameterNameEnum::PlayerNickName);
  EXPECT_TRUE(AwaitBool([&](auto cb) { ParameterHelper::Instance->GetParameters(cb, -1, true, true, {coinsRead, mostRead, nickRead}); }));
  EXPECT_EQ(coinsRead->LocalValue, 300);
  EXPECT_FLOAT_EQ(mostRead->LocalValue, 12.5f);
  EXPECT_EQ(nickRead->LocalValue, "Racer");

  // The server clock, then a score on the board the clock's event picks.
  auto clock = Await<ServerDateTime>([&](auto cb) { kit().GetTimeByLocalServer(cb); });
  ASSERT_TRUE(clock.status) << clock.message;
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch()).count();
  // Both clocks run on the same machine, so five seconds only has to cover the time between the
  // server's answer and this reading.
  EXPECT_NEAR(static_cast<double>(clock.response->CurrentDate->UnixTimestamp), static_cast<double>(now), 5);

  // Points posted under Prm1 are counted on board Ldr1, and those under Prm2 on Ldr2. The account
  // is new, so its total equals this one post.
  auto posted = Post("Prm1", 1234);
  ASSERT_TRUE(posted.status) << posted.message;
  EXPECT_EQ(posted.response->MyRank, 1);
  EXPECT_EQ(posted.response->MyPoint, 1234);
  auto board = Board("Ldr1");
  ASSERT_TRUE(board.status) << board.message;
  EXPECT_EQ(board.response->MyRank, 1);
  EXPECT_EQ(board.response->MyPoint, 1234);
  ASSERT_EQ(board.response->LeaderBoardPoints.size(), 1u);
  // The row carries the user id as text while the model holds a number, hence the conversion.
  EXPECT_EQ(board.response->LeaderBoardPoints[0].UserId, std::to_string(guest.Id));
  EXPECT_EQ(board.response->LeaderBoardPoints[0].Rank, 1);
  // The other board is another event's.
  auto other = Board("Ldr2");
  ASSERT_TRUE(other.status);
  // An account without points on a board gets rank 0 and a successful reply, not an error.
  EXPECT_EQ(other.response->MyRank, 0);
  EXPECT_TRUE(other.response->LeaderBoardPoints.empty());
}

// The totals end at Cid 550, Bob 500 and Ann 300. A post counts for the signed-in account, so the
// order of sign-ins and posts decides every expected rank.
TEST_F(KitFlowsTest, RanksAcrossAccounts) {
  const UserModel a = GuestOn("rank-a", "Ann");
  EXPECT_EQ(Post("Prm2", 300).response->MyRank, 1);
  const UserModel b = GuestOn("rank-b", "Bob");
  EXPECT_EQ(Post("Prm2", 500).response->MyRank, 1);
  const UserModel c = GuestOn("rank-c", "Cid");
  // The rank is one more than the number of higher totals. Only Bob's 500 is above 300, so Cid
  // gets 2, the same as Ann at this moment.
  auto tie = Post("Prm2", 300);
  EXPECT_EQ(tie.response->MyRank, 2);  // shares the rank with Ann
  // 300 and 250 make 550, which passes Bob's 500. Had the new score replaced the old one, Cid
  // would have dropped to third.
  auto more = Post("Prm2", 250);      // a second race adds up
  EXPECT_EQ(more.response->MyRank, 1);
  EXPECT_EQ(more.response->MyPoint, 550);

  GuestOn("rank-a");  // signs Ann in again
  auto board = Board("Ldr2");
  ASSERT_TRUE(board.status) << board.message;
  EXPECT_EQ(board.response->MyRank, 3);
  EXPECT_EQ(board.response->MyPoint, 300);
  const auto& rows = board.response->LeaderBoardPoints;
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].UserId, std::to_string(c.Id));
  EXPECT_EQ(rows[0].Nickname, "Cid");
  EXPECT_EQ(rows[1].UserId, std::to_string(b.Id));
  EXPECT_EQ(rows[2].UserId, std::to_string(a.Id));
  // The extra parentheses are needed because the macro would otherwise split its arguments at the
  // commas inside the braces.
  EXPECT_EQ((std::vector<int>{rows[0].Rank, rows[1].Rank, rows[2].Rank}), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(rows[0].Point, 550);
}

TEST_F(KitFlowsTest, SignInsGiveOneAccountEach) {
  const UserModel first = GuestOn("same-device");
  const UserModel again = GuestOn("same-device");
  EXPECT_EQ(first.Id, again.Id);
  EXPECT_NE(GuestOn("other-device").Id, first.Id);

  // Game services: the stand-in's ID token, checked by the server.
  kit().LogOut();
  auto& services = eng::GameServices::Current();
  services.account = {"player-77", "p77@example.com", "Pilot"};
  // This must be the secret OpsTest gave the server, or the server would refuse the tokens made
  // here.
  services.idTokenSecret = backendtest::kIdTokenSecret;
  services.SetDebugLogEnabled(true);
  // The e-mail and the ID token have to be requested here, since LoginWithGoogle is fed both.
  // GameServicesSwitches shows that an e-mail left out of the configuration reads back empty.
  services.InitializeInstance(
      eng::GameServicesConfiguration::Builder().AddOauthScope("profile").RequestEmail().RequestIdToken().Build());
  services.Activate();
  auto signInWithServices = [&] {
    // Empty means no answer yet. The first expectation below tests that emptiness, not the value
    // of the answer.
    std::optional<bool> authenticated;
    services.Authenticate([&](bool ok, const std::string&) { authenticated = ok; });
    EXPECT_FALSE(authenticated);  // answered in a later frame
    EXPECT_TRUE(WaitFor([&] { return authenticated.has_value(); }));
    EXPECT_TRUE(authenticated.value_or(false));
    return Await<UserModel>([&](auto cb) {
      kit().LoginWithGoogle(services.GetUserEmail(), services.GetIdToken(), services.GetUserDisplayName(), cb);
    });
  };
  auto google = signInWithServices();
  ASSERT_TRUE(google.status) << google.message;
  EXPECT_EQ(google.response->Nickname, "Pilot");
  EXPECT_TRUE(kit().isAuthenticated());
  EXPECT_EQ(kit().getLocalProfileData()->Id, google.response->Id);
  kit().LogOut();
  EXPECT_EQ(signInWithServices().response->Id, google.response->Id);
  EXPECT_NE(google.response->Id, first.Id);

  // A token the server's secret did not sign, or one for another e-mail, signs nobody in.
  kit().LogOut();
  // Subject, e-mail and name are those of the real account, so the signing secret is what sets
  // this token apart.
  const std::string forged = eng::GameServices::SignIdToken("other-secret", "player-77", "p77@example.com", "Pilot",
                                                            4102444800);
  auto refused = Await<UserModel>([&](auto cb) { kit().LoginWithGoogle("p77@example.com", forged, "Pilot", cb); });
  EXPECT_FALSE(refused.status);
  EXPECT_EQ(refused.code, 401);
  auto wrongMail = Await<UserModel>(
      [&](auto cb) { kit().LoginWithGoogle("someone@else.com", services.GetIdToken(), "Pilot", cb); });
  EXPECT_EQ(wrongMail.code, 401);
  EXPECT_FALSE(kit().isAuthenticated());
  // The stand-in's token is what the server's own verifier accepts.
  auto claims = srv::SharedSecretIdTokenVerifier(backendtest::kIdTokenSecret).Verify(services.GetIdToken(), 0);
  ASSERT_TRUE(claims);
  EXPECT_EQ(claims->subject, "player-77");
}

TEST_F(KitFlowsTest, LogOutRevokesTheAccessTokenOnTheServer) {
  GuestOn("leaving-device");
  // The copy is taken before the log-out, after which the kit counts as signed out.
  const std::string token = kit().GetAuthToken();
  ASSERT_FALSE(token.empty());
  kit().LogOut();
  EXPECT_FALSE(kit().isAuthenticated());
  // The kit is signed out at once, but the server learns of it through a request. Without this
  // wait the old token could arrive before it has been revoked.
  ASSERT_TRUE(WaitFor([&] { return ServerSaw("user/logout"); }));
  // A kept copy of the old token is refused as signed out.
  kit().UpdateUserToken(token);
  // With no token stored this call ends inside the kit, also with 401. Putting the old one back
  // makes the question reach the server.
  auto me = Await<UserModel>([&](auto cb) { kit().FetchProfileData(cb); });
  EXPECT_FALSE(me.status);
  EXPECT_EQ(me.code, 401);
}

// Each switch is turned back before the next one is tried, so every refusal has a single cause.
TEST_F(KitFlowsTest, GameServicesSwitches) {
  auto& services = eng::GameServices::Current();
  services.account = {"p1", "p1@example.com", "One"};
  services.idTokenSecret = backendtest::kIdTokenSecret;
  // Answers are due one frame after the call, so a single frame has to be enough. If none came,
  // the empty pair reads as a refusal without an error text.
  auto attempt = [&] {
    std::optional<std::pair<bool, std::string>> result;
    services.Authenticate([&](bool ok, const std::string& error) { result.emplace(ok, error); });
    Frames(1);
    EXPECT_TRUE(result);
    return result.value_or(std::pair<bool, std::string>{});
  };
  EXPECT_FALSE(attempt().first);  // not initialised and activated
  services.InitializeInstance(eng::GameServicesConfiguration::Builder().RequestIdToken().Build());
  services.Activate();
  services.noNetwork = true;
  EXPECT_NE(attempt().second.find("network"), std::string::npos);
  services.noNetwork = false;
  services.signInFails = true;
  EXPECT_FALSE(attempt().first);
  EXPECT_FALSE(services.IsAuthenticated());
  services.signInFails = false;
  services.idTokenSecret.clear();
  EXPECT_FALSE(attempt().first);  // no secret, no token
  services.idTokenSecret = backendtest::kIdTokenSecret;
  EXPECT_TRUE(attempt().first);
  EXPECT_EQ(services.GetUserEmail(), "");  // not asked for in this configuration
  EXPECT_FALSE(services.GetIdToken().empty());
  services.SignOut();
  EXPECT_EQ(services.GetIdToken(), "");
}

TEST_F(KitFlowsTest, ProfileUpdateAndFetch) {
  const UserModel guest = GuestOn("profile-device");
  // Filled inside the callback, to show that the kit stores the new profile before it reports the
  // reply.
  std::optional<UserModel> seenInCallback;
  auto renamed = Await<UserModel>([&](auto cb) {
    // The wrapper keeps its own copy of cb, because the parameter is gone once the outer lambda
    // returns. It has to call cb, or Await would wait until its limit.
    kit().UpdateProfile("Neo", " ", " ", [&, cb](bool s, const std::optional<UserModel>& u, const std::string& m, int c) {
      seenInCallback = kit().getLocalProfileData();
      cb(s, u, m, c);
    });
  });
  ASSERT_TRUE(renamed.status) << renamed.message;
  EXPECT_EQ(renamed.response->Nickname, "Neo");
  ASSERT_TRUE(seenInCallback);
  EXPECT_EQ(seenInCallback->Nickname, "Neo");
  EXPECT_TRUE(kit().isAuthenticated());  // a reply without a token keeps the stored one

  // A token typed in on another install recovers the account (this install keeps its sign-in:
  // a log-out would revoke the token).
  const std::string token = kit().GetAuthToken();
  kit().UpdateUserToken("");
  // The spaces and the newline imitate pasted text. They must be trimmed, or the token would not
  // match.
  auto recovered = Await<UserModel>([&](auto cb) { kit().RecoverGuest("  " + token + "\n", cb); });
  ASSERT_TRUE(recovered.status) << recovered.message;
  EXPECT_EQ(recovered.response->Id, guest.Id);
  EXPECT_EQ(kit().getLocalProfileData()->Nickname, "Neo");
}

TEST_F(KitFlowsTest, CloudRecordRoundTrip) {
  GuestOn("cloud-device");
  PlayerData data;
  data.Level = 7;
  data.GameVersion = "1.05";
  data.Invited = true;
  data.DeviceId = "cloud-device";
  data.AvatarId = 3;
  auto saved = Await<std::string>([&](auto cb) { kit().SaveAndPostLocalDataWithRemote(data, cb, true, true, true); });
  ASSERT_TRUE(saved.status) << saved.message;
  const auto local = kit().getLocalCloudModel<PlayerData>();
  ASSERT_TRUE(local);
  // Comparing the JSON text covers every field the record writes, not only those set above.
  EXPECT_EQ(eng::DumpJson(local->ToJson()), eng::DumpJson(data.ToJson()));
  // The stored record must not be readable as plain text, so the device name may not be found in
  // it.
  EXPECT_EQ(eng::PlayerPrefs::GetString(KelvraKit::PREFS_CLOUD_DATA).find("cloud-device"), std::string::npos);

  auto fetched = Await<PlayerData>([&](auto cb) { kit().FetchCloudModel(cb); });
  ASSERT_TRUE(fetched.status) << fetched.message;
  EXPECT_EQ(eng::DumpJson(fetched.response->ToJson()), eng::DumpJson(data.ToJson()));
}

TEST_F(KitFlowsTest, CloudRecordWithQuotesBackslashesAndControlCharactersReadsBackByteForByte) {
  GuestOn("cloud-text-device");
  PlayerData data;
  // The text mixes a backslash followed by the letter n with a real tab, newline and carriage
  // return. Its tail looks like the end of a record followed by a paging field, so a reader that
  // cuts the reply by searching for such text would stop too early.
  data.GameVersion = "say \"hi\" \\ C:\\path\\n\ttab\nline\r\\\"}\",\"totalpage\":1";
  data.DeviceId = "cloud-text-device";
  auto saved = Await<std::string>([&](auto cb) { kit().SaveAndPostLocalDataWithRemote(data, cb, true, true, true); });
  ASSERT_TRUE(saved.status) << saved.message;
  auto fetched = Await<PlayerData>([&](auto cb) { kit().FetchCloudModel(cb); });
  ASSERT_TRUE(fetched.status) << fetched.message;
  // The field is compared directly, so a fault in writing JSON cannot hide on both sides of the
  // comparison.
  EXPECT_EQ(fetched.response->GameVersion, data.GameVersion);
}

}  // namespace
