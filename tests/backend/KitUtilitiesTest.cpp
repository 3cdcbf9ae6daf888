// The kit's small utilities: the e-mail and phone tests, the packaged database copy, the
// random six-digit number and the two-key dictionary.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "backend/data/DataService.h"
#include "backend/data/MultiKeyDictionary.h"
#include "backend/data/Utils.h"
#include "backend/data/ValidatorHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "support/EngineFixture.h"

namespace {

using namespace KelvraSDK;
namespace fs = std::filesystem;

// The rows run in order against a static flag, so each call must also clear what the call before
// it left. "ali@xn--zz.com" expects the flag set, and "ali@a..b.com" right after it expects it
// clear although that address is invalid too.
TEST(Validators, EmailAddresses) {
  struct Case {
    const char* text;
    bool valid;
    // Defaults to false, so a row names it just where the domain's conversion, not the pattern,
    // turns the address down.
    bool idnaRejected = false;
  };
  const Case cases[] = {
      {"ali@example.ir", true},
      {"a.b-c_d@mail.ex.co", true},
      {"x@sub.example.co.uk", false},  // at most one middle label
      {"ali@mail.co.uk", true},
      {"a..b@example.com", false},
      {".ab@example.com", false},
      {"ab.@example.com", false},
      {"@example.com", false},
      {"ali@example", false},
      {"ali@example.c", false},
      {"ali@example.toolong", false},
      {"ali@", false},
      {"", false},
      {"ali@bücher.de", true},  // the domain's punycode form passes
      {"ali@-a.com", false, true},      // the pattern alone would take it
      {"ali@xn--zz.com", false, true},  // not valid punycode
      {"ali@a..b.com", false},
      {"ali@exa mple.com", false},
      {"ali@example.com\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ValidatorHelper::IsValidEmail(c.text), c.valid);
    // Read straight after its own call, because the next validation overwrites the shared flag.
    EXPECT_EQ(ValidatorHelper::invalidEmailFormat, c.idnaRejected);
  }
  // Outside text of any length is answered without trouble.
  EXPECT_FALSE(ValidatorHelper::IsValidEmail(std::string(200000, 'a') + "@example.com!"));
}

TEST(Validators, PhoneNumbers) {
  // Eleven digits are expected: the rejected list has ten, twelve, a plus sign and a trailing
  // letter.
  EXPECT_TRUE(ValidatorHelper::checkPhone("09121234567"));
  EXPECT_TRUE(ValidatorHelper::checkPhone("۰۹۱۲۱۲۳۴۵۶۷"));  // Persian digits
  for (const char* bad : {"0912123456", "091212345678", "+0912123456", "0912123456a", ""})
    EXPECT_FALSE(ValidatorHelper::checkPhone(bad)) << bad;
  // Here the plus sign is required, followed by eleven ASCII digits. A leading space or Persian
  // digits fail, although checkPhone accepts the latter.
  EXPECT_TRUE(ValidatorHelper::IsPhoneNumber("+09121234567"));
  for (const char* bad : {"09121234567", " +09121234567", "+0912123456", "+۰۹۱۲۱۲۳۴۵۶۷"})
    EXPECT_FALSE(ValidatorHelper::IsPhoneNumber(bad)) << bad;
}

class KitUtilsTest : public testsupport::EngineTest {};

TEST_F(KitUtilsTest, RandomNumberAndDictionary) {
  // The draw is random, so the bounds are sampled many times. ASSERT ends the test at the first
  // number out of range instead of reporting thousands.
  for (int i = 0; i < 20000; ++i) {
    const int n = Utils::RandomNumber();
    ASSERT_GE(n, 100000);
    ASSERT_LE(n, 999998);
  }
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch()).count();
  // The clock is read twice, so the second may tick over in between; hence the tolerance of 2.
  EXPECT_NEAR(Utils::GetTimeStamp(), static_cast<double>(now), 2);

  MultiKeyDictionary<std::string, int, float> table;
  EXPECT_FALSE(table.ContainsKey("a", 1));
  // Indexing with the first key alone creates an empty inner table. ContainsKey needs both keys,
  // so it still answers false afterwards.
  table["a"];
  EXPECT_TRUE(table.count("a"));
  EXPECT_FALSE(table.ContainsKey("a", 1));
  table["a"][1] = 2.5f;
  EXPECT_TRUE(table.ContainsKey("a", 1));
}

class DataServiceTest : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    packaged_ = dataDir_ + "-package";
    fs::create_directories(packaged_);
    // Saved before Package redirects the path, so that TearDown can put it back.
    savedPackage_ = eng::Application::dataPath();
  }
  void TearDown() override {
    // The path is restored before the folder is deleted, so the engine is not left pointing at a
    // directory that no longer exists.
    eng::Application::Configure(eng::Application::persistentDataPath(), savedPackage_);
    fs::remove_all(packaged_);
    EngineTest::TearDown();
  }
  void Package(const std::string& content) {
    // The temporary stream closes at the end of this statement, so the content is on disk before a
    // service is created. Truncation lets a later call replace the earlier version.
    std::ofstream(packaged_ + "/db", std::ios::binary | std::ios::trunc) << content;
    eng::Application::Configure(eng::Application::persistentDataPath(), packaged_);
  }
  DataService* Create(const char* name = "Data") {
    // The tests look for the copied file right after this returns, so the copy has to happen while
    // the component is being added.
    return eng::GameObject::Create(name)->AddComponent<DataService>();
  }
  // A missing file reads as an empty string here, which is why the test for a missing package uses
  // fs::exists instead.
  std::string Copied() {
    std::ifstream in(eng::Application::persistentDataPath() + "/db", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::string packaged_, savedPackage_;
};

TEST_F(DataServiceTest, CopiesThePackagedDatabaseOnce) {
  Package("SQLite format 3 v1");
  Create();
  EXPECT_EQ(Copied(), "SQLite format 3 v1");
  EXPECT_EQ(eng::PlayerPrefs::GetInt("kelvra_db_created"), 1);

  // A later start keeps the copy, even when the package changed; a second service removes
  // itself.
  StartEngine();
  Package("SQLite format 3 v2");
  Create();
  EXPECT_EQ(Copied(), "SQLite format 3 v1");
  Create("Second");
  EXPECT_EQ(eng::GameObject::Find("Second"), nullptr);
}

TEST_F(DataServiceTest, BadNamesAndAMissingPackage) {
  // SetUp created this folder but Package was not called, so the directory exists and holds no
  // "db".
  eng::Application::Configure(eng::Application::persistentDataPath(), packaged_);
  eng::LogCapture log;
  auto* service = Create();  // nothing packaged: nothing written, tried again next start
  EXPECT_FALSE(fs::exists(eng::Application::persistentDataPath() + "/db"));
  EXPECT_TRUE(log.Contains("The packaged database cannot be read"));
  // A try block is used because the exact message matters. ADD_FAILURE covers the case where
  // nothing is thrown.
  try {
    service->CreateConnection("");
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "DB name not set!");
  }
  // Each name would lead out of the data folder or into a subfolder, and must be refused before a
  // connection is opened.
  for (const char* name : {"../db", "/tmp/db", "a/b", ".."}) EXPECT_THROW(service->CreateConnection(name), std::invalid_argument);
}

}  // namespace
