/*
 * Signs a guest in without any menu, against a backend started inside the test on a free port, and
 * checks what the sign-in leaves behind. The results land in static state: the online flag, the
 * nickname and the profile. The fixture therefore saves the server address before a test and puts
 * the statics back after it. A backend must be started before its address is handed to the request
 * helper, and the engine must be gone before that backend stops.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backend/kit/KelvraKit.h"
#include "backend/transport/RequestHelper.h"
#include "online/lobby/HeadlessOnline.h"
#include "scenes/GameplayScene.h"
#include "scenes/SceneRegistry.h"
#include "servers/backend/BackendServer.h"
#include "shell/MainMenuController.h"
#include "shell/UserDataInit.h"
#include "shell/profile/Profile.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

struct OnlineStart : testsupport::EngineTest {
  void SetUp() override {
    EngineTest::SetUp();
    scenes::RegisterAll(engine());
    saved = KelvraSDK::RequestHelper::CoreServerAddress;
  }
  // The statics outlive the engine, so they are reset here or the next test would start online
  // with this one's nickname. The engine is destroyed before the profile is forgotten.
  void TearDown() override {
    KelvraSDK::RequestHelper::CoreServerAddress = saved;
    KelvraSDK::RequestHelper::PanelServerAddress = saved;
    MainMenuController::isOnline = false;
    UserDataInit::playerNickName.clear();
    engine_.reset();
    Profile::Forget();
    EngineTest::TearDown();
  }
  std::string saved;
};

}  // namespace

TEST_F(OnlineStart, ANicknameOutsideOneToSixtyFourCharactersIsRefusedBeforeAnyRequest) {
  std::string error;
  EXPECT_FALSE(HeadlessOnline::SignIn(engine(), "", 1, error));
  EXPECT_NE(error.find("1 to 64"), std::string::npos);
  // 65 characters is the shortest name above the limit, and the empty one before it is the longest
  // below it.
  EXPECT_FALSE(HeadlessOnline::SignIn(engine(), std::string(65, 'n'), 1, error));
  // A refused name must leave the online flag untouched.
  EXPECT_FALSE(MainMenuController::isOnline);
}

TEST_F(OnlineStart, AGuestSignInSetsTheNicknameTheAccountAndTheOnlineFlag) {
  srv::BackendServer backend;
  backend.Start("127.0.0.1", 0);
  KelvraSDK::RequestHelper::CoreServerAddress = backend.baseUrl();
  KelvraSDK::RequestHelper::PanelServerAddress = backend.baseUrl();
  std::string error;
  ASSERT_TRUE(HeadlessOnline::SignIn(engine(), "Rider", 10, error)) << error;
  EXPECT_TRUE(MainMenuController::isOnline);
  EXPECT_EQ(UserDataInit::playerNickName, "Rider");
  // Asserted, not just expected, because the next line reads through the pointer.
  ASSERT_TRUE(Profile::Instance().User);
  EXPECT_GT(Profile::Instance().User->Id, 0);
  engine_.reset();  // the kit's connections go before the backend
  backend.Stop();
}

TEST_F(OnlineStart, AStartStraightOnTheRaceStaysInTheRaceInsteadOfRoutingToTheMainMenu) {
  srv::BackendServer backend;
  backend.Start("127.0.0.1", 0);
  KelvraSDK::RequestHelper::CoreServerAddress = backend.baseUrl();
  KelvraSDK::RequestHelper::PanelServerAddress = backend.baseUrl();
  std::string error;
  ASSERT_TRUE(HeadlessOnline::SignIn(engine(), "Rider", 10, error)) << error;
  ASSERT_TRUE(engine().LoadSceneNow(scenes::kGameplaySceneIndex));
  // Long enough on the wall clock for the version route's requests and answers.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
  // Steps the engine in real time, since the answers arrive from a server that does not follow
  // game time. The short sleep leaves the processor to the backend between steps.
  while (std::chrono::steady_clock::now() < until) {
    engine().Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A late answer of the version check that changed the scene would show here as another build
  // index.
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, scenes::kGameplaySceneIndex);
  engine_.reset();
  backend.Stop();
}
