// Request building: addresses, queries, headers and bodies as the server sees them, and the
// masking of secret values in what is logged.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "backend/kit/KelvraKit.h"
#include "backend/transport/RequestBuilder.h"
#include "backend/transport/RequestHelper.h"
#include "backend/transport/SecretFields.h"
#include "backend/transport/ServerAccess.h"
#include "platform/engine/Application.h"
#include "support/EngineFixture.h"

namespace {

using namespace KelvraSDK;

// Builds requests and inspects their address, headers and body, then checks how secret values are
// masked in bodies and addresses. The fixture sets up the engine objects before each builder test.
// A test then chains calls on a RequestBuilder and ends with Build, where a first argument of
// false keeps the request from leaving. The masking tests need no fixture, because they work on
// plain values and texts.
const char* kCore = "http://127.0.0.1:9/";  // never contacted: nothing here is sent

class BuilderTest : public testsupport::EngineTest {
 public:
  // The base set-up runs first. The server address and the GameID are both in place before
  // EndBuild closes the build.
  void SetUp() override {
    EngineTest::SetUp();
    RequestHelper::CoreServerAddress = kCore;
    engine().BeginBuild();
    auto* services = eng::GameObject::Create("DontDestroyClasses");
    services->AddComponent<KelvraKit>()->GameID = 4711;
    services->AddComponent<RequestHelper>();
    services->AddComponent<ServerAccess>();
    engine().EndBuild();
  }
  static std::string Base() { return std::string(kCore) + "api/standalone/"; }
  // Returns the first header whose name matches exactly, or null if there is none. The pointer
  // leads into the request's own headers, so the request must outlive it.
  static const std::string* Header(const eng::HttpRequest& http, const std::string& name) {
    for (const auto& [key, value] : http.headers())
      if (key == name) return &value;
    return nullptr;
  }
};

TEST_F(BuilderTest, GetQueries) {
  // A page of -1 means that Page is not called for the row.
  struct Case {
    std::vector<std::pair<std::string, eng::Json>> pairs;
    int page = -1;
    std::string expected;
  };
  // Missing paging pairs are added after the given ones, with index 0 and size 10: pagesize=5
  // alone becomes pagesize=5&pageindex=0. Without any pairs there is no query and the path keeps
  // its closing slash. Booleans are written as True and False, and null as an empty value.
  const Case cases[] = {
      {{}, -1, "storage/get/"},
      {{{"eventId", 3}, {"parameters", "a,b"}}, -1, "storage/getparameters?eventId=3&parameters=a,b&pageindex=0&pagesize=10"},
      {{{"pageindex", 2}}, -1, "storage/getparameters?pageindex=2&pagesize=10"},
      {{{"pagesize", 5}}, -1, "storage/getparameters?pagesize=5&pageindex=0"},
      {{{"pageindex", 1}, {"pagesize", 5}}, -1, "storage/getparameters?pageindex=1&pagesize=5"},
      {{{"force", true}, {"YouRequested", false}, {"eventId", nullptr}}, 3,
       "storage/getparameters?force=True&YouRequested=False&eventId=&pageindex=3&pagesize=10"},
      {{{"SyncKey", "Ldr1|Ldr2"}}, -1, "storage/getparameters?SyncKey=Ldr1|Ldr2&pageindex=0&pagesize=10"},
      // Outside text cannot add pairs or end the query.
      {{{"search", "a&state=4 #x+%"}}, -1,
       "storage/getparameters?search=a%26state%3D4%20%23x%2B%25&pageindex=0&pagesize=10"},
  };
  for (const auto& c : cases) {
    RequestBuilder builder(KelvraServer::Core);
    builder.Method(Verb::GET).AddUrlPart("storage").AddUrlPart(c.pairs.empty() ? "get" : "getparameters");
    for (const auto& [key, value] : c.pairs) builder.AddParam(key, value);
    // The second call replaces both values of the first, so 25 and 25 become index 3 and size 10.
    if (c.page >= 0) builder.Page(25, 25).Page(c.page);
    auto request = builder.Build<std::string>(false, true, false, nullptr);
    EXPECT_EQ(request->url, Base() + c.expected);
    if (c.page >= 0) {
      EXPECT_EQ(request->PageSize, 10);  // Page(index) puts the size back to 10
    }
  }
}

TEST_F(BuilderTest, PathParts) {
  // The first part "infrastructure" goes directly under api/, without the standalone/ that Base()
  // adds.
  RequestBuilder clock(KelvraServer::Core);
  clock.AddUrlPart("infrastructure");
  EXPECT_EQ(clock.url(), std::string(kCore) + "api/infrastructure/");

  RequestBuilder source(KelvraServer::Core);
  // A part is one piece of text, not a path. The slash and question mark in "../coin?x" are
  // escaped, so it can neither climb a level nor start a query.
  source.AddUrlPart("source").AddUrlPart("getmyvalue").AddUrlPart("../coin?x");
  EXPECT_EQ(source.url(), Base() + "source/getmyvalue/..%2Fcoin%3Fx/");
  RequestBuilder dots(KelvraServer::Core);
  // A part of dots alone has no slash to escape, so the dots are escaped themselves; left plain,
  // ".." would mean the parent level.
  dots.AddUrlPart("..");
  EXPECT_EQ(dots.url(), Base() + "%2E%2E/");

  // A SignalR address is relative, with no host or api prefix, and carries no headers.
  RequestBuilder signalR(KelvraServer::SignalR);
  signalR.AddUrlPart("friend").AddUrlPart("request");
  EXPECT_EQ(signalR.url(), "friend/request/");
  EXPECT_TRUE(signalR.headers().empty());
}

TEST_F(BuilderTest, HeadersAndTheAccessToken) {
  // The id is already present before Build, and each builder draws its own.
  RequestBuilder first(KelvraServer::Core), second(KelvraServer::Core);
  const std::string* id1 = first.headers().Find("UniqueIdentify");
  const std::string* id2 = second.headers().Find("UniqueIdentify");
  ASSERT_TRUE(id1 && id2);
  EXPECT_NE(*id1, *id2);
  // This is the form of a random UUID: the third group opens with the version digit 4, the fourth
  // with 8, 9, a or b.
  EXPECT_TRUE(std::regex_match(*id1, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  std::vector<std::string> keys;
  for (const auto& [key, value] : first.headers()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Content-Type", "OS", "DeviceId", "DeviceName", "Version", "Pragma",
                                            "Cache-Control", "UniqueIdentify"}));  // no token stored: no key

  KelvraKit::Instance()->UpdateUserToken("token-abc");
  eng::SystemInfo::deviceName = "Phone (Model 7)";
  // The request built after this call carries the new device name with its brackets removed.
  RequestHelper::Instance()->Init();
  auto core = RequestBuilder(KelvraServer::Core).Method(Verb::GET).Build<std::string>(false, true, false, nullptr);
  ASSERT_TRUE(Header(*core->request, "SecretKey"));
  EXPECT_EQ(*Header(*core->request, "SecretKey"), "token-abc");
  EXPECT_EQ(*Header(*core->request, "DeviceName"), "Phone Model 7");
  EXPECT_TRUE(Header(*core->request, "DeviceId"));
  // The name is static and outlives this test, so it is put back.
  eng::SystemInfo::deviceName = "Linux";
  // An absolute address on another host never gets the token.
  for (const char* elsewhere : {"http://geo.example/json", "https://127.0.0.1:9/x", "http://127.0.0.1:10/x",
                                "http://127.0.0.1:9@evil.example/x"}) {
    // The four addresses differ from kCore in host, scheme, port and user part. In the last, the
    // text before the @ is user information and the host is evil.example, although the address
    // begins like kCore up to the port. Comparing only the opening text would therefore not be
    // enough.
    auto other = RequestBuilder(std::string(elsewhere)).Method(Verb::GET).Build<std::string>(false, true, true, nullptr);
    EXPECT_FALSE(Header(*other->request, "SecretKey")) << elsewhere;
    EXPECT_FALSE(Header(*other->request, "DeviceId")) << elsewhere;  // the guest sign-in trusts it alone
    EXPECT_TRUE(Header(*other->request, "UniqueIdentify"));
  }
}

TEST_F(BuilderTest, BodiesAndConfigurationFaults) {
  // Without a Method call the request is a POST, so the pairs form a JSON body in call order. The
  // empty Nickname is kept and 4711 stays a number.
  RequestBuilder builder(KelvraServer::Core);
  builder.AddUrlPart("user").AddUrlPart("guestlogin").AddParam("GuestDeviceId", "d").AddParam("Nickname", "").AddParam(
      "GameKey", 4711);
  auto request = builder.Build<UserModel>(false, true, false, nullptr);
  ASSERT_TRUE(request->request);
  EXPECT_FALSE(request->request->isSent());  // autoFire false: nothing leaves
  EXPECT_EQ(request->request->body(), R"({"GuestDeviceId":"d","Nickname":"","GameKey":4711})");
  EXPECT_EQ(request->request->timeout(), 25);

  // A repeated key is refused rather than overwriting the first value.
  EXPECT_THROW(builder.AddParam("Nickname", "again"), std::invalid_argument);
  // The third argument picks the set a pair belongs to. Only set 0 is in use here, so set 2 would
  // leave a gap.
  EXPECT_THROW(builder.AddParam("x", 1, 2), std::invalid_argument);  // skips set 1
  EXPECT_THROW(builder.AddHeader("Pragma", "x"), std::invalid_argument);
  EXPECT_THROW(RequestBuilder(KelvraServer::Core).Build<std::string>(false, true, false, nullptr),
               std::invalid_argument);  // a POST without a body

  RequestBuilder list(KelvraServer::Core);
  list.AddParam("a", 1, 0).AddParam("b", 2, 1);
  // The last argument turns the body into a list with one object for each set, in set order.
  EXPECT_EQ(list.Build<std::string>(false, true, false, nullptr, {}, true)->request->body(), R"([{"a":1},{"b":2}])");
}

TEST(SecretFields, MaskedAtAnyDepthInTextsAndQueries) {
  // The "data" member is a string that itself holds JSON. It is masked inside and escaped again,
  // while Email stays readable.
  EXPECT_EQ(SecretFields::MaskBody(
                R"({"Email":"a@b","password":"p1","list":[{"SecretKey":"t1"}],"data":"{\"Code\":\"c1\"}"})"),
            R"({"Email":"a@b","password":"***","list":[{"SecretKey":"***"}],"data":"{\"Code\":\"***\"}"})");
  // This text is not valid JSON, so the values are replaced in place: spacing survives, and the
  // number becomes a bare mask without quotes.
  EXPECT_EQ(SecretFields::MaskBody(R"(oops {"FcmId": "f1", "GameKey" : 4711, "x":1)"),
            R"(oops {"FcmId": "***", "GameKey" : ***, "x":1)");
  // %50 is an encoded P, so the name is compared decoded but written back as it came. OAuthToken
  // has no value to hide.
  EXPECT_EQ(SecretFields::MaskUrl("http://h/a?code=1&x=2&Old%50assword=3&OAuthToken"),
            "http://h/a?code=***&x=2&Old%50assword=***&OAuthToken");
  EXPECT_EQ(SecretFields::MaskUrl("http://h/a/"), "http://h/a/");
}

TEST(SecretFields, MaskingADeepValueStopsAtTheDepthBoundAndHidesWhatLiesBelow) {
  eng::Json deep = eng::Json::object({{"Password", "p"}});
  for (int i = 0; i < 100000; ++i) deep = eng::Json::array({std::move(deep)});
  const eng::Json masked = SecretFields::Mask(deep);
  const eng::Json* at = &masked;
  int levels = 0;
  // The walk is a loop because the value may be very deep. Below the bound a single mask stands
  // for everything, so the password is hidden without being reached.
  while (at->is_array()) {
    at = &(*at)[0];
    ++levels;
  }
  EXPECT_EQ(levels, eng::kJsonMaxDepth);
  EXPECT_EQ(*at, SecretFields::kMask);

  // Texts inside texts share the one bound.
  std::string text = R"({"Code":"s3cr3t"})";
  for (int i = 0; i < 10; ++i) {  // 10 texts of 7 levels each: past the bound in all
    eng::Json level = text;
    for (int j = 0; j < 7; ++j) level = eng::Json::array({std::move(level)});
    // Each dump becomes a string inside the next round's arrays, which makes 70 levels in all.
    text = eng::DumpJson(level);
  }
  const std::string maskedText = SecretFields::MaskBody(text);
  EXPECT_EQ(maskedText.find("s3cr3t"), std::string::npos);
  // The mask must appear, so an empty result would not pass.
  EXPECT_NE(maskedText.find(SecretFields::kMask), std::string::npos);

  // The text nests far too deeply but holds no secret member, so it must come back unchanged.
  const std::string hostile = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_EQ(SecretFields::MaskBody(hostile), hostile);
}

}  // namespace
