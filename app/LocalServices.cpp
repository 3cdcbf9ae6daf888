#include "app/LocalServices.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The database holds push ids, device ids and e-mails: its user's alone. SQLite gives its
// journal files the database file's mode, so making the file first is enough.
void MakePrivateFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;  // the server's own open reports why
  ::fchmod(fd, 0600);
  ::close(fd);
}

// A database SQLite cannot open or whose pages fail its quick check.
bool Damaged(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) || std::filesystem::file_size(path, ec) == 0) return false;
  sqlite3* db = nullptr;
  bool damaged = true;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
      const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      damaged = !answer || std::string_view(answer) != "ok";
    }
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  return damaged;
}

// Keeps the damaged database (and its journal files) beside it, named with the time.
void MoveAside(const std::string& path) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string aside = path + ".damaged-" + stamp;
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  for (const char* journal : {"-wal", "-shm", "-journal"}) {
    std::error_code ignored;
    if (std::filesystem::exists(path + journal, ignored)) std::filesystem::rename(path + journal, aside + journal, ignored);
  }
  if (ec) throw std::runtime_error("the backend database " + path + " is damaged and cannot be moved aside: " + ec.message());
  eng::Debug::LogError("LocalServices: the backend database was damaged; it is kept as " + aside +
                       " and the backend starts with a fresh one");
}

std::unique_ptr<srv::BackendServer> OpenBackend(const srv::BackendServerOptions& options) {
  const std::string& path = options.databasePath;
  if (Damaged(path)) MoveAside(path);
  MakePrivateFile(path);
  try {
    return std::make_unique<srv::BackendServer>(options);
  } catch (const std::exception& e) {
    // Damage the quick check does not see shows when the server sets its tables up.
    if (!std::filesystem::exists(path)) throw;
    eng::Debug::LogWarning(std::string("LocalServices: ") + e.what());
    MoveAside(path);
    MakePrivateFile(path);
    return std::make_unique<srv::BackendServer>(options);
  }
}

}  // namespace

LocalServices::LocalServices(const LocalServicesOptions& options) {
  const char* secret = std::getenv(kSecretVariable);
  idTokenSecret_ = secret && *secret ? secret : srv::NewSecretToken();
  if (!options.backendUrl.empty()) {
    backendUrl_ = CheckedAddress(options.backendUrl);
  } else {
    if (!eng::Application::MakeDataFolder(options.dataDir))
      throw std::runtime_error("cannot make the data folder " + options.dataDir);
    srv::BackendServerOptions server;
    server.databasePath = (std::filesystem::path(options.dataDir) / kDatabaseFile).string();
    server.idTokenSecret = idTokenSecret_;
    // The served version record names this build, so the start-up check lets it in.
    server.versionData.HeadVersion = VersionNumber(eng::Application::version);
    backend_ = OpenBackend(server);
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
