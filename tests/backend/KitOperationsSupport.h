#pragma once
// Shared by the kit-operation tests: the real local backend with a game-services secret, a
// small fake HTTP server on loopback for replies the real one never sends (and for pictures),
// and a callback that records what it got whatever the reply type.
#include <httplib.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "backend/BackendTestSupport.h"

namespace backendtest {

inline const std::string kIdTokenSecret = "test-id-token-secret";

// KitTest, with the server restarted on the same port so it checks game-services ID tokens.
class OpsTest : public KitTest {
 public:
  void SetUp() override {
    KitTest::SetUp();
    const int port = server_->port();
    server_->Stop();
    srv::BackendServerOptions options;
    options.idTokenSecret = kIdTokenSecret;
    options.log = [this](const std::string& line) {
      std::lock_guard lock(serverLogMutex_);
      serverLog_.push_back(line);
    };
    server_ = std::make_unique<srv::BackendServer>(options);
    server_->Start("127.0.0.1", port);
  }
};

// What a callback of any reply type got.
struct Outcome {
  bool called = false;
  bool status = false;
  std::string message;
  int code = 0;
};
template <class T>
KelvraSDK::KelvraGenericCallback<T> Capture(Outcome& outcome) {
  return [&outcome](bool s, const std::optional<T>&, const std::string& m, int c) {
    outcome = Outcome{true, s, m, c};
  };
}

// One loopback HTTP server that answers every GET and POST with `reply` (or `handler`) and
// remembers the last request.
class FakeHttpServer {
 public:
  struct Seen {
    std::string method, path, body;
    std::multimap<std::string, std::string> query;
  };

  FakeHttpServer() {
    auto serve = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      last_ = Seen{req.method, req.path, req.body, {req.params.begin(), req.params.end()}};
      ++count_;
      if (handler) {
        handler(req, res);
      } else {
        res.status = status;
        res.set_content(reply, contentType);
      }
    };
    server_.Get(".*", serve);
    server_.Post(".*", serve);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeHttpServer() {
    server_.stop();
    thread_.join();
  }

  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  Seen last() {
    std::lock_guard lock(mutex_);
    return last_;
  }
  int count() {
    std::lock_guard lock(mutex_);
    return count_;
  }

  // Set before a request is sent.
  int status = 200;
  std::string reply;
  std::string contentType = "application/json";
  std::function<void(const httplib::Request&, httplib::Response&)> handler;

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  Seen last_;
  int count_ = 0;
};

}  // namespace backendtest
