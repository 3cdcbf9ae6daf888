#pragma once
// The kit's services object (kit, request helper, transport) in a deterministic engine, talking
// to the real local backend on a free loopback port.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backend/kit/KelvraKit.h"
#include "backend/transport/RequestHelper.h"
#include "backend/transport/ServerAccess.h"
#include "servers/backend/BackendServer.h"
#include "support/EngineFixture.h"

namespace backendtest {

inline constexpr int kGameId = 4711;

class KitTest : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    srv::BackendServerOptions options;
    options.log = [this](const std::string& line) {
      std::lock_guard lock(serverLogMutex_);
      serverLog_.push_back(line);
    };
    server_ = std::make_unique<srv::BackendServer>(options);
    server_->Start("127.0.0.1", 0);
    KelvraSDK::RequestHelper::CoreServerAddress = server_->baseUrl();
    KelvraSDK::RequestHelper::PanelServerAddress = server_->baseUrl();
    // A client of the test's own, so its kept-alive connections close before the server stops.
    client_ = std::make_unique<eng::HttpClient>();
    KelvraSDK::ServerAccess::httpClient = client_.get();
    PumpClient();
    MakeServices();
  }
  void TearDown() override {
    KelvraSDK::ServerAccess::stopwatch = nullptr;
    engine_.reset();
    KelvraSDK::ServerAccess::httpClient = nullptr;
    client_.reset();
    server_->Stop();
    EngineTest::TearDown();
  }

  // The persistent services object, as the start scene makes it.
  void MakeServices(int gameId = kGameId) {
    engine().BeginBuild();
    services_ = eng::GameObject::Create("DontDestroyClasses");
    kit_ = services_->AddComponent<KelvraSDK::KelvraKit>();
    kit_->GameID = gameId;
    services_->AddComponent<KelvraSDK::RequestHelper>();
    services_->AddComponent<KelvraSDK::ServerAccess>();
    engine().EndBuild();
    eng::DontDestroyOnLoad(services_);
  }

  void PumpClient() {
    engine().AddPump([this] { client_->Poll(); });
  }

  // A later run of the program on the same data folder.
  void Restart() {
    StartEngine();
    PumpClient();
    MakeServices();
  }

  // Steps frames (the transport's replies come in real time) until pred holds or the wall
  // clock runs out.
  template <class Pred>
  bool WaitFor(Pred pred, double seconds = 5) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      engine().Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::vector<std::string> serverLog() {
    std::lock_guard lock(serverLogMutex_);
    return serverLog_;
  }
  bool ServerSaw(const std::string& fragment) {
    for (const auto& line : serverLog())
      if (line.find(fragment) != std::string::npos) return true;
    return false;
  }

  KelvraSDK::KelvraKit& kit() { return *kit_; }
  KelvraSDK::RequestHelper& helper() { return *KelvraSDK::RequestHelper::Instance(); }
  srv::BackendServer& server() { return *server_; }

 protected:
  std::unique_ptr<srv::BackendServer> server_;
  std::unique_ptr<eng::HttpClient> client_;
  eng::Ref<eng::GameObject> services_;
  eng::Ref<KelvraSDK::KelvraKit> kit_;
  std::mutex serverLogMutex_;
  std::vector<std::string> serverLog_;
};

// What a kit callback received.
template <class T>
struct Reply {
  bool called = false;
  bool status = false;
  std::optional<T> response;
  std::string message;
  int code = 0;

  KelvraSDK::KelvraGenericCallback<T> Callback() {
    return [this](bool s, const std::optional<T>& r, const std::string& m, int c) {
      called = true;
      status = s;
      response = r;
      message = m;
      code = c;
    };
  }
};

}  // namespace backendtest
