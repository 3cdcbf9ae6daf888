// Hostile replies and bodies: nesting past the depth bound is a clear error on both sides of
// the exchange, and nothing crashes on the way.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "backend/KitOperationsSupport.h"
#include "backend/transport/RequestBuilder.h"
#include "platform/data/Json.h"
#include "platform/engine/Debug.h"

namespace {

using namespace KelvraSDK;
using backendtest::Reply;

// 100,000 nested arrays: 200 KB.
const std::string kDeep = std::string(100000, '[') + std::string(100000, ']');

class HostileInputTest : public backendtest::KitTest {
 public:
  // A member, so it outlives the kit's kept-alive connection to it.
  backendtest::FakeHttpServer fake;
};

TEST_F(HostileInputTest, ServerAnswersADeeplyNestedBodyWith400AndStaysUp) {
  httplib::Client client("127.0.0.1", server().port());
  for (const char* path : {"/api/standalone/user/guestlogin/", "/api/standalone/storage/set/"}) {
    auto reply = client.Post(path, kDeep, "application/json");
    ASSERT_TRUE(reply) << path;
    auto envelope = eng::ParseJson(reply->body);
    ASSERT_TRUE(envelope) << reply->body;
    EXPECT_EQ((*envelope)["status"], 400) << path;
    EXPECT_EQ((*envelope)["message"], "Request body is nested deeper than 64 levels");
  }
  // A cloud record nested that deep inside a well-formed body is refused too.
  Reply<UserModel> login;
  kit().AnonymousLogin("", login.Callback(), "", true, true, false);
  ASSERT_TRUE(WaitFor([&] { return login.called; }));
  ASSERT_TRUE(login.status) << login.message;  // still serving
  const eng::Json body{{"Data", kDeep}};
  auto record = client.Post("/api/standalone/storage/set/", {{"SecretKey", kit().GetAuthToken()}},
                            eng::DumpJson(body), "application/json");
  ASSERT_TRUE(record);
  EXPECT_EQ((*eng::ParseJson(record->body))["status"], 400) << record->body;
}

TEST_F(HostileInputTest, KitGivesADeeplyNestedReplyAClearError) {
  // As a bare reply and inside the envelope.
  for (const auto& [reply, isVirtual] :
       {std::pair{kDeep, true}, std::pair{R"({"status":200,"message":"","data":)" + kDeep + R"(,"totalpage":0})", false}}) {
    fake.reply = reply;
    eng::LogCapture log;
    Reply<eng::Json> got;
    RequestBuilder(fake.baseUrl() + "deep").Method(Verb::GET).Build<eng::Json>(true, false, isVirtual, got.Callback());
    ASSERT_TRUE(WaitFor([&] { return got.called; }));
    EXPECT_FALSE(got.status);
    EXPECT_TRUE(log.Contains("the reply is nested deeper than 64 levels")) << log.Joined().substr(0, 2000);
  }
}

}  // namespace

namespace {

TEST_F(HostileInputTest, KitRefusesAReplyPastItsSizeLimit) {
  fake.reply = "\"" + std::string(KelvraSDK::IRequest::kMaxReplyBytes, 'a') + "\"";
  eng::LogCapture log;
  Reply<std::string> got;
  RequestBuilder(fake.baseUrl() + "big").Method(Verb::GET).Build<std::string>(true, false, true, got.Callback());
  ASSERT_TRUE(WaitFor([&] { return got.called; }));
  EXPECT_FALSE(got.status);
  EXPECT_TRUE(log.Contains("Reply is larger than 4194304 bytes"));
}

}  // namespace
