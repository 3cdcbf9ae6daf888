/*
 * Loads the real start scene against the in-process server and follows it through taps, key
 * presses and stepped frames to the login, a dialog or the main menu. Tests of a returning player
 * first sign in as a guest, save the preferences and restart the program, so the new engine finds
 * the sign-in in the same data folder. Server failures are made by stopping the server, and by
 * deleting its database for a forgotten account. Where requests are counted, logging is switched
 * on again after the scene has started, because the bootstrap sets that process-wide switch
 * itself.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/Application.h"
#include "shell/start/InitCheckVersion.h"
#include "shell/start/InstanceManager.h"
#include "shell/start/PublicManager.h"
#include "shell/support/StartSceneFixture.h"

using namespace eng;
using namespace MenuSystem::Menu;

namespace {

using StartScene = testsupport::StartSceneTest;

TEST_F(StartScene, AFirstStartOpensTheLoginAndOneGuestSignInReachesTheMainMenu) {
  LoadStart();
  Frames(2);
  EXPECT_TRUE(LoginOpen());
  EXPECT_EQ("Start", Scene());
  ASSERT_TRUE(GameObject::Find("DontDestroyClasses"));

  LogCapture log;
  Debug::setLogEnabled(true);
  ASSERT_TRUE(Tap("GuestLogin"));
  ASSERT_TRUE(Tap("GuestLogin"));  // a double tap: one sign-in
  EXPECT_TRUE(Menu<LoadingMenu>::isOpen);
  ASSERT_TRUE(ReachesMainMenu());
  // Both taps found and pressed the button, so a single request means the second press was dropped
  // while the first sign-in ran.
  EXPECT_EQ(1, Requests(log, "guestlogin"));
  EXPECT_EQ(1, PlayerPrefs::GetInt("AnonymousLogin"));
  EXPECT_TRUE(std::filesystem::exists(dataDir_ + "/GameRepo.bfp"));
  // The persistent services came along.
  EXPECT_TRUE(GameObject::Find("DontDestroyClasses"));
}

TEST_F(StartScene, ASignedInPlayerGoesStraightToTheMainMenuAndReloadsKeepOneServicesObject) {
  LoadStart();
  Frames(2);
  ASSERT_TRUE(Tap("GuestLogin"));
  ASSERT_TRUE(ReachesMainMenu());
  // Saved before the restart, which goes on with a new engine and what the data folder holds.
  PlayerPrefs::Save();

  RestartProgram();
  LoadStart();
  Frames(2);
  EXPECT_FALSE(LoginOpen());
  ASSERT_TRUE(ReachesMainMenu());

  // The start scene again (as after the intro): a new bootstrap, the same services.
  InitCheckVersion* first = InitCheckVersion::instance.get();
  LoadStart();
  Frames(1);
  EXPECT_NE(first, InitCheckVersion::instance.get());
  ASSERT_TRUE(ReachesMainMenu());
  // Each load of the start scene could bring its own services object with a kit on it. Finding one
  // kit shows that the reload left no second copy beside the persistent one.
  EXPECT_EQ(1u, FindObjectsOfType<KelvraSDK::KelvraKit>().size());
}

TEST_F(StartScene, AnUnreachableServerShowsTheRetryDialogAndRetryGoesOnOnceItListens) {
  LoadStart();
  Frames(2);
  ASSERT_TRUE(Tap("GuestLogin"));
  ASSERT_TRUE(ReachesMainMenu());
  PlayerPrefs::Save();

  // The port is noted before the stop so that the server can come back at the same address.
  // Without it StartServer would take any free port.
  const int port = server_->port();
  StopServer();
  RestartProgram();
  LogCapture log;
  Debug::setLogEnabled(true);
  LoadStart();
  ASSERT_TRUE(WaitFor([&] { return DialogOpen(); }));
  EXPECT_EQ("HaveProblem", Dialog()->messageKey());
  EXPECT_EQ((std::vector<std::string>{"Retry", "Cancel"}), Dialog()->buttonKeys());
  // With the dialog open, many more frames must not carry the player on to the main menu.
  Frames(120);
  EXPECT_EQ("Start", Scene());

  // Retry pressed twice while the build runs: the second is ignored.
  ASSERT_TRUE(Tap("button2"));
  ASSERT_TRUE(Tap("button2"));
  // No frame has been stepped since the taps and the client is polled once a frame, so the build
  // cannot have ended yet.
  EXPECT_TRUE(Profile::Instance().building());
  ASSERT_TRUE(WaitFor([&] { return !Profile::Instance().building(); }));
  // The server is still down, so this retry fails as well and the player stays. The next one,
  // after StartServer, succeeds.
  EXPECT_EQ("Start", Scene());

  StartServer(port);
  ASSERT_TRUE(Tap("button2"));
  ASSERT_TRUE(ReachesMainMenu());
}

TEST_F(StartScene, AStoredSignInTheServerForgotSignsOutAndOpensTheLogin) {
  LoadStart();
  Frames(2);
  ASSERT_TRUE(Tap("GuestLogin"));
  ASSERT_TRUE(ReachesMainMenu());
  PlayerPrefs::Save();

  const int port = server_->port();
  StopServer();
  server_.reset();
  // The server object is destroyed first so that the database is closed. The -wal and -shm files
  // belong to the SQLite database and go with it, so the new server starts with no accounts.
  for (const char* f : {"/backend.db", "/backend.db-wal", "/backend.db-shm"}) std::filesystem::remove(dataDir_ + f);
  StartServer(port);
  RestartProgram();
  LoadStart();
  // Waits for the login and for the end of the build together, so the checks below do not look at
  // a half-finished sign-out.
  ASSERT_TRUE(WaitFor([&] { return LoginOpen() && !Profile::Instance().building(); }));
  // A server that answers but does not know the account is not a connection problem, so no retry
  // dialog is due.
  EXPECT_FALSE(DialogOpen());
  EXPECT_FALSE(Kit().isAuthenticated());
  ASSERT_TRUE(Tap("GuestLogin"));
  EXPECT_TRUE(ReachesMainMenu());
}

TEST_F(StartScene, GameServicesSignInReachesTheMainMenuAndAnAccountWithoutEMailAsksToRetry) {
  GameServices& gs = GameServices::Current();
  // Has to be the same secret that StartServer gives the server, or the server could not verify
  // the id token.
  gs.idTokenSecret = "shell-test-secret";
  gs.account = {"player-7", "", "Pilot"};
  LoadStart();
  Frames(2);
  LogCapture log;
  Debug::setLogEnabled(true);
  ASSERT_TRUE(Tap("GoogleLogin"));
  ASSERT_TRUE(WaitFor([&] { return DialogOpen(); }));
  // The account has no e-mail, so the sign-in ends in the dialog before any request is sent.
  EXPECT_EQ(0, Requests(log, "googleoauth2"));
  EXPECT_FALSE(gs.debugLogEnabled());
  // Cancel: the dialog closes and the login stays.
  ASSERT_TRUE(Tap("button3"));
  Frames(2);
  EXPECT_FALSE(DialogOpen());
  EXPECT_TRUE(LoginOpen());

  gs.account = {"player-7", "p7@example.com", "Pilot"};
  // Signed out after the account is swapped, so that the next tap signs in with the new one.
  gs.SignOut();
  ASSERT_TRUE(Tap("GoogleLogin"));
  ASSERT_TRUE(ReachesMainMenu());
  EXPECT_EQ(1, PlayerPrefs::GetInt("GoogleLogin"));
  // The first 40 characters are enough to find the token, even in a log line that shortens it.
  EXPECT_FALSE(log.Contains(gs.GetIdToken().substr(0, 40)));
}

TEST_F(StartScene, EscapeOnTheDialogOnlyClosesItAndEscapeElseAsksToLeave) {
  // Stopped before the scene loads, so the guest sign-in below fails and brings up the dialog the
  // test needs.
  StopServer();
  LoadStart();
  Frames(2);
  ASSERT_TRUE(Tap("GuestLogin"));
  ASSERT_TRUE(WaitFor([&] { return DialogOpen(); }));
  PressEscape();
  EXPECT_FALSE(DialogOpen());  // closed at the press, and no exit question at the release
  Frames(2);
  EXPECT_FALSE(DialogOpen());

  // The same key with no dialog open now asks whether to leave. Button3 is the "No" here, and the
  // login is still there afterwards.
  PressEscape();
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ("Exit", Dialog()->messageKey());
  EXPECT_EQ((std::vector<std::string>{"Yes", "No"}), Dialog()->buttonKeys());
  ASSERT_TRUE(Tap("button3"));
  EXPECT_FALSE(DialogOpen());
  EXPECT_TRUE(LoginOpen());
}

TEST_F(StartScene, TheAppClockCountsRealSecondsEvenAtTimeScaleZero) {
  LoadStart();
  Frames(1);
  InstanceManager* clock = InstanceManager::Instance();
  ASSERT_TRUE(clock);
  EXPECT_EQ(1, clock->now);
  Time::setTimeScale(0);
  // The first frame puts the clock at 1 and these 61 bring it to 2, although scaled time stands
  // still.
  Frames(61);
  EXPECT_EQ(2, clock->now);
  // The scale is static and would otherwise stay at zero for later tests.
  Time::setTimeScale(1);
}

TEST_F(StartScene, ThePublicHolderIsFoundNeverMadeAndKeepsTheSignedInUserWhenOnline) {
  LoadStart();
  Frames(2);
  // Asking for the instance must not create one, so it is null until the component is added by
  // hand.
  EXPECT_EQ(nullptr, PublicManager::Instance());
  auto* holder = GameObject::Create("PublicManager")->AddComponent<PublicManager>();
  EXPECT_EQ(holder, PublicManager::Instance());
  ASSERT_TRUE(Tap("GuestLogin"));
  ASSERT_TRUE(WaitFor([&] { return Kit().isAuthenticated(); }));
  holder->AfterUpdateCheck(0);
  EXPECT_FALSE(holder->ProfileData());  // not an online user
  // The user is signed in at both calls, so this flag alone decides whether the profile is kept.
  holder->IsOnlineUser = true;
  holder->AfterUpdateCheck(0);
  ASSERT_TRUE(holder->ProfileData());
  EXPECT_EQ(AccountId(), holder->ProfileData()->Id);
}

}  // namespace
