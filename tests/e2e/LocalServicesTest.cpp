// The program's own backend: started inside the game on loopback with its accounts in the data
// folder, the kit pointed at it, and the game-services stand-in signing tokens it accepts.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>

#include "app/LocalServices.h"
#include "backend/kit/KelvraKit.h"
#include "backend/transport/RequestHelper.h"
#include "backend/transport/ServerAccess.h"
#include "platform/engine/Application.h"
#include "platform/net/HttpClient.h"
#include "platform/services/GameServices.h"
#include "servers/backend/BackendServer.h"
#include "support/EngineFixture.h"

using namespace eng;
using namespace KelvraSDK;

namespace {

class LocalServicesTest : public testsupport::EngineTest {
 public:
  void TearDown() override {
    SystemInfo::deviceUniqueIdentifier = savedDevice_;
    EngineTest::TearDown();
  }
  // The persistent services object, as the start scene makes it.
  KelvraKit& MakeKit() {
    engine().BeginBuild();
    GameObject* services = GameObject::Create("DontDestroyClasses");
    auto* kit = services->AddComponent<KelvraKit>();
    kit->GameID = 4711;
    services->AddComponent<RequestHelper>();
    services->AddComponent<ServerAccess>();
    engine().EndBuild();
    DontDestroyOnLoad(services);
    return *kit;
  }
  template <class Pred>
  bool WaitFor(Pred pred) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      engine().Step();
    }
    return true;
  }
  std::optional<UserModel> SignIn(const std::function<void(KelvraGenericCallback<UserModel>)>& call) {
    bool done = false;
    std::optional<UserModel> user;
    call([&](bool ok, const std::optional<UserModel>& u, const std::string&, int) {
      done = true;
      if (ok) user = u;
    });
    EXPECT_TRUE(WaitFor([&] { return done; }));
    return user;
  }

 private:
  std::string savedDevice_ = SystemInfo::deviceUniqueIdentifier;
};

TEST_F(LocalServicesTest, TheEmbeddedBackendServesTheKitAndKeepsItsAccounts) {
  std::optional<std::int64_t> guestId;
  {
    app::LocalServices services({"", dataDir_});
    ASSERT_TRUE(services.embedded());
    EXPECT_EQ(services.backendUrl().rfind("http://127.0.0.1:", 0), 0u) << services.backendUrl();
    services.Attach(engine());
    KelvraKit& kit = MakeKit();

    // The guest is this data folder's device.
    auto guest = SignIn([&](auto cb) { kit.AnonymousLogin("Rider", cb, ""); });
    ASSERT_TRUE(guest);
    guestId = guest->Id;

    // The stand-in's tokens carry the secret the embedded backend checks.
    kit.LogOut();
    auto& gs = GameServices::Current();
    gs.account = {"player-9", "p9@example.com", "Pilot"};
    gs.InitializeInstance(GameServicesConfiguration::Builder().RequestEmail().RequestIdToken().Build());
    gs.Activate();
    std::optional<bool> authenticated;
    gs.Authenticate([&](bool ok, const std::string&) { authenticated = ok; });
    ASSERT_TRUE(WaitFor([&] { return authenticated.has_value(); }));
    auto google = SignIn([&](auto cb) {
      kit.LoginWithGoogle(gs.GetUserEmail(), gs.GetIdToken(), gs.GetUserDisplayName(), cb);
    });
    ASSERT_TRUE(google);
    EXPECT_NE(google->Id, *guestId);
    StartEngine();  // the program ends: the engine (and its connections) go before the backend
  }

  // The next run of the program on the same data folder finds the same guest account.
  StartEngine();
  app::LocalServices services({"", dataDir_});
  services.Attach(engine());
  KelvraKit& kit = MakeKit();
  kit.LogOut();
  auto again = SignIn([&](auto cb) { kit.AnonymousLogin("Rider", cb, ""); });
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Id, *guestId);
  engine_.reset();
}

TEST_F(LocalServicesTest, TwoFreshDataFoldersAreTwoGuestAccountsOnOneBackend) {
  srv::BackendServer backend;
  backend.Start("127.0.0.1", 0);
  const std::string first = dataDir_;
  const std::string second = testsupport::FreshDataDir("second-install");
  auto guestIn = [&](const std::string& folder) {
    engine_.reset();
    dataDir_ = folder;
    StartEngine();
    app::LocalServices services({backend.baseUrl(), folder});
    services.Attach(engine());
    KelvraKit& kit = MakeKit();
    kit.LogOut();
    auto guest = SignIn([&](auto cb) { kit.AnonymousLogin("Rider", cb, ""); });
    engine_.reset();  // the program ends before its services
    return guest ? guest->Id : -1;
  };
  const std::int64_t a = guestIn(first), b = guestIn(second), aAgain = guestIn(first);
  std::filesystem::remove_all(second);
  dataDir_ = first;
  StartEngine();
  EXPECT_GT(a, 0);
  EXPECT_GT(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, aAgain);  // the same install signs in to the same account
  backend.Stop();
}

TEST_F(LocalServicesTest, TheKitsRequestInFlightPacesTheLoopToTheWallClock) {
  srv::BackendServerOptions slow;
  slow.neverAnswer = true;
  srv::BackendServer backend(slow);
  backend.Start("127.0.0.1", 0);
  {
    app::LocalServices services({backend.baseUrl(), dataDir_});
    services.Attach(engine());
    engine().setPacing(eng::Pacing::Auto);
    EXPECT_FALSE(engine().somethingOpen());
    auto request = HttpRequest::Get(backend.baseUrl() + "api/version");
    ASSERT_TRUE(ServerAccess::httpClient->Send(request));
    EXPECT_TRUE(engine().somethingOpen());
    // 31 frames of 1/60 s: at least half a second of wall time while the request hangs.
    const auto start = std::chrono::steady_clock::now();
    Frames(31);
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.49);
    request->Abort();
    EXPECT_FALSE(engine().somethingOpen());
    engine_.reset();
  }
  backend.Stop();
  StartEngine();
}

TEST_F(LocalServicesTest, AGivenAddressIsUsedAsItIsAndABadOneIsRefused) {
  app::LocalServices services({"http://127.0.0.1:9", dataDir_});
  EXPECT_FALSE(services.embedded());
  EXPECT_EQ("http://127.0.0.1:9/", services.backendUrl());
  EXPECT_EQ("http://127.0.0.1:9/", RequestHelper::CoreServerAddress);
  EXPECT_THROW(app::LocalServices({"127.0.0.1:9", dataDir_}), std::runtime_error);
}

}  // namespace
