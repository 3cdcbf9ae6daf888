// The transport against the real local backend: the failure shapes, the time limit, bundle
// order with a child bundle, and what reaches the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/transport/RequestBuilder.h"
#include "backend/records/ServerDateTime.h"
#include "backend/BackendTestSupport.h"

namespace {

using namespace KelvraSDK;
using backendtest::Reply;

// Sends requests to a local backend and checks what the callbacks receive, when a slow request is
// given up, in what order bundles report, and that secrets stay out of the log. Replies arrive
// later than the send, so a test sends first, waits in WaitFor until its callbacks have run, and
// only then compares. Log captures are opened before sending so that they see the whole exchange.
class TransportTest : public backendtest::KitTest {
 public:
  // Builds the date request that most tests here use. With autoFire left false it is only built,
  // so it can be put into a bundle; true sends it at once.
  std::shared_ptr<RequestClass<ServerDateTime>> Clock(KelvraGenericCallback<ServerDateTime> callback,
                                                      bool autoFire = false, bool forceRetry = true) {
    return RequestBuilder(helper().TorvikULR + "api/infrastructure/currentdate")
        .Method(Verb::GET)
        .Build<ServerDateTime>(autoFire, forceRetry, false, std::move(callback));
  }
};

TEST_F(TransportTest, FailureShapes) {
  struct Case {
    const char* what;
    std::function<void(Reply<ServerDateTime>&)> send;
    bool status;
    std::string message;
    int code;
    int reports;  // failure report lines
  };
  const std::string base = server().baseUrl();
  // A 404, unreadable data and an absent server look the same to the caller, "http error" with -1,
  // but unreadable data logs no report. An envelope error keeps the server's own message and its
  // code 501.
  const Case cases[] = {
      {"answered", [&](auto& r) { Clock(r.Callback(), true); }, true, "Success", 200, 0},
      {"HTTP 404",
       [&](auto& r) { RequestBuilder(base + "no/such/file").Method(Verb::GET).Build<ServerDateTime>(true, true, false, r.Callback()); },
       false, "http error", -1, 1},
      {"envelope status",
       [&](auto& r) {
         // The pair x gives the POST a body, since Build throws for a POST without one.
         RequestBuilder(KelvraServer::Core).AddUrlPart("user").AddUrlPart("nosuchop").AddParam("x", 1).Build<ServerDateTime>(
             true, true, false, r.Callback());
       },
       false, "Operation not offered: POST user/nosuchop", 501, 0},
      {"unreadable data",
       [&](auto& r) { RequestBuilder(base + "InGameData.zip").Method(Verb::GET).Build<ServerDateTime>(true, true, false, r.Callback()); },
       false, "http error", -1, 0},
      {"no server",
       [&](auto& r) { RequestBuilder(std::string("http://127.0.0.1:1/")).Method(Verb::GET).Build<ServerDateTime>(true, true, false, r.Callback()); },
       false, "http error", -1, 1},
  };
  for (const auto& c : cases) {
    eng::LogCapture log;
    // Made anew for each case, so an earlier answer cannot satisfy the wait.
    Reply<ServerDateTime> reply;
    c.send(reply);
    ASSERT_TRUE(WaitFor([&] { return reply.called; })) << c.what;
    EXPECT_EQ(reply.status, c.status) << c.what;
    EXPECT_EQ(reply.message, c.message) << c.what;
    EXPECT_EQ(reply.code, c.code) << c.what;
    EXPECT_EQ(reply.response.has_value(), c.status) << c.what;
    EXPECT_EQ(log.Count("Http Request Failed: "), c.reports) << c.what;
    if (c.status) {
      // Only the answered case has a response to look into.
      EXPECT_GT(reply.response->CurrentDate->UnixTimestamp, 1'500'000'000);
    }
  }
}

TEST_F(TransportTest, TimeLimitAtTheTwentySixthSecond) {
  // The stopwatch jumps straight from the send to the tested reading.
  std::int64_t reading = 0;
  struct Case {
    std::int64_t elapsed;
    bool neverAnswer;
    bool forceRetry;
    std::string message;
    bool timeoutLine;
    int reports;
  };
  // With a limit of 25, a reading of 25999 ms is still delivered and 26000 ms is given up, so the
  // cut comes when the 26th second is complete and not just after 25000 ms. On a cut, forceRetry
  // decides the outcome: with it the caller gets "Error" and nothing is reported, without it "http
  // error", a Timeout line and one report.
  for (const Case& c : {Case{26000, true, true, "Error", false, 0}, Case{26000, true, false, "http error", true, 1},
                        Case{25999, false, true, "Success", false, 1}}) {
    reading = c.elapsed;
    // The first call returns 0 as the moment of sending and later calls return the tested reading,
    // so the difference is exactly c.elapsed. A new function for each case starts the count again.
    ServerAccess::stopwatch = [&, calls = 0]() mutable { return calls++ == 0 ? 0 : reading; };
    // With a silent server, only the time limit can end the first two cases.
    server().SetNeverAnswer(c.neverAnswer);
    eng::LogCapture log;
    Reply<ServerDateTime> reply;
    Clock(reply.Callback(), true, c.forceRetry);
    ASSERT_TRUE(WaitFor([&] { return reply.called; })) << c.elapsed;
    EXPECT_EQ(reply.message, c.message) << c.elapsed;
    EXPECT_EQ(reply.code, c.message == "Success" ? 200 : -1);
    EXPECT_EQ(log.Contains("Timeout"), c.timeoutLine) << c.elapsed;
    EXPECT_EQ(log.Count("Http Request Failed: "), c.reports) << c.elapsed;  // the last one: slow, still delivered
    EXPECT_TRUE(log.Contains("request.reqElapsedMilliseconds >> " + std::to_string(c.elapsed) +
                             " <<< request.timeOut >>> 25"));
  }
  server().SetNeverAnswer(false);
}

TEST_F(TransportTest, AnswersInBundleOrderAndChildBeforeParent) {
  std::vector<std::string> order;
  // The name is copied because the callback runs after record has returned; order is held by
  // reference and must live until the bundles are done.
  auto record = [&](std::string name) {
    return [&order, name](bool status, const std::optional<ServerDateTime>&, const std::string&, int) {
      order.push_back(name + (status ? "" : " failed"));
    };
  };
  auto bundle = std::make_shared<RequestBundleClass>();
  for (int i = 0; i < 3; ++i) bundle->Put(Clock(record("r" + std::to_string(i))));
  bundle->Put(nullptr);  // ignored
  // The test keeps its own pointers to the children so that it can look at their requests while
  // the parent is running.
  std::vector<std::shared_ptr<IRequest>> children = {Clock(record("c0")), Clock(record("c1"))};
  for (auto& child : children) bundle->PutIntoChild(child);
  bool childSentEarly = false;
  bundle->Callback = [&](bool ok, RequestBundleClass&) { order.push_back(ok ? "parent" : "parent failed"); };
  bundle->ChildRBC()->Callback = [&](bool ok, RequestBundleClass&) { order.push_back(ok ? "child" : "child failed"); };
  // The old handler is copied into inner before the assignment replaces it, so r2 is still
  // recorded. On the last parent answer the wrapper notes whether the first child has already been
  // sent.
  bundle->Get<ServerDateTime>(2)->reqCallback.Success = [&, inner = bundle->Get<ServerDateTime>(2)->reqCallback.Success](
                                                            std::optional<ServerDateTime>& data, const std::string& m, int s) {
    childSentEarly = children[0]->request->isSent();
    inner(data, m, s);
  };
  // Neither the null nor the two children count here.
  EXPECT_EQ(bundle->ReqCount, 3);
  EXPECT_FALSE(bundle->Get<std::string>(0));  // another reply type

  auto other = std::make_shared<RequestBundleClass>(Clock(record("other")));
  // Taken before sending, so the final comparison shows that finished bundles are removed again.
  const std::size_t registeredBefore = ServerAccess::BundleRequests.size();
  ServerAccess::SendBatchRequest(bundle);
  ServerAccess::SendBatchRequest(other);
  EXPECT_EQ(other->Id, bundle->Id + 1);  // consecutive ids for bundles sent together

  // Eight entries are three parent requests, two children, two bundle callbacks and the one
  // request in other.
  ASSERT_TRUE(WaitFor([&] { return order.size() == 8; }));
  std::vector<std::string> mine;
  // The other bundle runs alongside, so its place in the list is not fixed and it is left out of
  // the comparison.
  for (const auto& entry : order)
    if (entry != "other") mine.push_back(entry);
  EXPECT_EQ(mine, (std::vector<std::string>{"r0", "r1", "r2", "c0", "c1", "child", "parent"}));
  EXPECT_FALSE(childSentEarly);
  // The child was filled before other was created, yet has the higher Id, so it is numbered later
  // than the bundles sent here.
  EXPECT_GT(bundle->ChildRBC()->Id, other->Id);
  EXPECT_EQ(ServerAccess::BundleRequests.size(), registeredBefore);
}

TEST_F(TransportTest, SecretsNeverReachTheLog) {
  // Opened before the sign-in, so the reply that carries the token is captured too.
  eng::LogCapture log;
  Reply<UserModel> login;
  kit().AnonymousLogin("", login.Callback(), "", true, true, false);
  ASSERT_TRUE(WaitFor([&] { return login.called; }));
  ASSERT_TRUE(login.status);
  const std::string token = kit().GetAuthToken();
  // An empty token would be found at the start of any text and make the search below meaningless.
  ASSERT_FALSE(token.empty());

  // Failure reports of a POST body and of a GET query, at any depth.
  Reply<std::string> post, get;
  RequestBuilder(server().baseUrl() + "missing/")
      .AddParam("Email", "a@b.c")
      .AddParam("Password", "pw-secret-1")
      .AddParam("nested", eng::Json{{"OAuthToken", "oauth-secret-2"}})
      .Build<std::string>(true, true, false, post.Callback());
  RequestBuilder(KelvraServer::Core)
      .Method(Verb::GET)
      .AddUrlPart("nosuch")
      .AddParam("code", "code-secret-3")
      .Build<std::string>(true, true, false, get.Callback());
  // Both failures must have arrived before the log is read.
  ASSERT_TRUE(WaitFor([&] { return post.called && get.called; }));

  const std::string all = log.Joined();
  // GameKey is searched for together with its name, as the bare digits could turn up elsewhere in
  // the log.
  for (const std::string& secret : {token, std::string("pw-secret-1"), std::string("oauth-secret-2"),
                                    std::string("code-secret-3"), std::string("\"GameKey\":4711"),
                                    eng::SystemInfo::deviceUniqueIdentifier})
    EXPECT_EQ(all.find(secret), std::string::npos) << secret;
  // These lines must exist in masked form, so a log that left them out would not pass.
  EXPECT_TRUE(log.Contains(R"("GameKey":"***")"));
  EXPECT_TRUE(log.Contains(R"("SecretKey":"***")"));  // in the sign-in reply
  EXPECT_TRUE(log.Contains(R"("Password":"***")"));
  EXPECT_TRUE(log.Contains("code=***"));
  EXPECT_EQ(log.Count("Http Request Failed: "), 1);  // the 404; an envelope error is no report
}

}  // namespace
