/*
 * Runs the kit against a local HTTP server, so that event code can be tested with real requests
 * but fixed answers. A test stores replies by path in the server, queues requests in a bundle and
 * hands it to Send, which steps the engine until no bundle is waiting. The server answers on its
 * own threads, so its reply table and its record of requests share one mutex. Replies have to be
 * stored before the bundle is sent, because a path without one is answered with 404. Core and
 * panel addresses both point to the same server.
 */
#pragma once
// The kit's services object in a deterministic engine, pointed at a loopback panel and core
// server of the test's own that answers the event list, the event records, the banner lists
// and the banner pictures from tables the test fills.
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "backend/data/Zipper.h"
#include "backend/kit/KelvraKit.h"
#include "backend/transport/RequestHelper.h"
#include "backend/transport/ServerAccess.h"
#include "platform/data/Base64.h"
#include "platform/data/Image.h"
#include "platform/data/Json.h"
#include "support/EngineFixture.h"

namespace devtoolstest {

// A small opaque picture as PNG bytes.
inline std::vector<std::uint8_t> PngBytes(int size = 4) {
  eng::RgbaImage image;
  image.width = image.height = size;
  // Four bytes a pixel: the default size of 4 needs 4 * 4 * 4 = 64 bytes. The cast comes first so
  // that the product is computed as size_t.
  image.pixels.assign(static_cast<std::size_t>(size) * size * 4, 200);
  return *eng::EncodePng(image);
}

// The status is the one inside the body and is independent of the HTTP status given to
// PanelServer::Set.
inline std::string Envelope(int status, const eng::Json& data) {
  return eng::DumpJson(eng::Json{{"status", status}, {"data", data}, {"message", "fixture"}, {"totalpage", 1}});
}

class PanelServer {
 public:
  PanelServer() {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
    // Binding before the thread starts means port_ is fixed before another thread exists, so
    // baseUrl() can read it without a lock. The constructor then waits until the server is
    // running, so no early request is refused.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PanelServer() {
    // Stopping makes the listen call return and lets the join finish. A std::thread destroyed
    // while still joinable would end the program.
    server_.stop();
    thread_.join();
  }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  // Replies by path (exact), set before the requests go out.
  void Set(const std::string& path, std::string body, int status = 200) {
    std::lock_guard lock(mutex_);
    replies_[path] = {status, std::move(body)};
  }
  std::vector<std::string> seen() {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so callers can go through it while new requests arrive.
    return seen_;
  }
  int Count(const std::string& fragment) {
    int n = 0;
    // Goes through seen() without taking the lock here, as std::mutex can't be locked twice by one
    // thread. A request counts once, however often the fragment occurs in it.
    for (const auto& s : seen())
      if (s.find(fragment) != std::string::npos) ++n;
    return n;
  }

 private:
  void Serve(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    std::string query;
    // The parameters come from a map sorted by key, so the rebuilt query is in alphabetical order
    // whatever order was sent, and tests must write their fragments that way.
    for (const auto& [k, v] : req.params) query += (query.empty() ? "?" : "&") + k + "=" + v;
    // Recorded before the lookup, so requests that end in 404 are counted too.
    seen_.push_back(req.path + query);
    auto it = replies_.find(req.path);
    if (it == replies_.end()) {
      res.status = 404;
      return;
    }
    res.status = it->second.first;
    res.set_content(it->second.second, "application/json");
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  // Path without query, mapped to HTTP status and body; every query on a path gets the same reply.
  std::map<std::string, std::pair<int, std::string>> replies_;
  std::vector<std::string> seen_;
};

class EventTest : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    KelvraSDK::RequestHelper::CoreServerAddress = panel_.baseUrl();
    KelvraSDK::RequestHelper::PanelServerAddress = panel_.baseUrl();
    client_ = std::make_unique<eng::HttpClient>();
    KelvraSDK::ServerAccess::httpClient = client_.get();
    engine().AddPump([this] { client_->Poll(); });
    // The components are added and GameID is set before EndBuild, so the services object is
    // complete when the build ends.
    engine().BeginBuild();
    services_ = eng::GameObject::Create("DontDestroyClasses");
    kit_ = services_->AddComponent<KelvraSDK::KelvraKit>();
    kit_->GameID = 4711;
    services_->AddComponent<KelvraSDK::RequestHelper>();
    services_->AddComponent<KelvraSDK::ServerAccess>();
    engine().EndBuild();
    eng::DontDestroyOnLoad(services_);
  }
  void TearDown() override {
    // The engine is destroyed before the client because its pump still calls Poll on it.
    engine_.reset();
    KelvraSDK::ServerAccess::httpClient = nullptr;
    client_.reset();
    EngineTest::TearDown();
  }

  // The kit's address of an event path ("event/get/").
  std::string CorePath(const std::string& rest) const { return "/api/standalone/" + rest; }

  // Sends the bundle and steps frames until it and every child bundle have been answered.
  bool Send(const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc, double seconds = 10) {
    KelvraSDK::ServerAccess::SendBatchRequest(rbc);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // A reply can add a child bundle, so the wait is for the whole list to empty and not just for
    // the bundle passed in.
    while (!KelvraSDK::ServerAccess::BundleRequests.empty()) {
      // On a timeout the bundles stay in the static list; the caller learns of it only through the
      // false result.
      if (std::chrono::steady_clock::now() > end) return false;
      engine().Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::filesystem::path data() const { return dataDir_; }

 protected:
  PanelServer panel_;
  std::unique_ptr<eng::HttpClient> client_;
  eng::Ref<eng::GameObject> services_;
  eng::Ref<KelvraSDK::KelvraKit> kit_;
};

}  // namespace devtoolstest
