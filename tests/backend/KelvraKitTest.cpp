// The kit's life and sign-in state against the real local backend: guest sign-in across a
// restart, a damaged stored token, push tokens, sign-out, and the singleton lookups.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backend/data/AES.h"
#include "backend/BackendTestSupport.h"
#include "backend/DidaZiveviz/Singleton.h"
#include "backend/transport/RequestBuilder.h"
#include "platform/engine/PlayerPrefs.h"

namespace {

using namespace KelvraSDK;
using backendtest::Reply;
using eng::PlayerPrefs;

// Adds the two requests these tests repeat. Both step frames until the callback has run, so a
// caller can check the result on the next line.
class KelvraKitTest : public backendtest::KitTest {
 public:
  // A failed sign-in is recorded as a test failure and yields a default user, so the calling test
  // carries on.
  UserModel SignIn() {
    Reply<UserModel> reply;
    kit().AnonymousLogin("", reply.Callback(), "", true, true, false);
    EXPECT_TRUE(WaitFor([&] { return reply.called; }));
    EXPECT_TRUE(reply.status) << reply.message;
    return reply.response.value_or(UserModel{});
  }
  // Asks the server whom it takes the caller for. The status is left to the test, because a
  // refusal is the expected answer after signing out.
  Reply<UserModel> Me() {
    // The callback writes into this local, so the method must wait for it before returning.
    Reply<UserModel> reply;
    RequestBuilder(KelvraServer::Core)
        .Method(Verb::GET)
        .AddUrlPart("user")
        .AddUrlPart("me")
        .Build<UserModel>(true, true, false, reply.Callback());
    EXPECT_TRUE(WaitFor([&] { return reply.called; }));
    return reply;
  }
};

// Follows one guest account through sign-in, storage and a restart. The server keeps running
// throughout, so after the restart the new kit has only the saved preferences to recover from.
TEST_F(KelvraKitTest, GuestSignInIsStoredAndALaterRunIsSignedIn) {
  EXPECT_FALSE(kit().isAuthenticated());
  EXPECT_EQ(kit().GetAuthToken(), "");
  EXPECT_FALSE(kit().getLocalProfileData());

  Reply<UserModel> reply;
  std::optional<UserModel> seenInCallback;
  // Reads the stored profile inside the callback itself; a check made after the wait could not
  // show that storing came first.
  kit().AnonymousLogin("", [&](bool status, const std::optional<UserModel>& user, const std::string& message, int code) {
    reply.Callback()(status, user, message, code);
    seenInCallback = kit().getLocalProfileData();
  }, "", true, true, false);
  ASSERT_TRUE(WaitFor([&] { return reply.called; }));
  ASSERT_TRUE(reply.status) << reply.message;
  ASSERT_TRUE(reply.response);
  EXPECT_FALSE(reply.response->SecretKey);  // the caller never sees the token
  ASSERT_TRUE(seenInCallback);              // stored before the callback ran
  EXPECT_EQ(seenInCallback->Id, reply.response->Id);

  const std::string token = kit().GetAuthToken();
  ASSERT_FALSE(token.empty());
  EXPECT_NE(PlayerPrefs::GetString(KelvraKit::PREFS_SECRET_KEY), token);  // only encrypted
  // The password is the fixture's game id, 4711, as text. A different game id would make the
  // stored token unreadable.
  EXPECT_EQ(AES::Decrypt(PlayerPrefs::GetString(KelvraKit::PREFS_SECRET_KEY), "4711", "", ""), token);
  EXPECT_EQ(PlayerPrefs::GetInt(KelvraKit::PREFS_USER_ID), reply.response->Id);
  // The profile is saved as readable JSON, so the token must be blanked there or encrypting it
  // elsewhere would gain nothing.
  EXPECT_NE(PlayerPrefs::GetString(KelvraKit::PREFS_PROFILE_DATA).find(R"("SecretKey":null)"), std::string::npos);
  // Later requests take the token from this shared header, which therefore holds it unencrypted in
  // memory.
  ASSERT_TRUE(helper().Headers.Find("SecretKey"));
  EXPECT_EQ(*helper().Headers.Find("SecretKey"), token);

  Restart();
  EXPECT_TRUE(kit().isAuthenticated());
  EXPECT_EQ(kit().GetAuthToken(), token);
  ASSERT_TRUE(kit().getLocalProfileData());
  EXPECT_EQ(kit().getLocalProfileData()->Id, reply.response->Id);
  // The server knows the caller by the stored token.
  auto me = Me();
  ASSERT_TRUE(me.status) << me.message;
  EXPECT_EQ(me.response->Id, reply.response->Id);

  // Signing in again on the same device keeps the account and its token.
  EXPECT_EQ(SignIn().Id, reply.response->Id);
}

// Covers both ways decryption can throw: the first text is not base64 at all, and "QUJD" decodes
// to 3 bytes, less than a block. The kit has to catch either one while starting and go on as
// signed out.
TEST_F(KelvraKitTest, ADamagedStoredTokenReadsAsSignedOut) {
  for (const char* damaged : {"%%% not base64", "QUJD"}) {
    PlayerPrefs::SetString(KelvraKit::PREFS_SECRET_KEY, damaged);
    // A leftover user id must not make the kit look signed in when the token is unusable.
    PlayerPrefs::SetInt(KelvraKit::PREFS_USER_ID, 3);
    PlayerPrefs::Save();
    // Capturing begins before the restart because the damaged token is read while the new kit
    // starts.
    eng::LogCapture log;
    Restart();
    EXPECT_FALSE(log.Contains("Exception")) << log.Joined();
    EXPECT_FALSE(kit().isAuthenticated());
    // The bad value is removed, so the next start does not meet it again.
    EXPECT_FALSE(PlayerPrefs::HasKey(KelvraKit::PREFS_SECRET_KEY));
    EXPECT_FALSE(helper().Headers.Find("SecretKey"));
    EXPECT_FALSE(kit().getLocalProfileData());
    EXPECT_FALSE(log.Contains(damaged));
  }
  SignIn();
  EXPECT_TRUE(kit().isAuthenticated());
}

TEST_F(KelvraKitTest, APushTokenWaitsForTheNextSignIn) {
  Frames(1);  // the kit's first frame registers with the push service
  auto& push = eng::PushMessaging::Current();
  EXPECT_TRUE(push.hasDefaultApp());
  EXPECT_EQ(push.topics(), std::vector<std::string>{"vadeziraru"});

  eng::LogCapture log;
  // Nobody is signed in yet, so the token is stored and no request goes out.
  push.DeliverToken("push-token-1");
  Frames(1);
  EXPECT_EQ(PlayerPrefs::GetString(KelvraKit::PREFS_FCM_TOKEN), "push-token-1");
  EXPECT_FALSE(ServerSaw("UpdateUserFcmId"));

  SignIn();
  // SignIn returns once the login has answered; the token upload is a request of its own and needs
  // its own wait.
  ASSERT_TRUE(WaitFor([&] { return ServerSaw("POST /api/standalone/pushnotification/UpdateUserFcmId"); }));
  EXPECT_TRUE(PlayerPrefs::HasKey(KelvraKit::PREFS_FCM_TOKEN));  // sent again with every later sign-in

  // Signed in, a refreshed token goes out at once.
  const auto before = serverLog().size();
  push.DeliverToken("push-token-2");
  ASSERT_TRUE(WaitFor([&] {
    auto lines = serverLog();
    for (auto i = before; i < lines.size(); ++i)
      if (lines[i].find("UpdateUserFcmId") != std::string::npos) return true;
    return false;
  }));
  // A token sent while signed in does not replace the stored one.
  EXPECT_EQ(PlayerPrefs::GetString(KelvraKit::PREFS_FCM_TOKEN), "push-token-1");
  // The capture has been open since before the first delivery, so this covers both tokens.
  EXPECT_FALSE(log.Contains("push-token-"));
}

TEST_F(KelvraKitTest, LogOutForgetsTheSignInAndNothingElse) {
  kit().LogOut();  // nothing to remove: no error
  SignIn();
  // Belongs to the game and not to the kit, so it has to survive the sign-out that clears the
  // kit's keys.
  PlayerPrefs::SetInt("LeftGames", 4);
  PlayerPrefs::SetString(KelvraKit::PREFS_FCM_TOKEN, "t");
  PlayerPrefs::SetString(KelvraKit::PREFS_CLOUD_DATA, "c");
  const std::filesystem::path data = kit().getCacheDir();
  std::ofstream(data / "GoogleAvatar.png") << "png";
  // A nested file shows that the whole folder tree is removed, not just an empty directory.
  std::filesystem::create_directories(data / "events" / "1");
  std::ofstream(data / "events" / "1" / "e.json") << "{}";

  kit().LogOut();
  for (const auto* key : {&KelvraKit::PREFS_SECRET_KEY, &KelvraKit::PREFS_PROFILE_DATA, &KelvraKit::PREFS_USER_ID,
                          &KelvraKit::PREFS_CLOUD_DATA, &KelvraKit::PREFS_FCM_TOKEN})
    EXPECT_FALSE(PlayerPrefs::HasKey(*key)) << *key;
  EXPECT_EQ(PlayerPrefs::GetInt("LeftGames"), 4);
  EXPECT_FALSE(kit().isAuthenticated());
  EXPECT_FALSE(std::filesystem::exists(data / "GoogleAvatar.png"));
  EXPECT_FALSE(std::filesystem::exists(data / "events"));
  EXPECT_FALSE(helper().Headers.Find("SecretKey"));
  // With the header gone the server no longer knows the caller and answers 401.
  auto me = Me();
  EXPECT_FALSE(me.status);
  EXPECT_EQ(me.code, 401);
}

// A second kit takes its whole game object with it and leaves the first in place. The object is
// looked up without stepping a frame, which proves the removal is immediate.
TEST_F(KelvraKitTest, OneKitPerProcessAndItNeedsAGameId) {
  eng::GameObject* first = services_.get();
  eng::LogCapture log;
  eng::GameObject::Create("SecondServices")->AddComponent<KelvraKit>();
  EXPECT_EQ(eng::GameObject::Find("SecondServices"), nullptr);  // gone at once
  EXPECT_EQ(KelvraKit::Instance()->gameObject(), first);

  eng::Destroy(first);
  // The frame lets the destruction finish; otherwise the kit made next would count as a second one
  // and be removed.
  Frames(1);
  MakeServices(-1);
  EXPECT_TRUE(log.Contains("Kelvra GameID not set"));
}

// Two levels of type, so that the object in the scene is an Ads without being exactly one.
class Ads : public DidaZiveviz::Singleton<Ads> {};
class DerivedAds : public Ads {};

// Each block opens its own log capture, so messages from one lookup case do not add to the counts
// of another.
TEST_F(KelvraKitTest, SingletonLookups) {
  eng::Destroy(services_.get());
  Frames(1);
  {
    eng::LogCapture log;
    EXPECT_EQ(KelvraKit::Instance(), nullptr);
    EXPECT_EQ(KelvraKit::Instance(), nullptr);
    // A failed lookup is not remembered: both calls search again and both report, hence 2.
    EXPECT_EQ(log.Count("[Singleton] An instance of KelvraSDK.KelvraKit is needed in the scene, none was provided."), 2);
  }
  {
    eng::LogCapture log;
    // Both helpers are made within one build, so the second already exists when the first is set
    // up.
    engine().BeginBuild();
    auto* a = eng::GameObject::Create("A")->AddComponent<RequestHelper>();
    eng::GameObject::Create("B")->AddComponent<RequestHelper>();
    engine().EndBuild();  // A's creation looks up the helper and finds two
    EXPECT_EQ(log.Count("there should never be more than 1 singleton"), 1);
    log.Clear();
    EXPECT_EQ(RequestHelper::Instance(), a);  // cached: no search, no log
    EXPECT_TRUE(log.lines().empty());
    // Destroying the cached helper forces a new search, which now finds B alone and logs that it
    // did.
    eng::Destroy(a->gameObject());
    Frames(1);
    EXPECT_EQ(RequestHelper::Instance()->name(), "B");
    EXPECT_TRUE(log.Contains("[Singleton] Using instance already created: B"));
  }
  // The ads lookup matches listed entries by exact type only.
  EXPECT_EQ(Ads::Instance(), nullptr);
  EXPECT_TRUE(Ads::instances.empty());
  auto* derived = eng::GameObject::Create("Ads")->AddComponent<DerivedAds>();
  EXPECT_EQ(Ads::Instance(), derived);
  EXPECT_EQ(Ads::Instance(), derived);
  // Two lookups of one object leave two entries, because a listed DerivedAds is not exactly an Ads
  // and so is not accepted as a match.
  EXPECT_EQ(Ads::instances.size(), 2u);
}

}  // namespace
