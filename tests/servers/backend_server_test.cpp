/*
 * Runs the backend server inside the test process on a loopback port and checks what it answers,
 * from sign-in, clock and version data to limits on slow or oversized requests. Backend starts a
 * server, sends requests through httplib and turns each reply into an Answer, whose common JSON
 * shape ExpectEnvelope checks. RawConnection writes bytes straight to a socket for partial,
 * malformed or pipelined requests. Sign-in tests run once per storage, the others once. Options
 * must be complete before a Backend is built, because its constructor already starts listening;
 * later changes go through the server's setters.
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/Base64.h"
#include "platform/data/Bzip2.h"
#include "servers/backend/BackendDatabase.h"
#include "servers/backend/BackendServer.h"
#include "servers/backend/ServerClock.h"
#include "tests/servers/StorageFixture.h"

namespace {

using srv::BackendServer;
using srv::BackendServerOptions;
using Json = nlohmann::ordered_json;

// When no response arrives, http stays 0 and envelope stays null, so callers can tell a lost call
// from an error the server answered.
struct Answer {
  int http = 0;
  Json envelope;
};

class Backend {
 public:
  // The database path is resolved inside the initializer, since the server takes its options on
  // construction. Port 0 asks the system for a free port, so several Backends can run side by
  // side.
  explicit Backend(BackendServerOptions options = {}) : server(OnTestStorage(std::move(options))) {
    port = server.Start("127.0.0.1", 0);
  }

  Answer Get(const std::string& path, const httplib::Headers& headers = {}) {
    // Each call makes its own client, so several threads can use one Backend at once without
    // sharing a connection.
    httplib::Client client("127.0.0.1", port);
    return Read(client.Get(path.c_str(), headers));
  }
  Answer Post(const std::string& path, const std::string& body,
              const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", port);
    return Read(client.Post(path.c_str(), headers, body, "application/json"));
  }
  Answer GuestLogin(const std::string& device, const std::string& nickname = "") {
    // Both texts are sent even when empty. GameKey goes out as a number; a test that sets
    // options.gameKey has to agree with it or send its own body.
    Json body = {{"GuestDeviceId", device}, {"Nickname", nickname}, {"GameKey", 1234}};
    return Post("/api/standalone/user/guestlogin/", body.dump());
  }
  Answer Me(const std::string& secretKey) {
    return Get("/api/standalone/user/me/", {{"SecretKey", secretKey}});
  }

  BackendServer server;
  int port = 0;

 private:
  static BackendServerOptions OnTestStorage(BackendServerOptions options) {
    options.databasePath = storage_test::Resolve(options.databasePath);
    return options;
  }
  static Answer Read(const httplib::Result& result) {
    Answer a;
    if (!result) return a;
    a.http = result->status;
    // With exceptions turned off, a body that isn't JSON gives a discarded value. It fails
    // is_object, so the test reports a failed check instead of ending in a parse exception.
    a.envelope = Json::parse(result->body, nullptr, false);
    return a;
  }
};

std::filesystem::path TempDir(const std::string& name) {
  // The process id keeps parallel test runs apart, and the random number keeps apart directories
  // made within one run.
  auto dir = std::filesystem::temp_directory_path() /
             (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
  std::filesystem::create_directories(dir);
  return dir;
}

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they are on disk. A file that can't be opened reads as an empty
  // string, not as an error.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Errors of the REST interface also travel with HTTP 200; the real outcome is the envelope's own
// status. A failed ASSERT here leaves only this helper, so the calling test goes on after it.
void ExpectEnvelope(const Answer& a, int status) {
  ASSERT_EQ(a.http, 200);
  ASSERT_TRUE(a.envelope.is_object());
  // ordered_json keeps the keys in the order they were sent, so comparing the lists checks the
  // order as well as the names.
  std::vector<std::string> keys;
  for (const auto& item : a.envelope.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"status", "data", "message", "totalpage"}));
  EXPECT_EQ(a.envelope["status"], status);
  EXPECT_TRUE(a.envelope["message"].is_string());
  EXPECT_EQ(a.envelope["totalpage"], 0);
}

// Sign-ins run on each storage.
class BackendServerSignIn : public storage_test::OnEachStorage {};
RUN_ON_EACH_STORAGE(BackendServerSignIn);

TEST_P(BackendServerSignIn, GuestSignInTwiceGivesTheSameAccount) {
  Backend backend;
  auto first = backend.GuestLogin("device-1", "Sara");
  // The empty nickname must not overwrite the stored one: the answer to this call is still
  // expected to say "Sara".
  auto second = backend.GuestLogin("device-1", "");
  auto other = backend.GuestLogin("device-2");
  ExpectEnvelope(first, 200);
  ExpectEnvelope(second, 200);
  ExpectEnvelope(other, 200);

  const Json& a = first.envelope["data"];
  std::vector<std::string> keys;
  for (const auto& item : a.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"Id", "Nickname", "Username", "SecretKey"}));
  EXPECT_EQ(a["Nickname"], "Sara");
  EXPECT_EQ(second.envelope["data"]["Id"], a["Id"]);
  EXPECT_EQ(second.envelope["data"]["Username"], a["Username"]);
  EXPECT_EQ(second.envelope["data"]["Nickname"], "Sara");
  EXPECT_NE(other.envelope["data"]["Id"], a["Id"]);
  EXPECT_NE(other.envelope["data"]["Username"], a["Username"]);

  // Each sign-in hands out its own unguessable token; earlier ones stay valid.
  std::set<std::string> tokens;
  for (const auto* answer : {&first, &second, &other}) {
    std::string token = answer->envelope["data"]["SecretKey"];
    // 64 lowercase hex digits stand for 32 bytes. The set then shows that the three tokens differ,
    // even the two given to the same device.
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    tokens.insert(token);
  }
  EXPECT_EQ(tokens.size(), 3u);
  EXPECT_EQ(backend.Me(first.envelope["data"]["SecretKey"]).envelope["data"]["Id"], a["Id"]);
  EXPECT_EQ(backend.Me(second.envelope["data"]["SecretKey"]).envelope["data"]["Id"], a["Id"]);
}

TEST_P(BackendServerSignIn, SecretKeyIdentifiesTheCaller) {
  Backend backend;
  auto sara = backend.GuestLogin("device-sara", "Sara").envelope["data"];
  auto omid = backend.GuestLogin("device-omid", "Omid").envelope["data"];

  auto me = backend.Me(omid["SecretKey"]);
  ExpectEnvelope(me, 200);
  EXPECT_EQ(me.envelope["data"]["Id"], omid["Id"]);
  EXPECT_EQ(me.envelope["data"]["Nickname"], "Omid");
  EXPECT_TRUE(me.envelope["data"]["SecretKey"].is_null());  // the token is not repeated
  EXPECT_EQ(backend.Me(sara["SecretKey"]).envelope["data"]["Nickname"], "Sara");

  // Here the header is missing altogether, while the loop below sends it with a wrong or empty
  // value. Both must end in the same 401 envelope.
  auto none = backend.Get("/api/standalone/user/me/");
  ExpectEnvelope(none, 401);
  EXPECT_TRUE(none.envelope["data"].is_null());
  std::string forged = sara["SecretKey"];
  // Changes the last digit to a different one, for example "a" to "0" and "0" to "1". The result
  // keeps the right length and alphabet, so only a lookup can refuse it.
  forged.back() = forged.back() == '0' ? '1' : '0';
  for (const std::string& bad : {forged, std::string(), std::string("' OR '1'='1")}) {
    ExpectEnvelope(backend.Me(bad), 401);
  }
}

TEST_P(BackendServerSignIn, GuestSignInRefusesBadInput) {
  BackendServerOptions options;
  // The option is a text, yet the cases below expect both the number 1234 and the text "1234" to
  // match it.
  options.gameKey = "1234";
  Backend backend(options);
  struct Case {
    std::string body;
    int status;
  };
  const Case cases[] = {
      {"not json", 400},
      {"[1,2]", 400},
      {R"({"Nickname":"a","GameKey":1234})", 400},                      // no device id
      {R"({"GuestDeviceId":"","GameKey":1234})", 400},                  // empty device id
      {R"({"GuestDeviceId":7,"GameKey":1234})", 400},                   // not a text
      {R"({"GuestDeviceId":"d","Nickname":5,"GameKey":1234})", 400},    // nickname not a text
      {R"({"GuestDeviceId":"d","Nickname":"a"})", 400},                 // no game key
      {R"({"GuestDeviceId":"d","GameKey":[1]})", 400},                  // game key not a value
      {R"({"GuestDeviceId":"d","GameKey":999})", 403},                  // another game
      {R"({"GuestDeviceId":"d","Nickname":"a","GameKey":1234})", 200},  // key as a number
      {R"({"GuestDeviceId":"d","GameKey":"1234","Phone":"0912"})", 200},
      {R"({"GuestDeviceId":"d2","Nickname":null,"GameKey":1234})", 200},
  };
  for (const auto& c : cases) {
    auto answer = backend.Post("/api/standalone/user/guestlogin/", c.body);
    // Adds the request body to any failure message, since all cases run through the same checks.
    SCOPED_TRACE(c.body);
    ExpectEnvelope(answer, c.status);
    if (c.status != 200) {
      EXPECT_TRUE(answer.envelope["data"].is_null());
    }
  }
}

TEST_P(BackendServerSignIn, ValuesReachTheDatabaseOnlyAsBoundParameters) {
  Backend backend;
  // The quote and bracket would end a text literal if the value were pasted into a statement.
  // Finding the same account on the second sign-in shows the id was stored and compared literally,
  // and the last two calls show both tables still work.
  const std::string hostile = "x'); DROP TABLE accounts; --";
  auto first = backend.GuestLogin(hostile, "Robert'); DELETE FROM access_tokens; --");
  auto second = backend.GuestLogin(hostile);
  ExpectEnvelope(first, 200);
  EXPECT_EQ(second.envelope["data"]["Id"], first.envelope["data"]["Id"]);
  EXPECT_EQ(first.envelope["data"]["Nickname"], "Robert'); DELETE FROM access_tokens; --");
  ExpectEnvelope(backend.Me(first.envelope["data"]["SecretKey"]), 200);
  ExpectEnvelope(backend.GuestLogin("someone-else"), 200);
}

TEST_P(BackendServerSignIn, ConcurrentSignInsOfOneDeviceMakeOneAccount) {
  Backend backend;
  std::vector<std::thread> threads;
  // Each thread writes only its own element and the vector never grows, so no lock is needed; the
  // joins come before the reads. A sign-in that fails leaves -1 in its place.
  std::vector<std::int64_t> ids(8, -1);
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      auto answer = backend.GuestLogin("same-device");
      if (answer.envelope.is_object() && answer.envelope["status"] == 200)
        ids[i] = answer.envelope["data"]["Id"];
    });
  for (auto& t : threads) t.join();
  for (auto id : ids) EXPECT_EQ(id, ids[0]);
  // If every sign-in had failed, all ids would be -1 and the equality check would pass, so a
  // positive id is required too.
  EXPECT_GT(ids[0], 0);
}

TEST(BackendServer, OperationsNotOfferedAnswerWithAnEnvelopeError) {
  Backend backend;
  struct Case {
    // named is the text the message must contain: the verb, then the path without its API prefix,
    // final slash and query. So a GET of "/api/standalone/source/getmyvalue/coin/" is named "GET
    // source/getmyvalue/coin".
    std::string verb, path, named;
  };
  const Case cases[] = {
      {"POST", "/api/standalone/user/register/", "POST user/register"},
      {"POST", "/api/standalone/user/Login/", "POST user/Login"},
      {"GET", "/api/standalone/user/guestlogin/", "GET user/guestlogin"},  // wrong verb
      {"POST", "/api/infrastructure/currentdate/", "POST infrastructure/currentdate"},
      {"GET", "/api/standalone/LeaderBoard/GetLeaderBoardsByGamekey?gamekey=1&pageindex=0",
       "GET LeaderBoard/GetLeaderBoardsByGamekey"},
      {"GET", "/api/standalone/storage/getparametersbyuserid?userId=1&eventId=null",
       "GET storage/getparametersbyuserid"},
      {"POST", "/api/standalone/friend/ChangeState/", "POST friend/ChangeState"},
      {"GET", "/api/standalone/source/getmyvalue/coin/", "GET source/getmyvalue/coin"},
      {"POST", "/api/standalone/pushnotification/ChangeState/", "POST pushnotification/ChangeState"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Any verb other than GET is sent as a POST, with an empty JSON object as its body.
    auto answer = c.verb == "GET" ? backend.Get(c.path) : backend.Post(c.path, "{}");
    ExpectEnvelope(answer, 501);
    EXPECT_TRUE(answer.envelope["data"].is_null());
    EXPECT_NE(answer.envelope["message"].get<std::string>().find(c.named), std::string::npos)
        << answer.envelope["message"];
  }
  // Outside the REST interface there is no envelope.
  EXPECT_EQ(backend.Get("/nothing/here").http, 404);
}

TEST(BackendServer, ServerClockAnswersTheCurrentDate) {
  BackendServerOptions options;
  // The first number is midnight of that day and 3723 is 3600 + 120 + 3 seconds, which gives
  // 01:02:03 and the timestamp 1564534923 expected below.
  options.clock = [] { return std::int64_t{1564531200} + 3723; };  // 2019-07-31 01:02:03 UTC
  Backend backend(options);
  auto answer = backend.Get("/api/infrastructure/currentdate");
  ExpectEnvelope(answer, 200);
  // Comparing the dumped text checks the field order and the types too: the timestamp must be a
  // number and the two dates texts.
  EXPECT_EQ(answer.envelope["data"].dump(),
            R"({"CurrentDate":{"UnixTimestamp":1564534923,"Grigorian":"07/31/2019 01:02:03",)"
            R"("Persian":"1398/05/09 01:02:03"}})");

  // With no clock option the server has to answer the system time. The few seconds of tolerance
  // cover the delay between reading the time here and the server's reading.
  Backend live;
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  auto stamp = live.Get("/api/infrastructure/currentdate")
                   .envelope["data"]["CurrentDate"]["UnixTimestamp"]
                   .get<std::int64_t>();
  EXPECT_LE(std::llabs(stamp - now), 5);
}

TEST(ServerClock, PersianCalendarAroundNewYear) {
  struct Case {
    srv::CalendarDate gregorian, persian;
  };
  // The rows stand on both sides of month and year ends. The first six Persian months have 31
  // days, so 2025-09-22 is still 6/31 and the next day is 7/1. 1402 ends on 12/29, while 1403 has
  // a 12/30.
  const Case cases[] = {
      {{2019, 7, 31}, {1398, 5, 9}},
      {{2024, 3, 19}, {1402, 12, 29}},
      {{2024, 3, 20}, {1403, 1, 1}},
      {{2025, 3, 20}, {1403, 12, 30}},  // 1403 is a leap year
      {{2025, 3, 21}, {1404, 1, 1}},
      {{2025, 9, 22}, {1404, 6, 31}},
      {{2025, 9, 23}, {1404, 7, 1}},
      {{2000, 1, 1}, {1378, 10, 11}},
  };
  for (const auto& c : cases) {
    auto p = srv::GregorianToPersian(c.gregorian);
    EXPECT_EQ(p.year, c.persian.year) << c.gregorian.year << "-" << c.gregorian.month;
    EXPECT_EQ(p.month, c.persian.month) << c.gregorian.year << "-" << c.gregorian.month;
    EXPECT_EQ(p.day, c.persian.day) << c.gregorian.year << "-" << c.gregorian.month;
  }
  // Timestamp 0 checks the zero padding and the two layouts: month/day/year for the Gregorian
  // text, year/month/day for the Persian one.
  EXPECT_EQ(srv::MakeCurrentDate(0).Grigorian, "01/01/1970 00:00:00");
  EXPECT_EQ(srv::MakeCurrentDate(0).Persian, "1348/10/11 00:00:00");
}

// Unpacks the envelope's data: Base64, a little-endian length, then a bzip2 stream.
struct Unpacked {
  std::uint32_t length = 0;
  std::vector<std::uint8_t> stream;
  std::string payload;
};
// Failed steps are recorded but don't stop the test. The fields not yet reached keep their empty
// defaults, so the caller's own comparisons fail as well.
Unpacked Unpack(const std::string& packed) {
  Unpacked u;
  auto bytes = eng::Base64Decode(packed);
  EXPECT_TRUE(bytes.has_value());
  if (!bytes || bytes->size() < 4) return u;
  // The lowest byte comes first: 2C 01 00 00 gives 44 + 256 = 300. The top byte is cast to
  // unsigned before its shift, because 128 or more shifted by 24 doesn't fit a signed 32-bit int.
  u.length = (*bytes)[0] | ((*bytes)[1] << 8) | ((*bytes)[2] << 16) |
             (static_cast<std::uint32_t>((*bytes)[3]) << 24);
  u.stream.assign(bytes->begin() + 4, bytes->end());
  auto payload = eng::Bzip2Decompress(u.stream, 1 << 20);
  EXPECT_TRUE(payload.has_value());
  if (payload) u.payload.assign(payload->begin(), payload->end());
  return u;
}

TEST(BackendServer, VersionRecordRoundTrip) {
  BackendServerOptions options;
  // 1.05f has no exact binary form; widened to double and printed in full it would read
  // 1.0499999523162842. The payload expected below therefore also pins how the number is written.
  options.versionData = {1.05f, "", 3, "https://example.invalid/update"};
  Backend backend(options);

  auto answer = backend.Get("/InGameData.zip");
  ExpectEnvelope(answer, 200);
  ASSERT_TRUE(answer.envelope["data"].is_string());
  auto first = Unpack(answer.envelope["data"]);
  EXPECT_EQ(first.payload,
            R"({"HeadVersion":1.05,"BanMessage":"","LocalizationVersion":3,)"
            R"("ForceUpdateUrl":"https://example.invalid/update"})");
  // The length in front counts the unpacked payload, not the compressed stream that follows it.
  EXPECT_EQ(first.length, first.payload.size());
  ASSERT_GE(first.stream.size(), 4u);
  // "BZh" opens every bzip2 stream, and the digit gives the block size in units of 100 kB, so 9 is
  // the largest.
  EXPECT_EQ(std::string(first.stream.begin(), first.stream.begin() + 4), "BZh9");

  // The stream is standard bzip2: the command-line tool reads it the same.
  auto dir = TempDir("version-record");
  {
    // The inner scope closes the file, which flushes it to disk before the command below reads it.
    std::ofstream out(dir / "v.bz2", std::ios::binary);
    out.write(reinterpret_cast<const char*>(first.stream.data()),
              static_cast<std::streamsize>(first.stream.size()));
  }
  // The quotes keep the shell from splitting a temporary path that contains spaces. The machine
  // must have the bzip2 tool; without it the command returns nonzero and the assertion stops the
  // test.
  const std::string command =
      "bzip2 -dc '" + (dir / "v.bz2").string() + "' > '" + (dir / "v.json").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(dir / "v.json"), first.payload);
  std::filesystem::remove_all(dir);

  // A new record is served at once; the length counts UTF-8 bytes, not characters.
  const std::string ban = "\u0627\u06cc\u0646 \u0646\u0633\u062e\u0647";
  // The record is replaced while the server is running, with no restart in between.
  backend.server.SetVersionData({2.0f, ban, 4, ""});
  auto second = Unpack(backend.Get("/InGameData.zip").envelope["data"]);
  auto record = Json::parse(second.payload);
  EXPECT_EQ(record["HeadVersion"], 2.0);
  EXPECT_EQ(record["BanMessage"], ban);
  EXPECT_EQ(record["LocalizationVersion"], 4);
  // The ban text has 8 characters but takes 15 bytes, as each of its 7 letters needs two. A count
  // of characters would come out 7 too small.
  EXPECT_EQ(second.length, second.payload.size());
  EXPECT_NE(second.payload.find(ban), std::string::npos);  // sent as UTF-8, not escaped
}

TEST(BackendServer, AccountsOutliveARestartAndTokensAreStoredOnlyHashed) {
  auto dir = TempDir("backend-db");
  BackendServerOptions options;
  options.databasePath = (dir / "backend.db").string();
  std::string token;
  std::int64_t id = 0;
  {
    // This scope ends the first server before another one opens the same file, so what the second
    // finds must have come from disk.
    Backend backend(options);
    // Casting to a reference throws std::bad_cast if the storage is of another class, which fails
    // the test at once.
    EXPECT_EQ(dynamic_cast<srv::BackendDatabase&>(backend.server.database()).journalMode(), "wal");
    auto data = backend.GuestLogin("device-keep", "Keep").envelope["data"];
    token = data["SecretKey"];
    id = data["Id"];
    // While running, the write sits in the WAL file: neither file may hold the clear token.
    std::string files = ReadFile(dir / "backend.db") + ReadFile(dir / "backend.db-wal");
    EXPECT_EQ(files.find(token), std::string::npos);
    // Finding the device id proves that the sign-in really is in the bytes just read. Without it,
    // the missing token could simply mean that nothing had been written yet.
    EXPECT_NE(files.find("device-keep"), std::string::npos);
  }
  Backend again(options);
  EXPECT_EQ(again.GuestLogin("device-keep").envelope["data"]["Id"], id);
  EXPECT_EQ(again.Me(token).envelope["data"]["Id"], id);
  again.server.Stop();
  std::filesystem::remove_all(dir);
}

TEST(BackendServer, LogLinesCarryNoSecrets) {
  std::mutex mutex;
  std::vector<std::string> lines;
  BackendServerOptions options;
  options.log = [&](const std::string& line) {
    // The lock lets the callback run on whichever thread the server logs from.
    std::lock_guard lock(mutex);
    lines.push_back(line);
  };
  Backend backend(options);
  // The game key is a long, unusual number, so a match in a log line can't come from a timestamp
  // or a port by chance.
  Json body = {{"GuestDeviceId", "dev"}, {"Nickname", ""}, {"GameKey", 98765432}};
  auto answer = backend.Post("/api/standalone/user/guestlogin/", body.dump());
  std::string token = answer.envelope["data"]["SecretKey"];
  backend.Me(token);
  // The query holds made-up private values; the checks below require that none of them appears in
  // the log.
  backend.Get("/api/standalone/user/me/?Password=hunter2&Code=4242");
  // The server is stopped first because lines is read below without taking the mutex.
  backend.server.Stop();

  ASSERT_EQ(lines.size(), 3u);
  // The path is logged without the final slash that the request carried.
  EXPECT_NE(lines[0].find("POST /api/standalone/user/guestlogin -> 200"), std::string::npos);
  for (const auto& line : lines) {
    EXPECT_EQ(line.find(token), std::string::npos) << line;
    EXPECT_EQ(line.find("98765432"), std::string::npos) << line;
    EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    EXPECT_EQ(line.find("4242"), std::string::npos) << line;
  }
}

TEST(BackendServer, NeverAnswerHoldsCallsUntilSwitchedOffOrStopped) {
  BackendServerOptions options;
  options.neverAnswer = true;
  Backend backend(options);
  {
    httplib::Client client("127.0.0.1", backend.port);
    // The short read timeout ends the wait on the client's side, so the missing answer shows up as
    // an empty result.
    client.set_read_timeout(std::chrono::milliseconds(400));
    EXPECT_FALSE(client.Get("/api/infrastructure/currentdate"));
  }
  // A held call goes on once the switch is off.
  std::atomic<int> status{0};
  std::thread held([&] {
    auto a = backend.Get("/api/infrastructure/currentdate");
    // 0 means that no answer has come yet and -1 that the call ended without an envelope. The
    // value is atomic because the main thread reads it while this one may write.
    status = a.envelope.is_object() ? a.envelope["status"].get<int>() : -1;
  });
  // Gives the held call time to reach the server before the switch is turned off.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(status.load(), 0);
  backend.server.SetNeverAnswer(false);
  held.join();
  EXPECT_EQ(status.load(), 200);

  // Stop lets a held call go instead of hanging.
  backend.server.SetNeverAnswer(true);
  // The answer doesn't matter here; what counts is that the thread can be joined after Stop.
  std::thread stuck([&] { backend.Get("/InGameData.zip"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto started = std::chrono::steady_clock::now();
  backend.server.Stop();
  stuck.join();
  // The time covers both Stop and the return of the held call, so a delay in either one counts
  // against the limit.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
  EXPECT_FALSE(backend.server.running());
  // It starts again, and a stop right after a start never hangs.
  backend.server.SetNeverAnswer(false);
  // Stopping with no pause after the start exercises a server that may still be setting itself up,
  // and twenty rounds give a rare ordering more chances to occur.
  for (int i = 0; i < 20; ++i) {
    backend.server.Start("127.0.0.1", 0);
    backend.server.Stop();
  }
  const int port = backend.server.Start("127.0.0.1", 0);
  httplib::Client client("127.0.0.1", port);
  auto result = client.Get("/api/infrastructure/currentdate");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
}

// ---- Limits on one caller: what a hostile or broken client may cost the server ----

// A raw loopback connection, for what no well-behaved client sends.
class RawConnection {
 public:
  explicit RawConnection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The constructor only records whether the connection succeeded, so tests can assert it
    // themselves.
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() { ::close(fd_); }
  bool connected() const { return connected_; }
  bool Send(std::string_view data) {
    while (!data.empty()) {
      // send may accept fewer bytes than offered, so the loop drops what was taken and offers the
      // rest. MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
      // SIGPIPE could end the whole test process.
      const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  // True when an answer (or the end of the connection) is waiting to be read.
  bool Readable(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    // A timeout gives 0 and an error -1, so both count as not readable. With timeoutMs 0 this only
    // looks and doesn't wait.
    return ::poll(&p, 1, timeoutMs) == 1;
  }
  // What arrives until the server closes or timeoutMs passes without a byte.
  std::string ReadAll(int timeoutMs) {
    std::string out;
    char buffer[4096];
    // The timeout starts anew before every read. It limits the gap between bytes, not the total
    // time, and a server that keeps the connection open makes the call last one full gap longer.
    while (Readable(timeoutMs)) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

TEST(BackendServer, AChunkedUploadIsRefusedOnceItPassesTheBodyLimit) {
  Backend backend;
  RawConnection raw(backend.port);
  ASSERT_TRUE(raw.connected());
  ASSERT_TRUE(raw.Send("POST /api/standalone/user/guestlogin/ HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                       "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"));
  // Up to 64 MB in 64 KB chunks, stopping as soon as the server answers.
  const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
  // Counts body bytes only, without the chunk framing. Hex 10000 is 65536, so the 64 MB ceiling is
  // reached after 1024 chunks.
  std::size_t sent = 0;
  while (sent < (64u << 20) && !raw.Readable(0) && raw.Send(chunk)) sent += 0x10000;
  const std::string answer = raw.ReadAll(2000);
  // rfind with position 0 can match only at the very start, so this checks the prefix without
  // searching the rest.
  EXPECT_EQ(answer.rfind("HTTP/1.1 413 ", 0), 0u) << answer.substr(0, 80);
  // Refused after about the limit (plus what the socket buffers held), not read whole.
  EXPECT_LT(sent, 16u << 20);

  // A chunked body within the limit is read like any other.
  RawConnection small(backend.port);
  // The sizes are hex: 5, 2c (44) and 3 bytes join into one JSON object of 52 bytes. The first cut
  // falls inside a key, and the last size carries a chunk extension that must be skipped.
  // "Connection: close" lets ReadAll end as soon as the answer is complete.
  ASSERT_TRUE(small.Send("POST /api/standalone/user/guestlogin/ HTTP/1.1\r\nHost: x\r\n"
                         "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                         "5\r\n{\"Gue\r\n"
                         "2c\r\nstDeviceId\":\"chunky\",\"Nickname\":\"\",\"GameKey\"\r\n"
                         "3;note=1\r\n:1}\r\n0\r\n\r\n"));
  const std::string ok = small.ReadAll(2000);
  EXPECT_EQ(ok.rfind("HTTP/1.1 200 ", 0), 0u) << ok;
  EXPECT_NE(ok.find(R"({"status":200,)"), std::string::npos) << ok;
}

TEST(BackendServer, ADeclaredBodyPastTheLimitIsRefusedAsTooLargeHoweverManyDigitsItHas) {
  Backend backend;
  // Above the limit; the last two past what a 32-bit size_t holds (4 GiB), or even 64 bits.
  for (const char* length : {"700000000", "5000000000", "99999999999999999999999"}) {
    RawConnection raw(backend.port);
    ASSERT_TRUE(raw.connected());
    // Only two body bytes follow the head, so the refusal has to come from the declared length
    // alone.
    ASSERT_TRUE(raw.Send(std::string("POST /api/standalone/user/guestlogin/ HTTP/1.1\r\nHost: x\r\n"
                                     "Content-Length: ") + length + "\r\n\r\n{}"));
    const std::string answer = raw.ReadAll(2000);
    EXPECT_EQ(answer.rfind("HTTP/1.1 413 ", 0), 0u) << length << " -> " << answer.substr(0, 80);
  }
}

TEST(BackendServer, SlowCallersNeitherStarveOthersNorHoldTheirConnectionForever) {
  BackendServerOptions options;
  options.http.headTimeout = std::chrono::milliseconds(600);
  Backend backend(options);
  // 50 callers that send their head a line at a time, far slower than anyone should.
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 50; ++i) {
    slow.push_back(std::make_unique<RawConnection>(backend.port));
    ASSERT_TRUE(slow.back()->connected());
    // The blank line that ends a head is never sent, so these requests stay incomplete whatever
    // header lines follow.
    ASSERT_TRUE(slow.back()->Send("GET /api/infrastructure/currentdate HTTP/1.1\r\nHost: x\r\n"));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (auto& s : slow) s->Send("X-Slow: 1\r\n");
  // Everyone else is still answered at once (a starved call would wait out the client's 1 s).
  for (int i = 0; i < 10; ++i) {
    httplib::Client client("127.0.0.1", backend.port);
    client.set_connection_timeout(std::chrono::seconds(1));
    client.set_read_timeout(std::chrono::seconds(1));
    auto result = client.Get("/api/infrastructure/currentdate");
    ASSERT_TRUE(result) << "call " << i;
    EXPECT_EQ(result->status, 200);
  }
  // A head that has not arrived by the deadline ends its connection with a 408.
  const std::string answer = slow.front()->ReadAll(3000);
  // The 3 seconds given to ReadAll are well beyond the 600 ms deadline, so the 408 has time to
  // arrive.
  EXPECT_EQ(answer.rfind("HTTP/1.1 408 ", 0), 0u) << answer;
  // And a caller that sends nothing at all after a partial body is cut off the same way.
  BackendServerOptions bodyOptions;
  // A second server with its own options tests the body deadline separately from the head
  // deadline. The request declares 100 bytes but sends only 7.
  bodyOptions.http.bodyTimeout = std::chrono::milliseconds(300);
  Backend other(bodyOptions);
  RawConnection stalled(other.port);
  ASSERT_TRUE(stalled.Send("POST /api/standalone/user/guestlogin/ HTTP/1.1\r\nHost: x\r\n"
                           "Content-Length: 100\r\n\r\n{\"Guest"));
  const std::string late = stalled.ReadAll(3000);
  EXPECT_EQ(late.rfind("HTTP/1.1 408 ", 0), 0u) << late;
}

TEST(BackendServer, AKeptAliveConnectionAnswersPipelinedRequestsInOrder) {
  Backend backend;
  RawConnection raw(backend.port);
  const std::string login =
      R"({"GuestDeviceId":"pipe","Nickname":"","GameKey":1})";
  // All three requests leave in one write, so the server must find where each ends: Content-Length
  // marks the end of the login body, and the next request starts right behind it. Only the last
  // one asks for the connection to be closed.
  ASSERT_TRUE(raw.Send("GET /api/infrastructure/currentdate HTTP/1.1\r\nHost: x\r\n\r\n"
                       "POST /api/standalone/user/guestlogin/ HTTP/1.1\r\nHost: x\r\n"
                       "Content-Length: " + std::to_string(login.size()) + "\r\n\r\n" + login +
                       "GET /nowhere HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
  const std::string answers = raw.ReadAll(2000);
  const auto first = answers.find("HTTP/1.1 200 ");
  // Starting one character further on skips the first status line, so this finds the answer to the
  // login.
  const auto second = answers.find("HTTP/1.1 200 ", first + 1);
  const auto third = answers.find("HTTP/1.1 404 ");
  EXPECT_EQ(first, 0u) << answers;
  EXPECT_NE(answers.find("CurrentDate"), std::string::npos);
  ASSERT_NE(second, std::string::npos) << answers;
  EXPECT_NE(answers.find("SecretKey", second), std::string::npos);
  ASSERT_NE(third, std::string::npos) << answers;
  EXPECT_GT(third, second);
  // Malformed heads are refused, not guessed at.
  for (const std::string bad :
       {"GET / HTTP/9.9\r\n\r\n", "POST /api/x HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n",
        "POST /api/x HTTP/1.1\r\nContent-Length: -1\r\n\r\n", "GET / HTTP/1.1\r\n bad\r\n\r\n"}) {
    RawConnection c(backend.port);
    ASSERT_TRUE(c.Send(bad));
    const std::string refused = c.ReadAll(2000);
    // The four heads have an unknown HTTP version, two contradicting ways to give the body length,
    // a negative length, and a header line that starts with a space.
    EXPECT_EQ(refused.rfind("HTTP/1.1 400 ", 0), 0u) << bad << " -> " << refused;
  }
}

}  // namespace
