#pragma once
// Scene tests of the shell against the real local backend: the server runs in-process on a
// free loopback port with its database in the test's data folder, the kit is pointed at it
// and its HTTP client is pumped every frame. The persistent services object is made as the
// start scene makes it. Frames are stepped with the fixed frame time; while answers are
// awaited the loop also yields the thread, so the server gets to answer.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "backend/kit/KelvraKit.h"
#include "backend/parameters/ParameterHelper.h"
#include "backend/transport/RequestHelper.h"
#include "backend/transport/ServerAccess.h"
#include "platform/engine/Application.h"
#include "platform/net/HttpClient.h"
#include "servers/backend/BackendDatabase.h"
#include "servers/backend/BackendServer.h"
#include "shell/profile/Profile.h"
#include "support/EngineFixture.h"

namespace testsupport {

class ShellTest : public EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    eng::Debug::setLogEnabled(true);
    savedDevice_ = eng::SystemInfo::deviceUniqueIdentifier;
    eng::SystemInfo::deviceUniqueIdentifier = "device-of-this-test";
    Profile::Forget();
    StartServer();
    AttachClient();
  }
  void TearDown() override {
    engine_.reset();
    Profile::Forget();
    if (KelvraSDK::ServerAccess::httpClient == client_.get()) KelvraSDK::ServerAccess::httpClient = nullptr;
    client_.reset();
    if (server_) server_->Stop();
    server_.reset();
    eng::SystemInfo::deviceUniqueIdentifier = savedDevice_;
    EngineTest::TearDown();
  }

  void StartServer(int port = 0) {
    srv::BackendServerOptions options;
    options.databasePath = dataDir_ + "/backend.db";
    options.idTokenSecret = "shell-test-secret";
    options.clock = serverClock;
    server_ = std::make_unique<srv::BackendServer>(options);
    server_->Start("127.0.0.1", port);
    KelvraSDK::RequestHelper::CoreServerAddress = server_->baseUrl();
    KelvraSDK::RequestHelper::PanelServerAddress = server_->baseUrl();
  }
  // The client goes first, so the server need not wait for its kept-alive connections.
  void StopServer() {
    if (KelvraSDK::ServerAccess::httpClient == client_.get()) KelvraSDK::ServerAccess::httpClient = nullptr;
    client_.reset();
    AttachClient();
    if (server_) server_->Stop();
  }
  // A restart of the program: a new engine (and client) on the same data folder.
  void Restart() {
    StartEngine();
    Profile::Forget();
    AttachClient();
  }
  void AttachClient() {
    client_ = std::make_shared<eng::HttpClient>();
    KelvraSDK::ServerAccess::httpClient = client_.get();
    engine().AddPump([client = std::weak_ptr<eng::HttpClient>(client_)] {
      if (auto c = client.lock()) c->Poll();
    });
  }

  // The persistent services object with the kit and its helpers.
  eng::GameObject* MakeServices() {
    engine().BeginBuild();
    eng::GameObject* services = eng::GameObject::Create("DontDestroyClasses");
    services->AddComponent<KelvraSDK::KelvraKit>()->GameID = 4711;
    services->AddComponent<KelvraSDK::RequestHelper>();
    services->AddComponent<KelvraSDK::ServerAccess>();
    services->AddComponent<KelvraSDK::ParameterHelper>();
    engine().EndBuild();
    eng::DontDestroyOnLoad(services);
    return services;
  }
  KelvraSDK::KelvraKit& Kit() { return *KelvraSDK::KelvraKit::Instance(); }

  // Steps frames until `pred` holds, at most `seconds` of real time.
  template <class Pred>
  bool WaitFor(Pred pred, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      engine().Step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  bool SignInAsGuest() {
    bool done = false, ok = false;
    Kit().AnonymousLogin("", [&](bool status, const auto&, const std::string&, int) {
      done = true;
      ok = status;
    }, "");
    return WaitFor([&] { return done; }) && ok;
  }
  std::int64_t AccountId() { return Kit().getLocalProfileData()->Id; }

  // One parameter as the server holds it for the account.
  std::optional<srv::ParameterValue> ServerValue(const std::string& name) {
    auto read = server_->database().ReadParameters(AccountId(), -1, {srv::FindParameter(name)});
    if (!read || read->empty()) return std::nullopt;
    return (*read)[0].value;
  }
  void SetServerValue(const std::string& name, srv::ParameterValue value) {
    srv::ParameterUpdate update;
    update.parameter = srv::FindParameter(name);
    update.value = std::move(value);
    auto written = server_->database().WriteParameters(AccountId(), {update});
    ASSERT_TRUE(written && written->refusal.empty());
  }

  // The server's clock (the system clock when empty); set before SetUp.
  std::function<std::int64_t()> serverClock;
  std::unique_ptr<srv::BackendServer> server_;
  std::shared_ptr<eng::HttpClient> client_;
  std::string savedDevice_;
};

}  // namespace testsupport
