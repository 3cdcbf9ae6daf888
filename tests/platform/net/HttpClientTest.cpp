/*
 * Runs the HTTP client against real sockets on the loopback address. TestServer answers on threads
 * of its own, while the client reports results through Poll or PollWait, so the tests pump it in a
 * loop with a deadline until a request is done. They cover headers, bodies, status texts, size and
 * time limits, aborts, failures and callbacks. The last test leaves the pumping of the
 * process-wide client to the engine's frame loop.
 */
#include "platform/net/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "servers/backend/BackendServer.h"

namespace {

using eng::HttpClient;
using eng::HttpRequest;
using Clock = std::chrono::steady_clock;

// A small loopback server with the answers these tests need.
class TestServer {
 public:
  // The routes are set before the listening thread starts. The port is bound in the constructor
  // itself, not on that thread, so url() is right as soon as the server object exists.
  TestServer() {
    server_.Get("/echo", [](const httplib::Request& req, httplib::Response& res) { Echo(req, res); });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) { Echo(req, res); });
    // The number in the path becomes the status: /status/404 answers 404 with "body of 404". A 204
    // reply cannot carry a body, so it gets none.
    server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      if (res.status != 204) res.set_content("body of " + std::string(req.matches[1]), "text/plain");
    });
    server_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
      // The literal is in two pieces because \xfe followed directly by "abc" would be read as one
      // long hex escape. The length is stated because the first byte is a null, which would end a
      // plain C string at once.
      res.set_content(std::string("\x00\x01\xff\xfe" "abc", 7), "application/octet-stream");
    });
    // 1000 bytes, with a stated length or in chunks of 100.
    server_.Get("/sized", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(1000, 'x'), "text/plain");
    });
    server_.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
      // Called again for each chunk, with the count kept in sent, hence the mutable lambda. Ten
      // chunks of 100 make 1000 bytes, and done() then ends a reply whose length was never stated.
      res.set_chunked_content_provider("text/plain", [sent = 0](std::size_t, httplib::DataSink& sink) mutable {
        if (sent == 10) {
          sink.done();
          return true;
        }
        ++sent;
        return sink.write(std::string(100, 'y').data(), 100);
      });
    });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Longer than a second, so a limit of zero taken as the shortest whole-second limit would
      // cut this reply off.
      std::this_thread::sleep_for(std::chrono::milliseconds(1300));
      res.set_content("late", "text/plain");
    });
    // Counts the call and then blocks until the destructor sets released_. Waiting gives up the
    // lock, so hanging() can be read meanwhile, and the predicate guards against spurious
    // wake-ups.
    server_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      ++hanging_;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
      res.set_content("released", "text/plain");
    });
    // One request per connection: a client that outlives the server (the process-wide one)
    // must not hold the server's stop waiting for its keep-alive to time out.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // The order matters: a handler still blocked in /hang would keep the server from winding down,
  // so released_ is set and the waiters woken before stop and join.
  ~TestServer() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Read on the test's thread while handlers change the count on the server's, hence the lock.
  int hanging() {
    std::lock_guard lock(mutex_);
    return hanging_;
  }

 private:
  // Sends the request back as JSON so a test can see what arrived. A body of 4096 bytes or more is
  // reported by its size only, which keeps the reply to a large post small.
  static void Echo(const httplib::Request& req, httplib::Response& res) {
    nlohmann::json out;
    out["method"] = req.method;
    out["bodySize"] = req.body.size();
    if (req.body.size() < 4096) out["body"] = req.body;
    nlohmann::json headers = nlohmann::json::object();
    // A JSON object holds one value per name, so for a repeated header the last one walked wins.
    for (const auto& [name, value] : req.headers) headers[name] = value;
    out["headers"] = headers;
    res.set_content(out.dump(), "application/json");
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Guards hanging_ and released_, which handlers and the test's thread share.
  std::mutex mutex_;
  std::condition_variable changed_;
  int hanging_ = 0;
  bool released_ = false;
};

// Pumps the client the way the frame loop does until the request is done.
bool PumpUntilDone(HttpClient& client, const HttpRequest& request,
                   std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  // The deadline turns a stuck transfer into a failed check instead of a hung test run. The clock
  // is a steady one, so a change of system time cannot move it.
  const auto end = Clock::now() + limit;
  while (!request.isDone() && Clock::now() < end) client.PollWait(20);
  return request.isDone();
}

// A loopback port that nothing listens on: bound once to pick it, then let go.
int UnusedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and the system picks a free one at bind.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t size = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
  ::close(fd);
  // getsockname has filled in the chosen port, in network byte order.
  return ntohs(addr.sin_port);
}

// Parsing throws if the reply is not JSON, so call this only once the request is done and has a
// body from /echo.
nlohmann::json EchoOf(const HttpRequest& request) {
  return nlohmann::json::parse(request.text());
}

TEST(HttpClient, GetSendsHeadersAndReadsTheReply) {
  TestServer server;
  HttpClient client;
  auto request = HttpRequest::Get(server.url("/echo"));
  EXPECT_TRUE(request->SetRequestHeader("Content-Type", "application/json"));
  EXPECT_TRUE(request->SetRequestHeader("DeviceName", "Pixel 4a"));
  EXPECT_TRUE(request->SetRequestHeader("devicename", "Pixel 5"));  // same name: replaced
  ASSERT_TRUE(client.Send(request));
  // The second Send must refuse without disturbing the transfer already under way.
  EXPECT_FALSE(client.Send(request));  // a request goes out once
  // Send does not wait for the reply; that comes through pumping.
  EXPECT_FALSE(request->isDone());

  ASSERT_TRUE(PumpUntilDone(client, *request));
  EXPECT_EQ(request->status(), 200);
  EXPECT_EQ(request->error(), "");
  auto echo = EchoOf(*request);
  EXPECT_EQ(echo["method"], "GET");
  EXPECT_EQ(echo["headers"]["Content-Type"], "application/json");
  // JSON names are case-sensitive, so finding the value here also shows that the header kept its
  // first spelling and only the value was replaced.
  EXPECT_EQ(echo["headers"]["DeviceName"], "Pixel 5");
  EXPECT_EQ(std::string(request->bytes().begin(), request->bytes().end()), request->text());
  EXPECT_EQ(client.activeCount(), 0u);
}

TEST(HttpClient, PostSendsTheUtf8BodyUnchangedWithoutExpectContinue) {
  TestServer server;
  HttpClient client;
  // The escaped letters take two bytes each in UTF-8, so any re-encoding on the way would break
  // the comparison with the echo.
  const std::string body = "{\"Nickname\":\"\u0633\u0644\u0627\u0645\",\"n\":1}";
  auto small = HttpRequest::Post(server.url("/echo"), body);
  small->SetRequestHeader("Content-Type", "application/json");
  // Large enough that curl would otherwise ask for 100-continue.
  auto large = HttpRequest::Post(server.url("/echo"), std::string(2 << 20, 'x'));
  large->SetRequestHeader("Content-Type", "application/octet-stream");
  // Both requests are in flight on one client, and pumping for the first may move the second along
  // too.
  client.Send(small);
  client.Send(large);
  ASSERT_TRUE(PumpUntilDone(client, *small));
  ASSERT_TRUE(PumpUntilDone(client, *large));

  auto echo = EchoOf(*small);
  EXPECT_EQ(echo["method"], "POST");
  EXPECT_EQ(echo["body"], body);
  EXPECT_EQ(echo["headers"]["Content-Type"], "application/json");
  auto bigEcho = EchoOf(*large);
  // The server leaves out a body this large, so only its size, 2097152 bytes, is compared.
  EXPECT_EQ(bigEcho["bodySize"], 2u << 20);
  EXPECT_FALSE(bigEcho["headers"].contains("Expect"));
}

TEST(HttpClient, StatusCodesOfFourHundredAndAboveCarryAnErrorText) {
  TestServer server;
  HttpClient client;
  // error is the exact text expected; below 400 it is empty, from 400 up it is the reply's status
  // line.
  struct Case {
    int code;
    std::string error;
  };
  const Case cases[] = {{200, ""},
                        {201, ""},
                        {204, ""},
                        {302, ""},  // redirects are not followed: the caller sees them
                        {400, "HTTP/1.1 400 Bad Request"},
                        {404, "HTTP/1.1 404 Not Found"},
                        {500, "HTTP/1.1 500 Internal Server Error"},
                        {503, "HTTP/1.1 503 Service Unavailable"}};
  for (const auto& c : cases) {
    auto request = HttpRequest::Get(server.url("/status/" + std::to_string(c.code)));
    client.Send(request);
    ASSERT_TRUE(PumpUntilDone(client, *request)) << c.code;
    EXPECT_EQ(request->status(), c.code);
    EXPECT_EQ(request->error(), c.error) << c.code;
    if (c.code >= 400) {
      // An error status does not cost the caller the body, which may explain the failure.
      EXPECT_EQ(request->text(), "body of " + std::to_string(c.code));
    }
  }
}

TEST(HttpClient, RefusedHeadersAreSkippedAndTheRequestGoesOn) {
  TestServer server;
  HttpClient client;
  auto request = HttpRequest::Get(server.url("/echo"));
  // A line break or null in a header would break up or cut short what is sent, and an empty name
  // or one with a space is not a valid header name. The last three headers control how the body is
  // framed or sent, which is left to the client.
  const std::pair<std::string, std::string> refused[] = {
      {"X-Split", "a\r\nInjected: yes"},
      {"X-Newline", "a\nb"},
      {"Bad Name", "v"},
      {"Bad\r\nName", "v"},
      {"", "v"},
      {"X-Nul", std::string("a\0b", 3)},
      {"Content-Length", "5"},
      {"Transfer-Encoding", "chunked"},
      {"Expect", "100-continue"},
  };
  // Good headers go in before and after the refused ones, to show that a refusal drops just that
  // header and leaves the request usable.
  EXPECT_TRUE(request->SetRequestHeader("X-Before", "1"));
  for (const auto& [name, value] : refused)
    EXPECT_FALSE(request->SetRequestHeader(name, value)) << name;
  EXPECT_TRUE(request->SetRequestHeader("X-After", "Pixel (4a)"));
  EXPECT_TRUE(request->SetRequestHeader("X-Persian", "\u0633\u0644\u0627\u0645"));

  client.Send(request);
  ASSERT_TRUE(PumpUntilDone(client, *request));
  ASSERT_EQ(request->error(), "");
  auto headers = EchoOf(*request)["headers"];
  EXPECT_EQ(headers["X-Before"], "1");
  EXPECT_EQ(headers["X-After"], "Pixel (4a)");
  EXPECT_EQ(headers["X-Persian"], "\u0633\u0644\u0627\u0645");
  // contains is used because indexing a mutable JSON object by a missing name would add a null
  // entry.
  EXPECT_FALSE(headers.contains("Injected"));
  EXPECT_FALSE(headers.contains("X-Split"));
  EXPECT_FALSE(headers.contains("X-Nul"));
  EXPECT_FALSE(headers.contains("Expect"));
  EXPECT_FALSE(request->SetRequestHeader("X-Late", "1"));  // already sent
}

TEST(HttpClient, ReplyBytesAreKeptExactly) {
  TestServer server;
  HttpClient client;
  auto request = HttpRequest::Get(server.url("/bytes"));
  client.Send(request);
  ASSERT_TRUE(PumpUntilDone(client, *request));
  const std::vector<std::uint8_t> expected = {0x00, 0x01, 0xff, 0xfe, 'a', 'b', 'c'};
  EXPECT_EQ(request->bytes(), expected);
  // The text keeps the null at its start; a copy made as a C string would be empty.
  EXPECT_EQ(request->text().size(), 7u);
}

TEST(HttpClient, AReplyPastItsSizeLimitFailsClearlyWithNoBody) {
  TestServer server;
  HttpClient client;
  struct Case {
    const char* path;
    std::size_t limit;
    bool fits;
  };
  // The limit itself still fits: 1000 bytes pass at 1000 and fail at 999. A chunked reply states
  // no length, so 250 can only be exceeded while data arrives, in the third chunk of 100. A limit
  // of 0 means none.
  for (const Case& c : {Case{"/sized", 1000, true}, Case{"/sized", 999, false}, Case{"/chunked", 1000, true},
                        Case{"/chunked", 250, false}, Case{"/chunked", 0, true}}) {
    auto request = HttpRequest::Get(server.url(c.path));
    request->SetMaxReplyBytes(c.limit);
    client.Send(request);
    ASSERT_TRUE(PumpUntilDone(client, *request)) << c.path;
    if (c.fits) {
      EXPECT_FALSE(request->hasError()) << c.path << " " << request->error();
      EXPECT_EQ(request->bytes().size(), 1000u);
    } else {
      EXPECT_EQ(request->error(), "Reply is larger than " + std::to_string(c.limit) + " bytes") << c.path;
      // What had arrived before the limit was passed is dropped, so no caller mistakes a part for
      // the whole.
      EXPECT_TRUE(request->bytes().empty());
    }
  }
  EXPECT_EQ(HttpRequest::Get("http://127.0.0.1/")->maxReplyBytes(), HttpRequest::kDefaultMaxReplyBytes);
}

TEST(HttpClient, TimeLimitEndsATransferThatIsNeverAnswered) {
  srv::BackendServerOptions options;
  // The backend takes the request but sends no reply, so only the client's own limit can end the
  // transfer.
  options.neverAnswer = true;
  srv::BackendServer backend(options);
  // Port 0 lets the system choose, and baseUrl() then holds the real one.
  backend.Start("127.0.0.1", 0);
  HttpClient client;

  auto limited = HttpRequest::Get(backend.baseUrl() + "api/infrastructure/currentdate");
  // The limit is in seconds.
  limited->SetTimeout(1);
  const auto started = Clock::now();
  client.Send(limited);
  ASSERT_TRUE(PumpUntilDone(client, *limited, std::chrono::seconds(6)));
  const auto took = Clock::now() - started;
  // The lower bound leaves 100 ms for timer rounding; the upper one allows for a slow machine but
  // stays well under the 6 s of pumping.
  EXPECT_GE(took, std::chrono::milliseconds(900));
  EXPECT_LT(took, std::chrono::seconds(4));
  // No status line came, so the status is 0. Running out of time is an error but not an abort.
  EXPECT_EQ(limited->status(), 0);
  EXPECT_NE(limited->error(), "");
  EXPECT_FALSE(limited->isAborted());
  EXPECT_EQ(client.activeCount(), 0u);
}

TEST(HttpClient, ZeroTimeLimitMeansNone) {
  TestServer server;
  HttpClient client;
  auto request = HttpRequest::Get(server.url("/slow"));
  request->SetTimeout(0);
  client.Send(request);
  // The reply takes 1.3 s, well inside the 5 s that PumpUntilDone allows by default.
  ASSERT_TRUE(PumpUntilDone(client, *request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->text(), "late");
}

TEST(HttpClient, AbortCancelsAndReleasesTheTransfer) {
  TestServer server;
  HttpClient client;
  bool called = false;
  auto request = HttpRequest::Get(server.url("/hang"));
  // Set only to prove that it is not called: an abort finishes the request without running its
  // callback.
  request->SetOnComplete([&](HttpRequest&) { called = true; });
  client.Send(request);
  // Pump as a frame loop would until the server is holding the call.
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (server.hanging() < 1 && Clock::now() < end) client.PollWait(10);
  // Makes sure the abort meets a request the server has already received, not one still
  // connecting.
  ASSERT_EQ(server.hanging(), 1);
  ASSERT_FALSE(request->isDone());
  ASSERT_EQ(client.activeCount(), 1u);

  request->Abort();
  // Checked with no poll after Abort, so the change has to be immediate.
  EXPECT_TRUE(request->isDone());
  EXPECT_TRUE(request->isAborted());
  EXPECT_EQ(request->error(), "Request aborted");
  EXPECT_EQ(client.activeCount(), 0u);
  EXPECT_EQ(request.use_count(), 1);  // the client holds no reference any more
  // A callback left queued by the abort would run during these polls.
  for (int i = 0; i < 5; ++i) client.PollWait(10);
  EXPECT_FALSE(called);
  request->Abort();  // twice is harmless

  // The client carries on normally.
  auto next = HttpRequest::Get(server.url("/echo"));
  client.Send(next);
  ASSERT_TRUE(PumpUntilDone(client, *next));
  EXPECT_EQ(next->status(), 200);
}

TEST(HttpClient, FailedTransfersReportThroughPollNeverByThrowing) {
  const int freePort = UnusedPort();
  HttpClient client;
  const std::string urls[] = {
      "http://127.0.0.1:" + std::to_string(freePort) + "/api/",  // refused
      "not a url",
      "file:///etc/hostname",  // only http and https are allowed
  };
  // The loop shares one client, so each failure must also leave it fit for the next request.
  for (const auto& url : urls) {
    int calls = 0;
    auto request = HttpRequest::Post(url, "{}");
    request->SetOnComplete([&](HttpRequest& r) {
      ++calls;
      // The request is already marked done when its callback runs, so the callback can read the
      // final state.
      EXPECT_TRUE(r.isDone());
    });
    // Even a malformed address is accepted here. The failure comes through polling like any other,
    // so callers need only one path for errors.
    EXPECT_TRUE(client.Send(request));
    ASSERT_TRUE(PumpUntilDone(client, *request)) << url;
    EXPECT_EQ(calls, 1) << url;
    EXPECT_EQ(request->status(), 0) << url;
    EXPECT_NE(request->error(), "") << url;
    EXPECT_TRUE(request->bytes().empty()) << url;
  }
}

TEST(HttpClient, CallbacksRunInsidePollAndMaySendMore) {
  TestServer server;
  HttpClient client;
  std::vector<std::string> order;
  // Declared outside the callback that fills it, so the second request outlives that callback; the
  // inner callback also writes to order, which lives in the test.
  std::shared_ptr<HttpRequest> second;
  {
    auto first = HttpRequest::Get(server.url("/status/201"));
    // Sends from inside the client's own poll, so the client's set of transfers grows while it is
    // handling a finished one.
    first->SetOnComplete([&](HttpRequest& r) {
      order.push_back("first " + std::to_string(r.status()));
      second = HttpRequest::Get(server.url("/status/404"));
      second->SetOnComplete([&](HttpRequest& r2) { order.push_back("second " + r2.error()); });
      client.Send(second);
    });
    client.Send(first);
  }  // only the client holds the first request now
  // No handle to the first request is left to ask, so the loop watches the log the callbacks
  // write.
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (order.size() < 2 && Clock::now() < end) client.PollWait(20);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], "first 201");
  EXPECT_EQ(order[1], "second HTTP/1.1 404 Not Found");
  for (int i = 0; i < 3; ++i) client.Poll();
  EXPECT_EQ(order.size(), 2u);  // each callback once
}

TEST(HttpClient, DestroyingTheClientAbortsWhatIsInFlight) {
  TestServer server;
  auto request = HttpRequest::Get(server.url("/hang"));
  {
    // The inner scope ends the client while the reply is still outstanding. The server is declared
    // first and so goes last, after all checks.
    HttpClient client;
    client.Send(request);
    // A few polls get the transfer going; /hang never answers on its own, so it cannot finish
    // here.
    for (int i = 0; i < 5; ++i) client.PollWait(10);
  }
  EXPECT_TRUE(request->isDone());
  EXPECT_TRUE(request->isAborted());
  // The test's own pointer is the last one, so the destroyed client left no reference behind.
  EXPECT_EQ(request.use_count(), 1);
}

}  // namespace

#include "platform/net/HttpPump.h"
#include "support/EngineFixture.h"

using HttpPumpTest = testsupport::EngineTest;

TEST_F(HttpPumpTest, TheFrameLoopAdvancesTransfersEvenAtTimeScaleZero) {
  TestServer server;
  // Ties the process-wide client to the engine's frames. This test never polls by itself, so Step
  // is what must move the transfer.
  eng::EnsureHttpPump();
  // At scale zero scaled waits stand still, so a pump that depended on scaled time would never
  // finish the request.
  eng::Time::setTimeScale(0);
  auto request = HttpRequest::Get(server.url("/echo"));
  int callbacks = 0;
  request->SetOnComplete([&](HttpRequest&) { ++callbacks; });
  HttpClient::Default().Send(request);
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (!request->isDone() && Clock::now() < end) {
    engine().Step();
    // Frames run back to back here, and the short sleep gives the server's threads time to answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->status(), 200);
  EXPECT_EQ(callbacks, 1);
}
