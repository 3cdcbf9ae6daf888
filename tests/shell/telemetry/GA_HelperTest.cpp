// The failure report: its exact line, and no secret value in it whoever calls it.
#include "shell/telemetry/GA_Helper.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace {

// Needs the engine for its log and its game objects, but no server.
class GA_HelperTest : public testsupport::EngineTest {};

TEST_F(GA_HelperTest, TheReportLineHasTheSeparatorsAsTheyStand) {
  eng::LogCapture log;
  // The address is passed a second time as the body, and so it stands twice in the line. The token
  // "tok" is passed too but has no place in the expected text.
  GA_Helper::SendHttpRequestFailed("http://127.0.0.1:1/api/x", "http://127.0.0.1:1/api/x", "GET",
                                   "tok", 25012, "u-1");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].type, eng::LogType::Log);
  // Compared as a whole, so the missing colons after "body" and "uniqueIdentify" and the uneven
  // spaces are part of the format.
  EXPECT_EQ(log.lines()[0].text,
            "<color=#FF5733>Http Request Failed: http://127.0.0.1:1/api/x | Delay:25012| method:GET"
            "| bodyhttp://127.0.0.1:1/api/x| uniqueIdentifyu-1</color>");
}

TEST_F(GA_HelperTest, SecretValuesAreMaskedEvenWhenTheCallerPassesThemUnmasked) {
  struct Case {
    const char* url;
    const char* body;
    const char* secret;
  };
  // The secret sits in a different shape each time: in an object within an array, in a nested
  // object, in a query of both address and body, and in text that does not parse as JSON and has
  // to be masked as plain text.
  const Case cases[] = {
      {"http://h/api/login", R"([{"UserName":"ann","Password":"hunter2"}])", "hunter2"},
      {"http://h/api/x", R"({"outer":{"FcmId":"tok-9"}})", "tok-9"},
      {"http://h/api/x?SecretKey=k-77&page=1", "http://h/api/x?SecretKey=k-77&page=1", "k-77"},
      {"http://h/api/x", R"(not json "password":"pw-5")", "pw-5"},
  };
  for (const auto& c : cases) {
    // A capture of its own for each case keeps the line of one from answering for another.
    eng::LogCapture log;
    GA_Helper::SendHttpRequestFailed(c.url, c.body, "POST", "the-token", 1, "u");
    const std::string line = log.Joined();
    EXPECT_EQ(line.find(c.secret), std::string::npos) << line;
    EXPECT_EQ(line.find("the-token"), std::string::npos) << line;
    // The mask must be there in place of the value, so leaving the text out altogether would not
    // pass.
    EXPECT_NE(line.find("***"), std::string::npos) << line;
  }
}

TEST_F(GA_HelperTest, TheComponentIsTheInstanceWhileItLives) {
  auto* go = eng::GameObject::Create("Services");
  auto* helper = go->AddComponent<GA_Helper>();
  EXPECT_EQ(GA_Helper::Instance, helper);
  // Destroyed at once and not at the end of a frame, because the instance is checked with no step
  // in between.
  eng::Engine::current().DestroyImmediate(go);
  EXPECT_EQ(GA_Helper::Instance, nullptr);
}

TEST_F(GA_HelperTest, TheRecordAndQueryHelpersJoinAsDescribed) {
  // Cut at the first question mark, so "?b=1?c" goes as a whole and both addresses give the same
  // record.
  EXPECT_EQ(GA_Helper::CleanGetReq("http://h/a?b=1?c", "GET"), "GET|http://h/a");
  EXPECT_EQ(GA_Helper::CleanGetReq("http://h/a", "GET"), "GET|http://h/a");
  GA_Helper::LogClass record("{}", "POST", 12, "u-2");
  EXPECT_EQ(record.Version, "sdk_1.0");
  // The device values differ from machine to machine, so they are taken from the record itself.
  // The delay of 12 becomes "12ms", and the body "{}" comes last with no name before it.
  EXPECT_EQ(GA_Helper::LogInfo(record),
            "ResponseTime|12ms<$>DeviceId|" + record.DeviceId + "<$>DeviceName|" + record.DeviceName +
                "<$>OS|" + record.OS + "<$>Type|POST<$>Version|sdk_1.0<$>UniqueIdentify|u-2<$>{}");
  GA_Helper::TestPostBodyClass sample;
  EXPECT_EQ(sample.ValueReplacement, 1000);
  EXPECT_EQ(sample.ChangeLog, "init coin");
}

}  // namespace
