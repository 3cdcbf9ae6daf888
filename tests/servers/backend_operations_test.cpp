// The backend's account, parameter, score and storage operations over loopback.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>
#include <signal.h>
#include <tuple>
#include <algorithm>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "servers/backend/BackendServer.h"
#include "servers/backend/IdTokenVerifier.h"
#include "servers/backend/LeaderboardEvents.h"
#include "tests/servers/StorageFixture.h"

namespace {

using srv::BackendServer;
using srv::BackendServerOptions;
using Json = nlohmann::ordered_json;

constexpr std::int64_t kDay = 86400;
const std::string kApi = "/api/standalone/";

// One reply as the tests see it: the HTTP status, and the JSON envelope with a status of its own.
// Refusals are read from the envelope; an expired token, for one, comes back as HTTP 200 with
// status 401 inside.
struct Answer {
  int http = 0;
  Json envelope;
  // Gives -1 when there is no usable envelope: a failed connection leaves it null and unreadable
  // text leaves it discarded, and neither is an object.
  int status() const { return envelope.is_object() ? envelope["status"].get<int>() : -1; }
  // Needs an object envelope that has "data". The reference points into this Answer, so the Answer
  // must outlive its use.
  const Json& data() const { return envelope["data"]; }
};

// A server on a free loopback port whose clock the test sets.
class Backend {
 public:
  // The options pass through WithClock before the server is built from them. Its clock holds a
  // pointer to this object, and now is declared ahead of server so that it is set before the
  // server can ask for the time.
  explicit Backend(BackendServerOptions options = {}) : server(WithClock(std::move(options))) {
    port = server.Start("127.0.0.1", 0);
  }

  Answer Get(const std::string& path, const std::string& secretKey = "") {
    // A client per request, so threads calling the same Backend share no connection.
    httplib::Client client("127.0.0.1", port);
    return Read(client.Get(path.c_str(), Headers(secretKey)));
  }
  // Sends the text as it stands, which lets tests post malformed bodies.
  Answer Post(const std::string& path, const std::string& body,
              const std::string& secretKey = "") {
    httplib::Client client("127.0.0.1", port);
    return Read(client.Post(path.c_str(), Headers(secretKey), body, "application/json"));
  }
  // A bare literal would fit both overloads, so callers with ready text wrap it in std::string to
  // reach the raw one.
  Answer Post(const std::string& path, const Json& body, const std::string& secretKey = "") {
    return Post(path, body.dump(), secretKey);
  }

  // A new guest's access token.
  std::string Guest(const std::string& device, const std::string& nickname = "") {
    // The device id picks the account: signing in again with the same id gives the same account
    // and a further token.
    auto a = Post(kApi + "user/guestlogin/",
                  Json{{"GuestDeviceId", device}, {"Nickname", nickname}, {"GameKey", 1}});
    EXPECT_EQ(a.status(), 200) << a.envelope;
    // A refused sign-in is recorded as a failure and gives an empty key, which Headers then leaves
    // out of later requests.
    return a.status() == 200 ? a.data()["SecretKey"].get<std::string>() : std::string();
  }
  std::int64_t IdOf(const std::string& key) {
    // Needs a key the server accepts; there is no fallback for a refused one.
    return Get(kApi + "user/me/", key).data()["Id"].get<std::int64_t>();
  }

  // Five days into the first event. Atomic because the server's clock callback reads it while
  // tests move it and posting threads stamp their scores with it.
  std::atomic<std::int64_t> now{srv::kFirstEventStart + 5 * kDay};
  BackendServer server;
  int port = 0;

 private:
  BackendServerOptions WithClock(BackendServerOptions options) {
    options.clock = [this] { return now.load(); };
    // A path left at ":memory:" becomes the current test's storage; a path the test chose, such as
    // the profile test's file, is kept.
    options.databasePath = storage_test::Resolve(options.databasePath);
    return options;
  }
  static httplib::Headers Headers(const std::string& secretKey) {
    // No key sends no header at all, rather than an empty one.
    if (secretKey.empty()) return {};
    return {{"SecretKey", secretKey}};
  }
  static Answer Read(const httplib::Result& result) {
    Answer a;
    // A request that got no reply keeps http at 0 and the envelope null, so status() is -1 and a
    // comparison fails without an exception.
    if (!result) return a;
    a.http = result->status;
    // Parsing without exceptions: bad text yields a discarded value, which status() also turns
    // into -1.
    a.envelope = Json::parse(result->body, nullptr, false);
    return a;
  }
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that is missing reads as an empty string, so a caller can join files that may not
  // exist.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path TempDir(const std::string& name) {
  // The process id keeps parallel test processes apart, as an unseeded rand gives the same numbers
  // in each; the random part separates calls within one process.
  auto dir = std::filesystem::temp_directory_path() /
             (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
  std::filesystem::create_directories(dir);
  return dir;
}

// Every case below that touches stored data runs on each storage.
class BackendLeaderboard : public storage_test::OnEachStorage {};
RUN_ON_EACH_STORAGE(BackendLeaderboard);
class BackendParameters : public storage_test::OnEachStorage {};
RUN_ON_EACH_STORAGE(BackendParameters);
class BackendAccounts : public storage_test::OnEachStorage {};
RUN_ON_EACH_STORAGE(BackendAccounts);
class BackendStorage : public storage_test::OnEachStorage {};
RUN_ON_EACH_STORAGE(BackendStorage);

// ---- Scores and boards ----

Answer PostScore(Backend& b, const std::string& key, int points, std::int64_t traceId,
                 const std::string& scoreKey = "Prm1") {
  // Points travel as text, since the server refuses a JSON number there. The trace id is what
  // marks a retry: posting the same one again adds nothing.
  return b.Post(kApi + "LeaderBoard/postpoint/",
                Json{{"Point", std::to_string(points)},
                     {"ParameterKey", scoreKey},
                     {"TraceId", traceId},
                     {"Timestamp", b.now.load()}},
                key);
}

Answer ReadBoard(Backend& b, const std::string& key, const std::string& syncKey,
                 int pageIndex = 0, int pageSize = 10) {
  // The page index counts from zero, so index 1 with ten rows a page starts at the eleventh row.
  return b.Get(kApi + "leaderBoard/user/getallpointsonmultipledatabasebysynckey?SyncKey=" +
                   syncKey + "&pageindex=" + std::to_string(pageIndex) +
                   "&pagesize=" + std::to_string(pageSize),
               key);
}

std::vector<int> Ranks(const Answer& board) {
  // Kept in row order, so one comparison checks both the ranks and the listing.
  std::vector<int> ranks;
  for (const auto& row : board.data()["LeaderBoardPoints"]) ranks.push_back(row["Rank"]);
  return ranks;
}
std::vector<std::string> Names(const Answer& board) {
  std::vector<std::string> names;
  for (const auto& row : board.data()["LeaderBoardPoints"]) names.push_back(row["Nickname"]);
  return names;
}

// Twelve players end at 900 twice, 700 three times, then 500, 400, 300, 250, 100, 50 and 10.
// Equals share a rank and the next total skips the places they took, hence 1, 1, 3, 3, 3, 6.
TEST_P(BackendLeaderboard, PointsAddUpPerEventAndRanksShareTies) {
  // The run spans three events: its tokens must outlive them.
  BackendServerOptions options;
  // The clock moves from day 5 to just past day 60 while the keys issued at the start stay in use.
  options.accessTokenLifetime = std::chrono::seconds(365 * kDay);
  Backend b(options);
  // Totals, posted in this order: ties are listed by who reached the total first.
  const std::vector<std::pair<std::string, std::vector<int>>> players = {
      {"P0", {200, 300}}, {"P5", {900}}, {"P1", {400, 500}}, {"P2", {700}}, {"P3", {700}},
      {"P4", {400}},      {"P6", {100}}, {"P7", {50}},       {"P8", {300}}, {"P9", {250}},
      {"P10", {700}},     {"P11", {10}}};
  std::map<std::string, std::string> keys;
  // The first post gets 1001, so P0's 200 is 1001 and its 300 is 1002, the number sent again
  // further down.
  std::int64_t trace = 1000;
  for (const auto& [name, posts] : players) {
    keys[name] = b.Guest("device-" + name, name);
    for (int points : posts) ASSERT_EQ(PostScore(b, keys[name], points, ++trace).status(), 200);
  }

  auto page0 = ReadBoard(b, keys["P7"], "Ldr1");
  ASSERT_EQ(page0.status(), 200) << page0.envelope;
  EXPECT_EQ(Ranks(page0), (std::vector<int>{1, 1, 3, 3, 3, 6, 7, 8, 9, 10}));
  // P5 comes before P1 although both have 900: P5 had it after one post, before P1's second.
  EXPECT_EQ(Names(page0),
            (std::vector<std::string>{"P5", "P1", "P2", "P3", "P10", "P0", "P4", "P8", "P9", "P6"}));
  EXPECT_EQ(page0.data()["MyRank"], 11);  // P7 is not on the first page
  EXPECT_EQ(page0.data()["MyPoint"], 50);
  // Twelve entries at ten a page make two pages.
  EXPECT_EQ(page0.envelope["totalpage"], 2);
  const auto& top = page0.data()["LeaderBoardPoints"][0];
  EXPECT_EQ(top["UserId"], std::to_string(b.IdOf(keys["P5"])));
  EXPECT_EQ(top["Point"], 900);
  EXPECT_EQ(top["LeaderBoardId"], 1);

  auto page1 = ReadBoard(b, keys["P1"], "Ldr1", 1);
  EXPECT_EQ(Ranks(page1), (std::vector<int>{11, 12}));
  EXPECT_EQ(Names(page1), (std::vector<std::string>{"P7", "P11"}));
  // MyRank and MyPoint describe the caller wherever the page lies; P1 stands on the first page,
  // not this one.
  EXPECT_EQ(page1.data()["MyRank"], 1);
  EXPECT_EQ(page1.data()["MyPoint"], 900);
  // Four a page, second page: rows five to eight. It opens with P10, the last of the three equals,
  // whose rank is still 3.
  EXPECT_EQ(Ranks(ReadBoard(b, keys["P1"], "Ldr1", 1, 4)), (std::vector<int>{3, 6, 7, 8}));
  // A page past the end is an empty success, not an error.
  EXPECT_TRUE(ReadBoard(b, keys["P1"], "Ldr1", 5).data()["LeaderBoardPoints"].empty());

  // A retried post (same trace id) counts once; a new one adds and moves the rank.
  auto again = PostScore(b, keys["P0"], 300, 1002);
  // The repeat leaves P0 at 500 points and rank 6, not at 800.
  EXPECT_EQ(again.data(), (Json{{"MyRank", 6}, {"MyPoint", 500}}));
  // 500 and 450 make 950, which passes the two totals of 900.
  EXPECT_EQ(PostScore(b, keys["P0"], 450, 5000).data(), (Json{{"MyRank", 1}, {"MyPoint", 950}}));

  // Somebody who never posted: rank 0, no points, yet the page is there.
  const std::string newcomer = b.Guest("device-new");
  auto theirs = ReadBoard(b, newcomer, "Ldr1");
  EXPECT_EQ(theirs.data()["MyRank"], 0);
  EXPECT_EQ(theirs.data()["MyPoint"], 0);
  EXPECT_EQ(theirs.data()["LeaderBoardPoints"].size(), 10u);

  // Event 2 starts a fresh board "Ldr2"; "Ldr1" now shows the closed event 1.
  b.now = srv::EventStart(2) + kDay;
  // P7's 50 points belong to event 1, so on the new board it has no rank yet.
  auto fresh = ReadBoard(b, keys["P7"], "Ldr2");
  EXPECT_TRUE(fresh.data()["LeaderBoardPoints"].empty());
  EXPECT_EQ(fresh.data()["MyRank"], 0);
  EXPECT_EQ(fresh.envelope["totalpage"], 0);
  // The digit of the score key matches that of the board: Prm2 feeds Ldr2.
  EXPECT_EQ(PostScore(b, keys["P7"], 70, 6000, "Prm2").data(),
            (Json{{"MyRank", 1}, {"MyPoint", 70}}));
  EXPECT_EQ(ReadBoard(b, keys["P7"], "Ldr2").data()["LeaderBoardPoints"][0]["LeaderBoardId"], 2);
  EXPECT_EQ(ReadBoard(b, keys["P7"], "Ldr1").data()["MyPoint"], 50);

  // Seconds before event 3 the game may already post under event 3's key: it counts there,
  // not in event 1.
  b.now = srv::EventStart(3) - 10;
  // P11 already had 10 points in event 1. An answer of 5 instead of 15 shows that the post opened
  // event 3's total.
  EXPECT_EQ(PostScore(b, keys["P11"], 5, 7000, "Prm1").data(),
            (Json{{"MyRank", 1}, {"MyPoint", 5}}));
  b.now = srv::EventStart(3) + 1;
  auto third = ReadBoard(b, keys["P11"], "Ldr1");
  EXPECT_EQ(Names(third), (std::vector<std::string>{"P11"}));
  // LeaderBoardId is the number of the event, so the board read as Ldr1 now says 3.
  EXPECT_EQ(third.data()["LeaderBoardPoints"][0]["LeaderBoardId"], 3);
}

TEST_P(BackendLeaderboard, RowsShowTheCurrentNicknameAndAvatar) {
  Backend b;
  const std::string key = b.Guest("device-a", "Old");
  ASSERT_EQ(b.Post(kApi + "user/updateprofile/", Json{{"Nickname", "New"}}, key).status(), 200);
  // The avatar is a stored parameter, not a part of the profile, so it goes through the storage
  // call. Operation 0 replaces the value, and a null event id stores it outside the events.
  Json batch = {{"request", Json::array({{{"Operation", 0},
                                          {"EventId", nullptr},
                                          {"Value", "iVBORw0KGgo="},
                                          {"Parameter", "PlayerAvatar"}}})}};
  ASSERT_EQ(b.Post(kApi + "storage/setparameters/", batch, key).status(), 200);
  PostScore(b, key, 42, 1);
  const auto row = ReadBoard(b, key, "Ldr1").data()["LeaderBoardPoints"][0];
  EXPECT_EQ(row["Nickname"], "New");
  EXPECT_EQ(row["Avatar"], "iVBORw0KGgo=");
  EXPECT_EQ(row["Project"], "");
}

TEST_P(BackendLeaderboard, RefusesBadScoresAndBoardQueries) {
  Backend b;
  const std::string key = b.Guest("device-bad");
  const std::string post = kApi + "LeaderBoard/postpoint/";
  const std::string board = kApi + "leaderBoard/user/getallpointsonmultipledatabasebysynckey";
  // One thing is wrong in each body: the points must be text of plain digits that fits 32 signed
  // bits (2147483648 is one too many), the score key must match in case, the trace id must be a
  // whole number, the timestamp must be there, and the body must be an object.
  const char* badPosts[] = {
      R"({"Point":"12a","ParameterKey":"Prm1","TraceId":1,"Timestamp":1})",
      R"({"Point":"","ParameterKey":"Prm1","TraceId":1,"Timestamp":1})",
      R"({"Point":"-5","ParameterKey":"Prm1","TraceId":1,"Timestamp":1})",
      R"({"Point":"2147483648","ParameterKey":"Prm1","TraceId":1,"Timestamp":1})",
      R"({"Point":" 7","ParameterKey":"Prm1","TraceId":1,"Timestamp":1})",
      R"({"Point":7,"ParameterKey":"Prm1","TraceId":1,"Timestamp":1})",
      R"({"Point":"7","ParameterKey":"scor","TraceId":1,"Timestamp":1})",
      R"({"Point":"7","ParameterKey":"prm1","TraceId":1,"Timestamp":1})",
      R"({"Point":"7","ParameterKey":"Prm1","TraceId":"1","Timestamp":1})",
      R"({"Point":"7","ParameterKey":"Prm1","TraceId":1.5,"Timestamp":1})",
      R"({"Point":"7","ParameterKey":"Prm1","TraceId":1})",
      R"(["Point"])",
  };
  for (const char* body : badPosts) {
    auto a = b.Post(post, std::string(body), key);
    EXPECT_EQ(a.status(), 400) << body;
    EXPECT_TRUE(a.data().is_null()) << body;
  }
  // A board name is required and must be a known one, page indexes start at 0, and a page holds 1
  // to 100 rows.
  for (const std::string query :
       {"", "?SyncKey=Ldr3", "?SyncKey=Ldr1&pageindex=-1", "?SyncKey=Ldr1&pagesize=0",
        "?SyncKey=Ldr1&pagesize=101", "?SyncKey=Ldr1&pageindex=x"})
    EXPECT_EQ(b.Get(board + query, key).status(), 400) << query;
  // Nothing bad reached the board.
  EXPECT_EQ(ReadBoard(b, key, "Ldr1").data()["MyRank"], 0);
}

// Works on the storage directly, without a server, and compares it with a plain map of totals that
// is updated alongside. Ranks are then counted by brute force from that map, so the storage's own
// way of ranking is checked against an independent one.
TEST_P(BackendLeaderboard, RanksMatchACountOfHigherTotals) {
  // Totals from 0 to past 2^40 with many ties, moved by posts across prefix boundaries.
  auto db = srv::OpenBackendStorage(Database());
  // A fixed seed gives the same totals and posts on each run and each storage, so a failure can be
  // repeated.
  std::mt19937_64 random(11);
  std::vector<srv::BoardSeed> seeds;
  for (int i = 0; i < 300; ++i) {
    const int kind = i % 4;
    // Four kinds by turns: 0 to 4 for crowds of equals, 0 to 69,999, anything below 2^40 (64
    // random bits less 24), and 255, 511 or 767. The last sit one short of a multiple of 256, so a
    // single point carries them over it.
    const std::int64_t points = kind == 0   ? static_cast<std::int64_t>(random() % 5)
                                : kind == 1 ? static_cast<std::int64_t>(random() % 70000)
                                : kind == 2 ? static_cast<std::int64_t>(random() >> 24)
                                            : 255 + 256 * static_cast<std::int64_t>(random() % 3);
    seeds.push_back({"seed-" + std::to_string(i), "", points});
  }
  auto ids = db->SeedBoard(1, seeds);
  ASSERT_TRUE(ids);
  std::map<std::int64_t, std::int64_t> totals;
  // Ids are matched to seeds by position, so SeedBoard must return them in the order given.
  for (std::size_t i = 0; i < ids->size(); ++i) totals[(*ids)[i]] = seeds[i].points;
  // When each account last changed its total: ties are listed by it, then by account.
  std::map<std::int64_t, std::int64_t> reached;
  std::int64_t trace = 0;
  for (int i = 0; i < 200; ++i) {
    const std::int64_t id = (*ids)[random() % ids->size()];
    // Every third post adds a single point, the small move that takes 255 to 256; the others add
    // up to 2147483646.
    const std::int64_t points = i % 3 == 0 ? 1 : static_cast<std::int64_t>(random() % 2147483647);
    ASSERT_TRUE(db->PostPoints(id, 1, ++trace, points, 0));
    totals[id] += points;
    reached[id] = trace;  // the post's own number: only posts fill that table
  }
  std::vector<std::int64_t> sorted;
  for (const auto& [id, total] : totals) sorted.push_back(id);
  // Totals are negated to put the largest first. An account that was never posted to reads as 0 in
  // reached, so among equals it comes before those that posted, and the account id settles the
  // rest.
  std::sort(sorted.begin(), sorted.end(), [&](std::int64_t a, std::int64_t b) {
    return std::tuple(-totals[a], reached[a], a) < std::tuple(-totals[b], reached[b], b);
  });
  // One more than the number of strictly higher totals: for 9, 9 and 7 this gives 1, 1 and 3.
  auto rankOf = [&](std::int64_t points) {
    std::int64_t above = 0;
    for (const auto& [id, total] : totals) above += total > points ? 1 : 0;
    return above + 1;
  };
  for (const auto& [id, total] : totals) {
    // One row is asked for because only the caller's own standing and the entry count are checked,
    // and these do not depend on the page.
    auto page = db->ReadBoard(id, 1, 0, 1);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->mine.points, total);
    ASSERT_EQ(page->mine.rank, rankOf(total)) << total;
    EXPECT_EQ(page->entries, 300);
  }
  // Pages of 7 and of 300 across the whole board: rows in board order, each rank counting
  // the higher totals, wherever a page starts among equals.
  for (const std::int64_t size : {7, 300}) {
    std::vector<std::int64_t> listed;
    // At 7 a page the 300 rows take 42 full pages and a last one of 6, so pages also begin in the
    // middle of equals.
    for (std::int64_t offset = 0; offset < 300; offset += size) {
      auto page = db->ReadBoard((*ids)[0], 1, offset, size);
      ASSERT_TRUE(page);
      for (const auto& row : page->rows) {
        EXPECT_EQ(row.points, totals[row.accountId]);
        EXPECT_EQ(row.rank, rankOf(row.points)) << "offset " << offset;
        listed.push_back(row.accountId);
      }
    }
    // The pages joined must give the whole order, so a row repeated or lost at a page boundary
    // shows up here.
    EXPECT_EQ(listed, sorted) << "pages of " << size;
  }
  // The offset equals the number of entries, so it is the first position with nothing on it: a
  // successful read with no rows.
  auto past = db->ReadBoard((*ids)[0], 1, 300, 7);
  ASSERT_TRUE(past);
  EXPECT_TRUE(past->rows.empty());
}

// Several server processes on one database: here two servers in one process, each with its
// own connections, which is all the database sees of two processes.
class BackendSharedDatabase : public storage_test::OnEachStorage {};
// PostgreSQL alone, as both servers must open one database, while a SQLite ":memory:" database
// belongs to its connection.
INSTANTIATE_TEST_SUITE_P(, BackendSharedDatabase,
                         ::testing::Values(storage_test::Storage::Postgres),
                         storage_test::StorageName);

TEST_P(BackendSharedDatabase, TwoServersServeTheSamePlayersAndConcurrentPostsAllLand) {
  // Both resolve the default path to this test's schema, and that is all they share.
  Backend a, b;
  // Signed in on one, known on the other.
  const std::string sara = a.Guest("device-sara", "Sara");
  EXPECT_EQ(b.IdOf(sara), a.IdOf(sara));
  EXPECT_EQ(b.IdOf(b.Guest("device-sara")), a.IdOf(sara));
  // 40 players with 25 posts each are the 1,000 posts.
  constexpr int kPlayers = 40, kPostsEach = 25, kThreads = 16;
  std::vector<std::string> keys;
  for (int i = 0; i < kPlayers; ++i)
    keys.push_back((i % 2 ? a : b).Guest("device-" + std::to_string(i), "P" + std::to_string(i)));
  // 1,000 posts from 16 threads, every other one to the other server. Player i posts
  // i * 1000 + its post number, so all totals differ.
  std::atomic<int> next{0}, failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      // The shared counter hands out each number once; a thread stops when it draws 1,000 or more.
      for (int n; (n = next++) < kPlayers * kPostsEach;) {
        // Number 83, for example, is player 3's post 2, worth 3,002 points and sent to server a.
        const int player = n % kPlayers, post = n / kPlayers;
        Backend& server = n % 2 ? a : b;
        // n + 1 is unique over all posts, so none is taken for a retry of another. Failures are
        // counted and checked after the join, not asserted inside a thread.
        if (PostScore(server, keys[player], player * 1000 + post, n + 1).status() != 200) ++failed;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failed, 0);
  // One page of 100 holds all players. Sara has signed in but not posted, so she takes no row.
  auto board = ReadBoard(a, sara, "Ldr1", 0, 100);
  ASSERT_EQ(board.status(), 200) << board.envelope;
  const auto& rows = board.data()["LeaderBoardPoints"];
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kPlayers));
  std::set<std::string> players;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Row 0 must be player 39 and row 39 player 0, since a higher number means a higher total.
    const int player = kPlayers - 1 - static_cast<int>(r);  // the biggest totals first
    EXPECT_EQ(rows[r]["Nickname"], "P" + std::to_string(player));
    // 25 times the player's thousands plus 0 + 1 + ... + 24 = 300: player 3 ends at 75,300. A lost
    // or doubled post would change the sum.
    EXPECT_EQ(rows[r]["Point"], player * 1000 * kPostsEach + kPostsEach * (kPostsEach - 1) / 2);
    EXPECT_EQ(rows[r]["Rank"], static_cast<int>(r) + 1);
    players.insert(rows[r]["UserId"].get<std::string>());
  }
  EXPECT_EQ(players.size(), static_cast<std::size_t>(kPlayers));
  // Player 0 has just 300 points and so comes last, read here through the other server.
  EXPECT_EQ(ReadBoard(b, keys[0], "Ldr1").data()["MyRank"], kPlayers);
}

// A child process runs one server and the test process the other, on the same schema. Threads post
// to both until the child is killed, and the board read from the survivor is then compared with
// the number of answered posts.
TEST_P(BackendSharedDatabase, AServerKilledMidLoadLosesNoAnsweredPostAndTheOtherServesOn) {
  // The other server in a child process, so that it can be killed outright.
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  // Forked before this process starts its own server, because a child receives only the thread
  // that called fork.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeEnds[0]);
    BackendServerOptions options;
    // The child builds its options by hand: the same database, and a clock fixed at the time where
    // Backend starts, so both servers are in event 1.
    options.databasePath = Database();
    options.clock = [] { return srv::kFirstEventStart + 5 * kDay; };
    BackendServer server(options);
    const int port = server.Start("127.0.0.1", 0);
    // The parent cannot know the port the system picked, so it travels through the pipe. _exit
    // ends the child without running the test's teardown, which would drop the schema the parent
    // is using.
    if (::write(pipeEnds[1], &port, sizeof port) != sizeof port) ::_exit(1);
    // The server works on its own threads; this one just waits for the kill.
    for (;;) ::pause();
  }
  ::close(pipeEnds[1]);
  int childPort = 0;
  // The parent has closed its writing end, so if the child dies before it reports, the read ends
  // with 0 bytes instead of waiting for ever.
  const bool started = ::read(pipeEnds[0], &childPort, sizeof childPort) == sizeof childPort;
  ::close(pipeEnds[0]);
  // Done ahead of the assertion, which leaves the test at once and would leave the child running.
  if (!started) ::kill(child, SIGKILL);
  ASSERT_TRUE(started && childPort > 0);

  Backend b;
  const std::string key = b.Guest("device-k");
  // Posts of one point each alternate between the two servers; the child dies once 100 are
  // answered, in the middle of the others.
  constexpr int kPosts = 600;
  std::atomic<int> next{0}, answered{0}, failedHere{0};
  std::atomic<bool> killed{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int n; (n = next++) < kPosts;) {
        // Odd numbers go to the child and even ones to b, 300 each.
        const bool toChild = n % 2 == 1;
        httplib::Client client("127.0.0.1", toChild ? childPort : b.port);
        // The timeouts turn a request that the kill leaves hanging into a failed one, so its
        // thread can go on and be joined.
        client.set_connection_timeout(2);
        client.set_read_timeout(5);
        // One point per post and a new trace id each time, so the total at the end equals the
        // number of posts that were stored.
        const Json body{{"Point", "1"}, {"ParameterKey", "Prm1"}, {"TraceId", n + 1},
                        {"Timestamp", b.now.load()}};
        auto result = client.Post((kApi + "LeaderBoard/postpoint/").c_str(),
                                  {{"SecretKey", key}}, body.dump(), "application/json");
        const bool ok = result && result->status == 200 &&
                        Json::parse(result->body, nullptr, false).value("status", 0) == 200;
        // The order matters: each success is counted first, and the exchange lets a single thread
        // send the kill even when several pass 100 together.
        if (ok && ++answered >= 100 && !killed.exchange(true)) ::kill(child, SIGKILL);
        // Failures at the child are expected once it is dead; those at b are not.
        if (!ok && !toChild) ++failedHere;
      }
    });
  for (auto& t : threads) t.join();
  // If fewer than 100 posts were answered the child is still alive, and waitpid below would not
  // return.
  if (!killed.exchange(true)) ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);

  EXPECT_EQ(failedHere, 0);
  // The 300 posts to b must all be answered, whatever became of the child's.
  EXPECT_GE(answered, kPosts / 2);
  EXPECT_LT(answered, kPosts);  // the child did die mid-load
  // Every answered post is on the board; a post the child committed but never answered may
  // be there too.
  const std::int64_t total = ReadBoard(b, key, "Ldr1").data()["MyPoint"].get<std::int64_t>();
  // The total may exceed the answered count by posts whose reply was lost, but never the 600 that
  // were sent.
  EXPECT_GE(total, answered.load());
  EXPECT_LE(total, kPosts);
}

// An event lasts 30 days and they are numbered from 1; a time before the first one gives 0.
TEST(LeaderboardEvents, EventArithmetic) {
  using srv::EventAt;
  using srv::EventOfBoard;
  const std::int64_t start = srv::kFirstEventStart;
  EXPECT_EQ(EventAt(start), 1);
  EXPECT_EQ(EventAt(start + 30 * kDay - 1), 1);  // 2019-08-29 23:59:59
  EXPECT_EQ(EventAt(start + 30 * kDay), 2);      // 2019-08-30 00:00:00
  EXPECT_EQ(EventAt(start - 1), 0);
  struct Case {
    int board;
    std::int64_t at, event;
  };
  // Odd events use board 1 and even ones board 2. On day 40 event 2 is running, so board 2 gives 2
  // and board 1 still shows event 1. At the start of event 80, board 1 shows 79 in the same way.
  // Half a minute early a board already counts for its next event; an hour early it does not, and
  // board 2 has no past event then, hence 0.
  const Case cases[] = {
      {1, start, 1},
      {2, start + 40 * kDay, 2},
      {1, start + 40 * kDay, 1},             // the closed event
      {2, start + 30 * kDay - 30, 2},        // the next event's key, half a minute early
      {2, start + 30 * kDay - 3600, 0},      // an hour early it is the other board's past
      {1, srv::EventStart(80) + 5, 79},
  };
  for (const auto& c : cases) EXPECT_EQ(EventOfBoard(c.board, c.at), c.event) << c.at;
}

// ---- Player parameters ----

Answer ReadParameters(Backend& b, const std::string& key, const std::string& names,
                      const std::string& eventId = "null") {
  // Names are given as a comma-separated list and, like the event id, go into the query unescaped.
  // The text "null" asks for the value kept without an event.
  return b.Get(kApi + "storage/getparameters?eventId=" + eventId + "&parameters=" + names +
                   "&pageindex=0&pagesize=10",
               key);
}

Json Update(int operation, const Json& value, const std::string& parameter,
            const Json& eventId = nullptr) {
  // Operation 0 replaces the stored value, 1 adds to it and 2 subtracts from it.
  return {{"Operation", operation}, {"EventId", eventId}, {"Value", value}, {"Parameter", parameter}};
}

Answer WriteParameters(Backend& b, const std::string& key, const Json& items) {
  return b.Post(kApi + "storage/setparameters/", Json{{"request", items}}, key);
}

TEST_P(BackendParameters, NewAccountReadsDefaultsThenWrittenValues) {
  Backend b;
  const std::string key = b.Guest("device-p");
  // The profile asks for more than a page's worth of names at once: all come back.
  const std::string all =
      "PlayerRank,SpeedRecord,SplashSession,LoseTimes,Coin,RegisterMode,NickNameCounter,"
      "PlayerNickName,PlayerLevel,OnlineScore,TotalDistOnline,Count1st,Count2nd,Count3rd,"
      "MostDistOnline,OnlineTotalScore,OfflineHighScore,PlayerAvatar,OnlineRunTries,"
      "GameVersion,DeviceId";
  auto fresh = ReadParameters(b, key, all);
  ASSERT_EQ(fresh.status(), 200) << fresh.envelope;
  ASSERT_EQ(fresh.data().size(), 21u);
  // Status 201 marks a default given for a parameter that was never written; a stored value comes
  // with 200.
  for (const auto& item : fresh.data()) EXPECT_EQ(item["Status"], 201) << item;
  // Answers follow the order of the names asked for, and Coin is the fifth. Comparing the dumped
  // text also fixes the order of the fields.
  EXPECT_EQ(fresh.data()[4].dump(),
            R"({"Status":201,"Message":"Default value",)"
            R"("Data":{"Parameter":"Coin","Value":0,"DefaultValue":0}})");
  EXPECT_EQ(fresh.data()[20]["Data"], (Json{{"Parameter", "DeviceId"}, {"Value", ""},
                                             {"DefaultValue", ""}}));
  EXPECT_EQ(fresh.data()[14]["Data"]["Value"], 0.0);

  // The items are applied in order, each seeing the result of the one before: Coin goes 10, 15,
  // 12. LoseTimes starts from its default 0 and drops to -7, the null replace stores nothing and
  // answers 204, and Coin under event 7 starts from a 0 of its own and becomes 4.
  auto written = WriteParameters(
      b, key,
      Json::array({Update(0, 10, "Coin"), Update(1, 5, "Coin"), Update(2, 3, "Coin"),
                   Update(0, 1.25, "MostDistOnline"), Update(1, 0.1, "MostDistOnline"),
                   Update(2, 7, "LoseTimes"), Update(0, "dev-1", "DeviceId"),
                   Update(0, nullptr, "PlayerNickName"), Update(1, 4, "Coin", "7")}));
  ASSERT_EQ(written.status(), 200) << written.envelope;
  std::vector<Json> values;
  std::vector<int> statuses;
  for (const auto& item : written.data()) {
    values.push_back(item["Data"]["Value"]);
    statuses.push_back(item["Status"]);
  }
  EXPECT_EQ(values, (std::vector<Json>{10, 15, 12, 1.25, 1.35, -7, "dev-1", "", 4}));
  EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 200, 200, 200, 200, 204, 200}));

  auto back = ReadParameters(b, key, "Coin,MostDistOnline,LoseTimes,DeviceId,PlayerNickName,Coin");
  std::vector<int> backStatuses;
  values.clear();
  for (const auto& item : back.data()) {
    backStatuses.push_back(item["Status"]);
    values.push_back(item["Data"]["Value"]);
  }
  // PlayerNickName is still at its default because the null was not stored, and Coin, asked for
  // twice, is answered twice.
  EXPECT_EQ(backStatuses, (std::vector<int>{200, 200, 200, 200, 201, 200}));
  EXPECT_EQ(values, (std::vector<Json>{12, 1.35, -7, "dev-1", "", 12}));
  // The event-7 value lives apart from the one without an event.
  EXPECT_EQ(ReadParameters(b, key, "Coin", "7").data()[0]["Data"]["Value"], 4);
  // Nothing was written under event 8, so it gives the default and not another event's value.
  EXPECT_EQ(ReadParameters(b, key, "Coin", "8").data()[0]["Status"], 201);

  // A null Replace never wipes a stored value; another account sees only its own.
  WriteParameters(b, key, Json::array({Update(0, "Sara", "PlayerNickName")}));
  auto kept = WriteParameters(b, key, Json::array({Update(0, nullptr, "PlayerNickName")}));
  // 204 says that nothing was stored, and the answer carries the value that remains.
  EXPECT_EQ(kept.data()[0]["Status"], 204);
  EXPECT_EQ(kept.data()[0]["Data"]["Value"], "Sara");
  const std::string other = b.Guest("device-q");
  EXPECT_EQ(ReadParameters(b, other, "Coin,PlayerNickName").data()[0]["Status"], 201);
  // An empty batch is accepted and answered with an empty list.
  EXPECT_EQ(WriteParameters(b, other, Json::array()).data(), Json::array());
}

TEST_P(BackendParameters, BadBatchesAreRefusedWhole) {
  Backend b;
  const std::string key = b.Guest("device-r");
  // 647 below the 32-bit limit, so the Increase by 1000 in the list below overflows.
  ASSERT_EQ(WriteParameters(b, key, Json::array({Update(0, 2147483000, "Coin")})).status(), 200);
  const Json bad[] = {
      Json::array({Update(0, 1, "Gold")}),                   // unknown name
      Json::array({Update(0, 1, "coin")}),                   // names are case-sensitive
      Json::array({Update(0, 1, "Coin_7")}),                 // list items are not kept
      Json::array({Update(0, "12", "Coin")}),                // text for an int
      Json::array({Update(0, 1.5, "Coin")}),                 // fraction for an int
      Json::array({Update(0, 2147483648LL, "Coin")}),        // past 32 bits
      Json::array({Update(0, 1e39, "MostDistOnline")}),      // past the float range
      Json::array({Update(0, 5, "DeviceId")}),               // number for a text
      Json::array({Update(1, "x", "DeviceId")}),             // Increase on a text
      Json::array({Update(3, 1, "Coin")}),                   // no such operation
      Json::array({Update(1, nullptr, "Coin")}),             // Increase of nothing
      Json::array({Update(0, 1, "Coin", "-3")}),             // bad event id
      Json::array({Update(0, 1, "Coin", "x")}),
      Json::array({Update(0, 5, "LoseTimes"), Update(1, 1000, "Coin")}),  // overflow: all or none
      Json::array({Json{{"Operation", 0}, {"Value", 1}}}),   // no name
      Json::array({7}),
  };
  for (const auto& items : bad) {
    auto a = WriteParameters(b, key, items);
    EXPECT_EQ(a.status(), 400) << items;
    EXPECT_TRUE(a.data().is_null()) << items;
  }
  // "request" must be an array of items and must be present.
  EXPECT_EQ(b.Post(kApi + "storage/setparameters/", Json{{"request", "Coin"}}, key).status(), 400);
  EXPECT_EQ(b.Post(kApi + "storage/setparameters/", Json::object(), key).status(), 400);
  auto read = ReadParameters(b, key, "Coin,LoseTimes");
  // Coin is untouched, and LoseTimes, a valid item that shared its batch with the overflow, was
  // not kept either.
  EXPECT_EQ(read.data()[0]["Data"]["Value"], 2147483000);
  EXPECT_EQ(read.data()[1]["Status"], 201);  // the refused batch wrote nothing

  // In turn: a known name beside an unknown one, no list, an empty list, a trailing comma that
  // leaves an empty name, and an event id that is not a number.
  for (const std::string query : {"eventId=null&parameters=Coin,Gold", "eventId=null",
                                  "eventId=null&parameters=", "eventId=null&parameters=Coin,",
                                  "eventId=abc&parameters=Coin"})
    EXPECT_EQ(b.Get(kApi + "storage/getparameters?" + query, key).status(), 400) << query;
}

// ---- Accounts ----

TEST_P(BackendAccounts, GameServicesSignInChecksTheIdToken) {
  const std::string secret = "test-secret";
  BackendServerOptions options;
  // This shared secret is what the server checks signatures with; the test signs its tokens with
  // the same one.
  options.idTokenSecret = secret;
  Backend b(options);
  const std::string path = kApi + "user/googleoauth2/";
  auto login = [&](const std::string& token, const std::string& email = "sara@example.invalid",
                   const std::string& nickname = "") {
    return b.Post(path, Json{{"Browser", "browser"},
                             {"OAuthToken", token},
                             {"Nickname", nickname},
                             {"Email", email},
                             {"GameKey", 1}});
  };
  const srv::IdTokenClaims sara{"gs-1001", "sara@example.invalid", "Sara K"};
  // Expiry is counted on the server's clock, the one the test sets, so the token is good for an
  // hour of that time.
  const std::string token = srv::SignSharedSecretIdToken(secret, sara, b.now + 3600);

  auto first = login(token);
  ASSERT_EQ(first.status(), 200) << first.envelope;
  EXPECT_EQ(first.data()["Nickname"], "Sara K");  // the provider's name, none being sent
  EXPECT_EQ(first.data()["SecretKey"].get<std::string>().size(), 64u);
  auto second = login(srv::SignSharedSecretIdToken(secret, sara, b.now + 3600), "", "Other");
  ASSERT_EQ(second.status(), 200);
  // The token's subject, gs-1001, finds the account again. The nickname sent this time does not
  // rename an account that exists.
  EXPECT_EQ(second.data()["Id"], first.data()["Id"]);
  EXPECT_EQ(second.data()["Nickname"], "Sara K");
  EXPECT_EQ(b.IdOf(second.data()["SecretKey"].get<std::string>()), first.data()["Id"].get<std::int64_t>());
  // Another subject makes another account, and an empty e-mail in both token and request is
  // accepted.
  auto omid = login(srv::SignSharedSecretIdToken(secret, {"gs-2002", "", "Omid"}, b.now + 60), "");
  EXPECT_NE(omid.data()["Id"], first.data()["Id"]);

  // Forged, altered, expired or foreign tokens sign nobody in.
  // A character inside the signature (the last one also carries unused bits).
  std::string flipped = token;
  char& inside = flipped[flipped.size() - 5];
  // Picks a letter that differs from the one there, so the signature changes whatever it was.
  inside = inside == 'A' ? 'B' : 'A';
  // Cuts the token at its last dot, which leaves header and payload without a signature.
  const std::string payloadOnly = token.substr(0, token.rfind('.'));
  const auto dot = token.find('.');
  // The cut uses the position of the first dot in the other token, which fits because the same
  // signer writes the same header. What is left is payload and signature.
  const std::string otherPayload =
      srv::SignSharedSecretIdToken("other", {"gs-2002", "", ""}).substr(dot + 1);
  // Sara's header and signature around another subject's payload: the signature no longer covers
  // what it stands beside.
  const std::string swapped = token.substr(0, dot + 1) + otherPayload.substr(0, otherPayload.find('.')) +
                              token.substr(token.rfind('.'));
  // Sara's payload behind a different header, with nothing after the last dot.
  const std::string unsignedToken = "eyJhbGciOiJub25lIn0." + payloadOnly.substr(dot + 1) + ".";
  const std::string forged[] = {
      srv::SignSharedSecretIdToken("guessed", sara, b.now + 60),
      flipped,
      payloadOnly,
      swapped,
      unsignedToken,
      srv::SignSharedSecretIdToken(secret, sara, b.now - 1),
      srv::SignSharedSecretIdToken(secret, sara, b.now.load()),  // expires this second
      srv::SignSharedSecretIdToken(secret, sara),                // never expires: refused
      srv::SignSharedSecretIdToken(secret, {"", "x@example.invalid", "x"}, b.now + 60),
      "not-a-token",
  };
  // All of them get the same 401 with no data, whether the secret, the text, the lifetime or the
  // subject is at fault.
  for (const auto& bad : forged) {
    auto a = login(bad);
    EXPECT_EQ(a.status(), 401) << bad;
    EXPECT_TRUE(a.data().is_null());
  }
  // The e-mail sent must be the token's.
  EXPECT_EQ(login(token, "mallory@example.invalid").status(), 401);
  // E-mails are compared without regard to letter case.
  EXPECT_EQ(login(token, "SARA@example.invalid").status(), 200);
  // A request without the token field is malformed, so it gets 400 and not the 401 of a refused
  // token.
  EXPECT_EQ(b.Post(path, Json{{"Browser", "browser"}, {"Email", ""}, {"GameKey", 1}}).status(), 400);

  // Without a secret the sign-in is closed, however the token was made.
  Backend closed;
  EXPECT_EQ(closed.Post(path, Json{{"Browser", "browser"},
                                   {"OAuthToken", srv::SignSharedSecretIdToken("", sara, closed.now + 60)},
                                   {"Nickname", ""},
                                   {"Email", ""},
                                   {"GameKey", 1}})
                .status(),
            401);
}

TEST_P(BackendAccounts, ProfileUpdateChangesTheNicknameAndDropsPasswords) {
  auto dir = TempDir("backend-profile");
  std::mutex mutex;
  std::string log;
  BackendServerOptions options;
  // On SQLite the file itself is searched for the password.
  const bool onFile = GetParam() == storage_test::Storage::Sqlite;
  // On PostgreSQL the path stays at its default and resolves to the test's schema.
  if (onFile) options.databasePath = (dir / "backend.db").string();
  options.log = [&](const std::string& line) {
    // The server may log from its own threads while requests are served.
    std::lock_guard lock(mutex);
    log += line + "\n";
  };
  {
    // The block ends the Backend before the files and the log are searched, so nothing is still
    // writing to them.
    Backend b(options);
    const std::string key = b.Guest("device-u", "Before");
    const std::string path = kApi + "user/updateprofile/";
    auto renamed = b.Post(path,
                          Json{{"Nickname", "\u0633\u0627\u0631\u0627"},
                               {"OldPassword", "hunter2-old"},
                               {"Password", "hunter2-new"}},
                          key);
    ASSERT_EQ(renamed.status(), 200) << renamed.envelope;
    EXPECT_EQ(renamed.data()["Nickname"], "\u0633\u0627\u0631\u0627");
    // A rename issues no new access token; the field is there but null.
    EXPECT_TRUE(renamed.data()["SecretKey"].is_null());
    EXPECT_EQ(b.Get(kApi + "user/me/", key).data()["Nickname"], "\u0633\u0627\u0631\u0627");
    // The game's own name change sends a blank password pair.
    EXPECT_EQ(b.Post(path, Json{{"Nickname", "Sara"}, {"OldPassword", " "}, {"Password", " "}}, key)
                  .data()["Nickname"],
              "Sara");
    // An empty nickname leaves the present one in place.
    EXPECT_EQ(b.Post(path, Json{{"Nickname", ""}}, key).data()["Nickname"], "Sara");

    // A number as nickname, 65 characters and a number as password are refused; 64 characters,
    // just below, are still accepted.
    for (const Json& bad : {Json{{"Nickname", 5}}, Json{{"Nickname", std::string(65, 'x')}},
                            Json{{"Nickname", "x"}, {"Password", 1234}}})
      EXPECT_EQ(b.Post(path, bad, key).status(), 400) << bad;
    EXPECT_EQ(b.Post(path, Json{{"Nickname", std::string(64, 'x')}}, key).status(), 200);
    EXPECT_EQ(b.Post(path, Json{{"Nickname", "Sara"}}).status(), 401);
  }
  if (onFile) {
    // SQLite can keep recent writes in the -wal file beside the database, so both are searched. If
    // that file is gone it reads as empty.
    const std::string files = ReadFile(dir / "backend.db") + ReadFile(dir / "backend.db-wal");
    EXPECT_EQ(files.find("hunter2"), std::string::npos);
    // Finding the device id shows that the search does look at stored account data, which gives
    // the missing password its meaning.
    EXPECT_NE(files.find("device-u"), std::string::npos);
  }
  EXPECT_EQ(log.find("hunter2"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST_P(BackendAccounts, PushTokenIsStoredPerAccount) {
  Backend b;
  const std::string sara = b.Guest("device-s");
  const std::string omid = b.Guest("device-o");
  const std::string path = kApi + "pushnotification/UpdateUserFcmId/";
  auto a = b.Post(path, Json{{"FcmId", "fcm-token-1"}}, sara);
  EXPECT_EQ(a.status(), 200);
  EXPECT_TRUE(a.data().is_string());
  // A second token replaces the first instead of being added to it.
  b.Post(path, Json{{"FcmId", "fcm-token-2"}}, sara);
  std::optional<std::string> stored;
  ASSERT_TRUE(b.server.database().ReadPushToken(b.IdOf(sara), stored));
  EXPECT_EQ(stored, "fcm-token-2");
  ASSERT_TRUE(b.server.database().ReadPushToken(b.IdOf(omid), stored));
  // The variable still held Sara's token, so the read must clear it for an account that has none
  // and yet report success.
  EXPECT_FALSE(stored);
  for (const Json& bad : {Json{{"FcmId", ""}}, Json{{"FcmId", 12}}, Json::object()})
    EXPECT_EQ(b.Post(path, bad, omid).status(), 400);
  EXPECT_EQ(b.Post(path, Json{{"FcmId", "x"}}).status(), 401);
}

TEST_P(BackendStorage, CloudRecordRoundTripsAsJsonText) {
  Backend b;
  const std::string key = b.Guest("device-c");
  auto none = b.Get(kApi + "storage/get/", key);
  EXPECT_EQ(none.status(), 200);
  // A player who has saved nothing gets a success with null data, not an error.
  EXPECT_TRUE(none.data().is_null());

  const std::string record = R"({"Lvl":3,"GV":"1.2","INV":true,"DI":"x","AI":2})";
  EXPECT_EQ(b.Post(kApi + "storage/set/", Json{{"Data", record}}, key).status(), 200);
  auto got = b.Get(kApi + "storage/get/", key);
  ASSERT_EQ(got.status(), 200);
  // The record comes back as the text that was sent, character for character, not as a nested
  // object.
  EXPECT_EQ(got.data(), record);
  std::vector<std::string> keys;
  // The order of the keys can be checked because Json here keeps them as they were received.
  for (const auto& item : got.envelope.items()) keys.push_back(item.key());
  // "data" sits right before "totalpage", where the client's unquoting looks for it.
  EXPECT_EQ(keys, (std::vector<std::string>{"status", "message", "data", "totalpage"}));

  // Refused are null, text that is not JSON, JSON text that is not an object, and an object sent
  // directly instead of as text.
  for (const Json& bad : {Json{{"Data", nullptr}}, Json{{"Data", "not json"}},
                          Json{{"Data", "[1]"}}, Json{{"Data", Json{{"Lvl", 1}}}}})
    EXPECT_EQ(b.Post(kApi + "storage/set/", bad, key).status(), 400) << bad;
  EXPECT_EQ(b.Get(kApi + "storage/get/", key).data(), record);  // still the last good one
}

TEST_P(BackendAccounts, AccountOperationsNeedAValidSecretKey) {
  Backend b;
  const std::vector<std::pair<std::string, std::string>> calls = {
      {"POST", "user/updateprofile/"},
      {"GET", "storage/getparameters?eventId=null&parameters=Coin&pageindex=0&pagesize=10"},
      {"POST", "storage/setparameters/"},
      {"GET", "storage/get/"},
      {"POST", "storage/set/"},
      {"POST", "LeaderBoard/postpoint/"},
      {"GET", "leaderBoard/user/getallpointsonmultipledatabasebysynckey?SyncKey=Ldr1"},
      {"POST", "pushnotification/UpdateUserFcmId/"},
      {"POST", "user/logout/"},
  };
  for (const auto& [verb, path] : calls) {
    // One call without the header and one with an unknown key.
    for (const std::string key : {"", "0123456789abcdef"}) {
      // The body "{}" lacks the fields these operations need, so 401 instead of 400 shows that the
      // key is checked before the body.
      auto a = verb == "GET" ? b.Get(kApi + path, key) : b.Post(kApi + path, std::string("{}"), key);
      EXPECT_EQ(a.status(), 401) << verb << " " << path;
    }
  }
}

TEST_P(BackendAccounts, AccessTokensExpireAndLogOutRevokesTheCallersTokenAtOnce) {
  BackendServerOptions options;
  options.accessTokenLifetime = std::chrono::seconds(30 * kDay);
  Backend b(options);
  const std::string phone = b.Guest("device-phone", "Sara");
  const std::string tablet = b.Guest("device-phone");  // the same account, its own token
  const std::int64_t id = b.IdOf(phone);
  EXPECT_EQ(b.IdOf(tablet), id);

  // Checked a moment ago (and so remembered), yet refused right after the log-out.
  auto out = b.Post(kApi + "user/logout/", std::string("{}"), phone);
  EXPECT_EQ(out.status(), 200) << out.envelope;
  for (const auto& path : {"user/me/", "storage/get/"})
    EXPECT_EQ(b.Get(kApi + path, phone).status(), 401) << path;
  // Logging out needs a valid key as well, so a second time is refused.
  EXPECT_EQ(b.Post(kApi + "user/logout/", std::string("{}"), phone).status(), 401);
  EXPECT_EQ(b.IdOf(tablet), id);  // the other device stays signed in

  // A token lives its lifetime from the sign-in that issued it, and not a second more.
  const std::string fresh = b.Guest("device-phone");
  // The last second of the token's life: issued at T, it still works at T + 30 days - 1 and is
  // refused at T + 30 days.
  b.now += 30 * kDay - 1;
  EXPECT_EQ(b.Get(kApi + "user/me/", fresh).status(), 200);
  b.now += 1;
  // It was accepted one second earlier, so a remembered check must not outlast the expiry.
  auto expired = b.Get(kApi + "user/me/", fresh);
  EXPECT_EQ(expired.status(), 401);
  EXPECT_EQ(expired.http, 200);
  EXPECT_EQ(b.IdOf(b.Guest("device-phone")), id);  // signing in again gives a working one
}

TEST_P(BackendStorage, WhatOnePlayerStoresIsCapped) {
  Backend b;
  const std::string key = b.Guest("device-caps");
  auto setParameter = [&](const std::string& name, const std::string& value) {
    return WriteParameters(b, key, Json::array({Update(0, value, name)}));
  };
  // The limit itself is allowed and one byte more is refused; the text parameters below follow the
  // same rule with their own limit.
  EXPECT_EQ(setParameter("PlayerAvatar", std::string(srv::kMaxAvatarBytes, 'A')).status(), 200);
  auto avatar = setParameter("PlayerAvatar", std::string(srv::kMaxAvatarBytes + 1, 'A'));
  EXPECT_EQ(avatar.status(), 400);
  // The message names the parameter, which tells a size refusal from other 400 answers.
  EXPECT_NE(avatar.envelope["message"].get<std::string>().find("PlayerAvatar is larger than"),
            std::string::npos)
      << avatar.envelope;
  EXPECT_EQ(setParameter("PlayerNickName", std::string(srv::kMaxTextParameterBytes + 1, 'n')).status(),
            400);
  EXPECT_EQ(setParameter("DeviceId", std::string(srv::kMaxTextParameterBytes, 'd')).status(), 200);

  const auto nickname = b.Post(kApi + "user/updateprofile/", Json{{"Nickname", std::string(65, 'x')}}, key);
  EXPECT_EQ(nickname.status(), 400);
  // The value alone is 64 KiB, so with the JSON around it the record is a little larger than that.
  const std::string bigRecord = R"({"Lvl":")" + std::string(64 * 1024, 'r') + R"("})";
  EXPECT_EQ(b.Post(kApi + "storage/set/", Json{{"Data", bigRecord}}, key).status(), 400);
  // The page a board reader gets stays small however the players fill their profiles.
  PostScore(b, key, 10, 1);
  auto page = ReadBoard(b, key, "Ldr1");
  // The row carries the avatar of exactly the allowed size: the refused larger one did not replace
  // it.
  EXPECT_EQ(page.data()["LeaderBoardPoints"][0]["Avatar"].get<std::string>().size(),
            srv::kMaxAvatarBytes);
}

}  // namespace
