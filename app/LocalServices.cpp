#include "app/LocalServices.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "backend/transport/RequestHelper.h"
#include "backend/transport/ServerAccess.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/services/GameServices.h"
#include "servers/backend/BackendDatabase.h"
#include "servers/backend/BackendServer.h"

namespace app {

namespace {

constexpr const char* kSecretVariable = "GAME_ID_TOKEN_SECRET";
constexpr const char* kDatabaseFile = "backend.db";

// The client joins paths onto the address: it must be "http(s)://host[:port]/".
std::string CheckedAddress(std::string url) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
    throw std::runtime_error("the backend address must start with http:// or https:// (got '" + url + "')");
  if (url.back() != '/') url += '/';
  return url;
}

float VersionNumber(const std::string& text) {
  try {
    return std::stof(text);
  } catch (const std::exception&) {
    return 0.0f;
  }
}

}  // namespace

LocalServices::LocalServices(const LocalServicesOptions& options) {
  const char* secret = std::getenv(kSecretVariable);
  idTokenSecret_ = secret && *secret ? secret : srv::NewSecretToken();
  if (!options.backendUrl.empty()) {
    backendUrl_ = CheckedAddress(options.backendUrl);
  } else {
    std::filesystem::create_directories(options.dataDir);
    srv::BackendServerOptions server;
    server.databasePath = (std::filesystem::path(options.dataDir) / kDatabaseFile).string();
    server.idTokenSecret = idTokenSecret_;
    // The served version record names this build, so the start-up check lets it in.
    server.versionData.HeadVersion = VersionNumber(eng::Application::version);
    backend_ = std::make_unique<srv::BackendServer>(server);
    backend_->Start("127.0.0.1", 0);
    backendUrl_ = backend_->baseUrl();
    eng::Debug::Log("LocalServices: the backend runs inside the game at " + backendUrl_);
  }
  KelvraSDK::RequestHelper::CoreServerAddress = backendUrl_;
  KelvraSDK::RequestHelper::PanelServerAddress = backendUrl_;
  client_ = std::make_shared<eng::HttpClient>();
  KelvraSDK::ServerAccess::httpClient = client_.get();
}

LocalServices::~LocalServices() {
  if (KelvraSDK::ServerAccess::httpClient == client_.get()) KelvraSDK::ServerAccess::httpClient = nullptr;
  client_.reset();
  if (backend_) backend_->Stop();
}

void LocalServices::Attach(eng::Engine& engine) const {
  engine.System<eng::GameServices>().idTokenSecret = idTokenSecret_;
  engine.AddPump([client = std::weak_ptr<eng::HttpClient>(client_)] {
    if (auto c = client.lock()) c->Poll();
  });
  // The kit's requests in flight pace the headless loop to the wall clock.
  engine.AddOpenProbe([client = std::weak_ptr<eng::HttpClient>(client_)] {
    auto c = client.lock();
    return c && c->activeCount() > 0;
  });
}

}  // namespace app
