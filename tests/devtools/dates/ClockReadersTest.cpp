// The three server clock readers against loopback stubs: the time page, the blocking read's
// time limit and the backend clock envelope.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "backend/KitOperationsSupport.h"
#include "devtools/dates/DateTimeUtility.h"
#include "support/EngineFixture.h"

using devtools::DateTimeUtility;

namespace {

// Gives the routine readers a component to run on; the test that destroys its game object uses it
// to end a routine midway.
struct Host : eng::MonoBehaviour {};

class ClockReadersTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A client of the test's own, closed before the stub servers stop.
    client_ = std::make_unique<eng::HttpClient>();
    DateTimeUtility::httpClient = client_.get();
    // The lambda looks up client_ on every run, so the client has to outlive the engine that holds
    // this pump. Replies come in through this polling, which is why the tests keep stepping frames
    // while they wait.
    engine().AddPump([this] { client_->Poll(); });
  }
  void TearDown() override {
    // The engine goes first because its pump dereferences client_. The shared pointer is cleared
    // next, so nothing can reach the client through DateTimeUtility once it is destroyed.
    engine_.reset();
    DateTimeUtility::httpClient = nullptr;
    client_.reset();
    // The addresses and the limit are static and would carry over into the next test, so they go
    // back to no address and five seconds.
    DateTimeUtility::timeServiceAddress.clear();
    DateTimeUtility::siblingCoreServerAddress.clear();
    DateTimeUtility::blockingReadLimitSeconds = 5;
    EngineTest::TearDown();
  }
  Host& MakeHost() { return *eng::GameObject::Create("ClockHost")->AddComponent<Host>(); }
  // Steps frames until the clock action has run (the replies come in real time).
  std::optional<std::pair<int, bool>> Await(std::optional<std::pair<int, bool>>& got) {
    // The limit is real time on the steady clock, since the replies come over a real socket and a
    // change of the system time must not shorten the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!got && std::chrono::steady_clock::now() < end) {
      engine().Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // After a timeout this is still empty, so the caller's ASSERT_TRUE fails instead of the test
    // hanging.
    return got;
  }
  std::unique_ptr<eng::HttpClient> client_;
  // Built before SetUp runs, so its port is known by then. TearDown has already dropped the client
  // by the time this member is destroyed.
  backendtest::FakeHttpServer server_;
  static std::string Base(backendtest::FakeHttpServer& server) {
    std::string url = server.baseUrl();
    url.pop_back();  // the time service's address has no trailing "/"
    return url;
  }
};

// The time attribute counts microseconds: 1700000123456789 divided by 1000000 gives 1700000123,
// with the fraction dropped rather than rounded. The expected results ignore the delay attribute.
const char* kTimePage = R"(<timestamp time="1700000123456789" delay="1495"/>)";

TEST_F(ClockReadersTest, TheBlockingReadTakesTheTimeAttributeAndGivesZeroOnAnyFailure) {
  auto& server = server_;
  server.contentType = "text/html";
  server.reply = kTimePage;
  DateTimeUtility::timeServiceAddress = Base(server);
  EXPECT_EQ(1700000123, DateTimeUtility::GetNistTimeSeconds());
  EXPECT_EQ("/actualtime.cgi", server.last().path);
  EXPECT_EQ("siqm9b", server.last().query.find("lzbc")->second);

  // The body is still the good page here, so the zero can only come from the status.
  server.status = 503;
  EXPECT_EQ(0, DateTimeUtility::GetNistTimeSeconds());
  server.status = 200;
  // In turn: no time attribute, a value that is not a number, and an attribute whose name merely
  // ends in "time". The last must not be taken for a match and read as 5.
  for (const char* page : {"<timestamp/>", R"(<timestamp time="soon"/>)", R"(<t lifetime="5"/>)"}) {
    server.reply = page;
    EXPECT_EQ(0, DateTimeUtility::GetNistTimeSeconds()) << page;
  }
  DateTimeUtility::timeServiceAddress.clear();
  // Remembered so that the check below can tell a read that sent nothing from one that sent a
  // request and failed.
  const int before = server.count();
  EXPECT_EQ(0, DateTimeUtility::GetNistTimeSeconds());
  EXPECT_EQ(before, server.count());  // no address set: nothing is sent
}

TEST_F(ClockReadersTest, TheBlockingReadStopsAtItsTimeLimit) {
  auto& server = server_;
  server.handler = [](const httplib::Request&, httplib::Response& res) {
    // Longer than the one-second limit set below, yet followed by a valid page. A reader that
    // ignored the limit would return 1700000123 instead of zero.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    res.set_content(kTimePage, "text/html");
  };
  DateTimeUtility::timeServiceAddress = Base(server);
  DateTimeUtility::blockingReadLimitSeconds = 1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(0, DateTimeUtility::GetNistTimeSeconds());
  // The bound lies between the 1000 ms limit and the 1600 ms reply, which leaves half a second of
  // slack on a slow machine while still proving that the read did not wait for the page.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}

TEST_F(ClockReadersTest, TheTimePageRoutineHandsOverTheSecondsOrZeroOnATransferError) {
  auto& server = server_;
  server.contentType = "text/html";
  server.reply = kTimePage;
  DateTimeUtility::timeServiceAddress = Base(server);
  eng::LogCapture log;
  std::optional<std::pair<int, bool>> got;
  // The action writes to got by reference, so got has to stay in scope until Await has returned.
  DateTimeUtility::GetCurrentTime([&](int t, bool ok) { got = {t, ok}; }, MakeHost());
  ASSERT_TRUE(Await(got));
  EXPECT_EQ(std::make_pair(1700000123, true), *got);
  EXPECT_EQ("/actualtime.cgi", server.last().path);
  // The logged line has three fields split by tabs: the digits twice, then the whole seconds that
  // the action received.
  EXPECT_TRUE(log.Contains("1700000123456789\t1700000123456789\t1700000123"));

  server.status = 404;
  // Without this reset Await would return at once with the first answer and the 404 would go
  // untested.
  got.reset();
  DateTimeUtility::GetCurrentTime([&](int t, bool ok) { got = {t, ok}; }, MakeHost());
  ASSERT_TRUE(Await(got));
  EXPECT_EQ(std::make_pair(0, false), *got);
}

TEST_F(ClockReadersTest, TheBackendClockGivesTheEnvelopeTimestamp) {
  auto& server = server_;
  // The timestamp is already in whole seconds and is passed on unchanged. The reply also carries
  // blanks around the object and a null Persian date, neither of which may spoil the reading.
  server.reply =
      R"( {"status":200,"data":{"CurrentDate":{"UnixTimestamp":1700000456,"Grigorian":"11/14/2023","Persian":null}},"message":"ok"} )";
  // This address keeps its trailing "/", unlike the time service's, and the path seen by the
  // server still has a single slash.
  DateTimeUtility::siblingCoreServerAddress = server.baseUrl();
  std::optional<std::pair<int, bool>> got;
  DateTimeUtility::GetCurrentTimeByLocalServer([&](int t, bool ok) { got = {t, ok}; }, MakeHost());
  ASSERT_TRUE(Await(got));
  EXPECT_EQ(std::make_pair(1700000456, true), *got);
  EXPECT_EQ("/api/infrastructure/currentdate", server.last().path);
}

TEST_F(ClockReadersTest, ABackendClockReplyThatIsNoEnvelopeEndsTheRoutineWithoutAnAnswer) {
  auto& server = server_;
  server.reply = "<html>maintenance</html>";
  server.status = 503;  // the status itself is not looked at
  DateTimeUtility::siblingCoreServerAddress = server.baseUrl();
  eng::LogCapture log;
  std::optional<std::pair<int, bool>> got;
  DateTimeUtility::GetCurrentTimeByLocalServer([&](int t, bool ok) { got = {t, ok}; }, MakeHost());
  // Await is no use here because the action is not expected to run. The loop waits for the log
  // line instead, for two seconds at most.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!log.Contains("not an envelope") && std::chrono::steady_clock::now() < end) {
    engine().Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(log.Contains("the clock reply is not an envelope")) << log.Joined();
  EXPECT_FALSE(got);
}

TEST_F(ClockReadersTest, ANetworkErrorOrNoAddressGivesZeroAndFalse) {
  // A loopback port that was free a moment ago and has nobody listening.
  int closedPort = 0;
  {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind lets the system pick a free one; getsockname then reads
    // back which one it was. After the close a connection to it is refused quickly instead of
    // timing out.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    closedPort = ntohs(addr.sin_port);
    ::close(fd);
  }
  const std::string closed = "http://127.0.0.1:" + std::to_string(closedPort);
  // Runs four cases: both routine readers, each with a refused connection and with no address.
  // Both must call the action with zero and false.
  for (bool backend : {true, false}) {
    for (const std::string& address : {closed, std::string()}) {
      // The slash is added only to a real address; an empty one with "/" appended would no longer
      // count as unset.
      DateTimeUtility::siblingCoreServerAddress = address.empty() ? "" : address + "/";
      DateTimeUtility::timeServiceAddress = address;
      std::optional<std::pair<int, bool>> got;
      auto action = [&](int t, bool ok) { got = {t, ok}; };
      if (backend)
        DateTimeUtility::GetCurrentTimeByLocalServer(action, MakeHost());
      else
        DateTimeUtility::GetCurrentTime(action, MakeHost());
      ASSERT_TRUE(Await(got)) << backend << " " << address;
      EXPECT_EQ(std::make_pair(0, false), *got) << backend << " " << address;
    }
  }
}

TEST_F(ClockReadersTest, ARoutineWhoseHostIsDestroyedNeverCallsItsAction) {
  auto& server = server_;
  server.handler = [](const httplib::Request&, httplib::Response& res) {
    // Holds the reply back long enough for the host to be destroyed while the request is still
    // open.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    res.set_content(kTimePage, "text/html");
  };
  DateTimeUtility::timeServiceAddress = Base(server);
  Host& host = MakeHost();
  bool called = false;
  DateTimeUtility::GetCurrentTime([&](int, bool) { called = true; }, host);
  engine().Destroy(host.gameObject());
  // Thirty steps with 10 ms pauses last at least 300 ms, so the reply sent after 200 ms arrives
  // while frames are still running and would reach the action if the routine were alive.
  for (int i = 0; i < 30; ++i) {
    engine().Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(called);
}

}  // namespace
