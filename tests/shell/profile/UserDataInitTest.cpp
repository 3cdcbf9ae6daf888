/*
 * Checks when UserDataInit copies the built profile's statistics into its own fields. The fill
 * runs over several frames and has to wait for the profile, and it needs both a network and a
 * signed-in player. One test waits for the values to appear; the other runs many frames to show
 * that they stay at zero.
 */
#include <gtest/gtest.h>

#include "shell/AvatarClass.h"
#include "shell/UserDataInit.h"
#include "shell/support/ShellFixture.h"

using namespace eng;

namespace {

class StatisticsFill : public testsupport::ShellTest {
 public:
  void TearDown() override {
    // Network state and nickname are statics, so the next test would inherit them.
    Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    UserDataInit::playerNickName.clear();
    ShellTest::TearDown();
  }
  UserDataInit* MakeCache(GameObject* services) { return services->AddComponent<UserDataInit>(); }
  bool BuildProfile() {
    std::optional<bool> answer;
    Profile::Instance().Build([&](bool ok) { answer = ok; });
    return WaitFor([&] { return answer.has_value(); }) && *answer;
  }
};

TEST_F(StatisticsFill, ASignedInPlayersCacheTakesTheProfilesValuesOnceItIsBuilt) {
  GameObject* services = MakeServices();
  ASSERT_TRUE(SignInAsGuest());
  UserDataInit* cache = MakeCache(services);
  Frames(1);
  EXPECT_EQ(AvatarClass::defultAvatarString(), PlayerPrefs::GetString("PlayerAvatar"));
  Frames(200);  // past the first wait: no profile yet, so the fill waits for it
  EXPECT_EQ(0, cache->onlineRunningTries);

  // A stored record with statistics of its own.
  {
    OfflineProfile r;
    r.OnlineRunTries->LocalValue = 12;
    r.OnlineTotalScore->LocalValue = 5400;
    r.MostDistOnline->LocalValue = 3.5f;
    r.PlayerNickName->LocalValue = "Rider";
    r.PlayerAvatar->LocalValue = "QUJD";
    ASSERT_TRUE(r.Save());
  }
  ASSERT_TRUE(BuildProfile());
  // One non-zero field shows that the fill has run; the others are read after it.
  ASSERT_TRUE(WaitFor([&] { return cache->onlineTotalScore == 5400; }));
  EXPECT_EQ(12, cache->onlineRunningTries);
  // 3.5 is exact in float and in double, so the conversion changes nothing.
  EXPECT_DOUBLE_EQ(3.5, cache->mostDistOnline);
  EXPECT_EQ("Rider", UserDataInit::playerNickName);
  // The text decodes to "ABC", which is no picture, so the cache copies it without checking.
  EXPECT_EQ("QUJD", cache->avatarString);
  EXPECT_EQ("QUJD", PlayerPrefs::GetString("PlayerAvatar"));
}

TEST_F(StatisticsFill, NoNetworkOrNoSignInCopiesNothing) {
  {
    OfflineProfile r;
    r.OnlineTotalScore->LocalValue = 5400;
    ASSERT_TRUE(r.Save());
  }
  GameObject* services = MakeServices();
  ASSERT_TRUE(SignInAsGuest());
  // The profile is ready with its 5400, so only the network or the sign-in can hold the fill back.
  ASSERT_TRUE(BuildProfile());

  Application::internetReachability = NetworkReachability::NotReachable;
  UserDataInit* offline = MakeCache(services);
  // Twice the 200 frames that pass the first wait in the test above.
  Frames(400);
  EXPECT_EQ(0, offline->onlineTotalScore);
  Destroy(offline);
  Frames(1);

  Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  Kit().LogOut();
  UserDataInit* signedOut = MakeCache(services);
  Frames(400);
  EXPECT_EQ(0, signedOut->onlineTotalScore);
}

}  // namespace
