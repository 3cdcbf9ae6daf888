// Install attribution through the real start scene against the in-process backend: once per
// referrer text, stored only when the referral service took it, and nothing at all outside the
// store flavour.
#include "shell/attribution/InstallReferrer.h"

#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/services/AdvertisingIdClient.h"
#include "platform/services/InstallReferrerClient.h"
#include "shell/start/CheckVersion.h"
#include "scenes/StartScene.h"
#include "shell/support/StartSceneFixture.h"

using namespace eng;

namespace {

// Sets up the start scene with a known version and reads the posts back from the server's
// database. Version, build kind, service address and time limit are statics that outlive a test,
// so TearDown puts them back for the next one.
class Attribution : public testsupport::StartSceneTest {
 public:
  void SetUp() override {
    StartSceneTest::SetUp();
    savedVersion_ = Application::version;
    Application::version = "2.7";
    // An empty scene under number 3 gives the start scene somewhere to go.
    engine().RegisterScene(3, "Intro", [] {});
  }
  void TearDown() override {
    Application::version = savedVersion_;
    Application::isDebugBuild = false;
    InstallReferrer::ServiceAddress.clear();
    InstallReferrer::PostSeconds = 30;
    StartSceneTest::TearDown();
  }
  // Acts as the player's next launch: scenes have to be registered again, while the stored
  // preferences and the server's records carry over.
  void Restart() {
    RestartProgram();
    engine().RegisterScene(3, "Intro", [] {});
  }
  // The start scene in the store flavour, set as a test may after the version check is made.
  void StartStore(const std::string& referrer, int code = InstallReferrerClient::OK) {
    auto& client = engine().System<InstallReferrerClient>();
    client.SetReferrer(referrer);
    client.SetResponseCode(code);
    LoadStart();
    // Being inside a helper, a failed ASSERT leaves only this function and not the calling test.
    ASSERT_TRUE(CheckVersion::Instance());
    // Set between the load and the first frame. The component acts on the flavour in its first
    // frames, and without the flag it would remove itself and post nothing.
    CheckVersion::Instance()->googlePlay = true;
  }
  bool Gone() { return GameObject::Find("InstallReferrer") == nullptr; }
  // Steps until the component removed its object (the attribution is over).
  bool Finishes(double seconds = 10) { return WaitFor([&] { return Gone(); }, seconds); }
  // A failed read gives an empty list, the same as no posts.
  std::vector<srv::ReferralRecord> Posts() { return server_->database().ReadReferrals().value_or(std::vector<srv::ReferralRecord>{}); }
  std::string savedVersion_;
};

TEST_F(Attribution, TheDefaultFlavourPostsNothingStoresNothingAndTheComponentGoesAfterItsFirstFrame) {
  engine().System<InstallReferrerClient>().SetReferrer("utm_source=a");
  LoadStart();
  // The object must exist right after the load; otherwise its absence later would prove nothing.
  ASSERT_FALSE(Gone());
  Frames(2);
  EXPECT_TRUE(Gone());
  Frames(60);
  // The default flavour must not even connect to the store's referrer service.
  EXPECT_EQ(engine().System<InstallReferrerClient>().connections(), 0);
  EXPECT_TRUE(Posts().empty());
  EXPECT_FALSE(PlayerPrefs::HasKey(InstallReferrer::kPreference));
}

TEST_F(Attribution, TheStoreFlavourPostsTheRecordOnceInFieldOrderAndTheNextStartPostsNothing) {
  StartStore("utm_source=a&utm_medium=b");
  ASSERT_TRUE(Finishes());
  const auto posts = Posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].appKey, scenes::kReferralAppKey);
  // Compared as raw text, so the order of the fields and the unquoted number count too. The
  // version code for "2.7" is the whole part 2 times 100.
  EXPECT_EQ(posts[0].body,
            std::string(R"({"google_ad_id":")") + AdvertisingIdClient::kDefaultId +
                R"(","referral":"utm_source=a&utm_medium=b","source_channel":"TR_O_9810_01",)"
                R"("version_name":"2.7","version_code":200})");
  EXPECT_EQ(PlayerPrefs::GetString(InstallReferrer::kPreference), "utm_source=a&utm_medium=b");
  // The version check heard of it before the post.
  EXPECT_EQ(CheckVersion::Instance()->referralKey, "TR_O_9810_01_utm_source=a&utm_medium=b");
  EXPECT_EQ(AndroidRuntime::attached(), 0);

  Restart();
  StartStore("utm_source=a&utm_medium=b");
  ASSERT_TRUE(Finishes());
  // Leaves time for a late post to show up before the count is taken.
  Frames(30);
  EXPECT_EQ(Posts().size(), 1u);
  // The referrer is already stored, so the second start has to stop before it even reads the
  // advertising id.
  EXPECT_EQ(engine().System<AdvertisingIdClient>().reads(), 0);
}

TEST_F(Attribution, AStoreServiceThatIsNotThereLeavesNothingPostedAndNothingStored) {
  StartStore("utm_source=a", InstallReferrerClient::FEATURE_NOT_SUPPORTED);
  // Steps a fixed number of frames instead of waiting for the object to go, as this case makes no
  // claim about when it goes.
  Frames(120);
  EXPECT_TRUE(Posts().empty());
  EXPECT_FALSE(PlayerPrefs::HasKey(InstallReferrer::kPreference));
  EXPECT_FALSE(CheckVersion::Instance()->referralKey.has_value());
}

TEST_F(Attribution, AFailedOrUnansweredPostStoresNothingAndTheNextStartPostsAgain) {
  // First the service refuses the connection, then it takes it and never answers.
  const std::string address = server_->baseUrl();
  // A local port on which nothing is expected to listen, so the connection is refused straight
  // away.
  InstallReferrer::ServiceAddress = "http://127.0.0.1:1/";
  StartStore("utm_source=a");
  ASSERT_TRUE(Finishes());
  EXPECT_FALSE(PlayerPrefs::HasKey(InstallReferrer::kPreference));
  EXPECT_TRUE(CheckVersion::Instance()->referralKey.has_value());  // told before the post failed

  Restart();
  InstallReferrer::ServiceAddress = address;
  // The default of 30 s would outlast the 10 s that Finishes waits.
  InstallReferrer::PostSeconds = 1;
  server_->SetNeverAnswer(true);
  StartStore("utm_source=a");
  ASSERT_TRUE(Finishes());  // the post's time limit ends it
  EXPECT_FALSE(PlayerPrefs::HasKey(InstallReferrer::kPreference));
  server_->SetNeverAnswer(false);

  Restart();
  StartStore("utm_source=a");
  ASSERT_TRUE(Finishes());
  EXPECT_EQ(PlayerPrefs::GetString(InstallReferrer::kPreference), "utm_source=a");
  // The count is left open because the unanswered post may have reached the records as well.
  EXPECT_FALSE(Posts().empty());
}

TEST_F(Attribution, TheAdvertisingIdIsEmptyWhenUnreadableOrWhenTheUserLimitsAdTracking) {
  // Each pass sets just one of the two conditions: first the id cannot be read, then it can be
  // read but tracking is limited.
  for (bool fails : {true, false}) {
    Restart();
    auto& id = engine().System<AdvertisingIdClient>();
    id.SetFails(fails);
    id.SetLimitAdTracking(!fails);
    // The texts differ because a referrer that is already stored would not be posted again.
    StartStore(fails ? "first" : "second");
    ASSERT_TRUE(Finishes()) << fails;
    const auto posts = Posts();
    ASSERT_FALSE(posts.empty());
    // Records from the earlier pass remain in the database, so the newest one is taken.
    auto body = ParseJson(posts.back().body);
    ASSERT_TRUE(body) << posts.back().body;
    EXPECT_EQ((*body)["google_ad_id"], "") << fails;
    EXPECT_EQ(AndroidRuntime::attached(), 0);
  }
}

TEST_F(Attribution, AReferrerWithQuotesNewlinesAndNonAsciiArrivesExactly) {
  const std::string referrer = "utm_source=\"a\"\nutm_content=بزرگراه&x=\\";
  StartStore(referrer);
  ASSERT_TRUE(Finishes());
  const auto posts = Posts();
  ASSERT_EQ(posts.size(), 1u);
  // Parsed instead of compared as text: what counts is the value after unescaping, however the
  // quotes, newline and backslash were written.
  auto body = ParseJson(posts[0].body);
  ASSERT_TRUE(body) << posts[0].body;
  EXPECT_EQ((*body)["referral"], referrer);
}

TEST_F(Attribution, ADevelopmentBuildPostsToTheTestPathAndAReleaseWithThePlaceholderKeyPostsNothing) {
  Application::isDebugBuild = true;
  StartStore("dev");
  ASSERT_TRUE(Finishes());
  ASSERT_EQ(Posts().size(), 1u);
  EXPECT_EQ(Posts()[0].appKey, "test");

  Application::isDebugBuild = false;
  Restart();
  LogCapture log;
  engine().System<InstallReferrerClient>().SetReferrer("release");
  LoadStart();
  CheckVersion::Instance()->googlePlay = true;
  // Replaces the scene's key after the load and before the first frame, so the component never
  // runs with the real one.
  GameObject::Find("InstallReferrer")->GetComponent<InstallReferrer>()->AppKey = InstallReferrer::kPlaceholderAppKey;
  Frames(1);
  Debug::setLogEnabled(true);  // the bootstrap's switch, off in a release start
  ASSERT_TRUE(Finishes());
  // Still the one post from the debug start, and the preference still says "dev": the new referrer
  // was neither sent nor stored.
  EXPECT_EQ(Posts().size(), 1u);
  EXPECT_EQ(PlayerPrefs::GetString(InstallReferrer::kPreference), "dev");
  EXPECT_TRUE(log.Contains("no app key for the referral service"));
}

TEST(ReferrerRecord, TheVersionCodeIsTheWholeVersionTimesAHundredAndZeroForNoNumber) {
  // The fraction is dropped, not rounded, so "1.05" gives 100. A second point, an empty text, a
  // leading letter or an exponent makes it no number, and the result is 0.
  const std::pair<const char*, int> cases[] = {{"2.7", 200}, {"1.0", 100}, {"1.05", 100}, {"12", 1200},
                                               {"1.2.3", 0},  {"", 0},      {"v2", 0},    {"1e9", 0}};
  for (const auto& [name, code] : cases) EXPECT_EQ(Referrer::VersionCode(name), code) << name;
}

}  // namespace
