// The referral route of the local backend: every POST to "/0/KEY/referral" (the test path is
// the key "test") is kept as sent, on each storage; anything else there is refused.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "servers/backend/BackendServer.h"
#include "tests/servers/StorageFixture.h"

namespace {

class BackendReferral : public storage_test::OnEachStorage {
 public:
  // A skip raised in the base SetUp only returns from that function, so IsSkipped is checked here
  // before a server is started. Port 0 lets the system pick a free port, and Start returns the one
  // in use.
  void SetUp() override {
    OnEachStorage::SetUp();
    if (IsSkipped()) return;
    srv::BackendServerOptions options;
    options.databasePath = storage_test::Resolve(":memory:");
    server_ = std::make_unique<srv::BackendServer>(options);
    port_ = server_->Start("127.0.0.1", 0);
  }
  void TearDown() override {
    // server_ is still null when SetUp returned early on a skip, hence the check.
    if (server_) server_->Stop();
    OnEachStorage::TearDown();
  }
  // Returns 0 when no response arrived, which can't be mistaken for an HTTP status.
  int Post(const std::string& path, const std::string& body) {
    httplib::Client client("127.0.0.1", port_);
    auto result = client.Post(path.c_str(), body, "application/json");
    return result ? result->status : 0;
  }
  std::unique_ptr<srv::BackendServer> server_;
  int port_ = 0;
};
RUN_ON_EACH_STORAGE(BackendReferral);

TEST_P(BackendReferral, EachPostIsKeptAsSentWithItsKeyAndBadOnesAreRefused) {
  // The raw string keeps its backslashes, so the body holds JSON escapes beside an unescaped
  // non-ASCII letter. Parsing and writing it again could change these bytes, which the comparison
  // with the stored row would show.
  const std::string body =
      R"({"google_ad_id":"","referral":"utm_source=\"a\"\nب","source_channel":"TR_O_9810_01",)"
      R"("version_name":"2.7","version_code":200})";
  EXPECT_EQ(Post("/0/app-key/referral", body), 200);
  EXPECT_EQ(Post("/0/app-key/referral/", body), 200);  // the final "/" as elsewhere
  EXPECT_EQ(Post("/0/test/referral", R"({"referral":"dev"})"), 200);
  EXPECT_EQ(Post("/0/app-key/referral", "not json"), 400);
  EXPECT_EQ(Post("/0/app-key/referral", "[1]"), 400);
  EXPECT_EQ(Post("/0/a/b/referral", body), 404);
  EXPECT_EQ(Post("/0//referral", body), 404);
  httplib::Client client("127.0.0.1", port_);
  auto get = client.Get("/0/app-key/referral");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 405);

  const auto rows = server_->database().ReadReferrals();
  ASSERT_TRUE(rows);
  // Only the three posts answered with 200 left a row; the refused ones left none.
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ((*rows)[0].appKey, "app-key");
  EXPECT_EQ((*rows)[0].body, body);
  EXPECT_EQ((*rows)[1].appKey, "app-key");
  EXPECT_EQ((*rows)[2].appKey, "test");
  EXPECT_EQ((*rows)[2].body, R"({"referral":"dev"})");
  EXPECT_GT((*rows)[0].receivedAt, 0);
}

}  // namespace
