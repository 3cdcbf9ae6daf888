// The local backend's leaderboard with 100,000 accounts on the current event's board: score
// posts and board reads per second over loopback (one keep-alive connection per thread).
// Board reads are measured for page 0 read by the leader, page 0 read by the last account
// (its own rank counts the whole board) and a page deep in the board.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "servers/backend/BackendServer.h"
#include "servers/backend/LeaderboardEvents.h"

namespace {

constexpr int kAccounts = 100'000;
constexpr int kPosters = 64;

struct Board {
  std::filesystem::path dir;
  std::unique_ptr<srv::BackendServer> server;
  int port = 0;
  std::string leaderKey, lastKey;
  std::vector<std::string> posterKeys;
  std::atomic<std::int64_t> traceId{1};

  Board() {
    dir = std::filesystem::temp_directory_path() /
          ("bench-backend-board-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    srv::BackendServerOptions options;
    options.databasePath = (dir / "backend.db").string();
    const std::int64_t now = srv::kFirstEventStart + 5 * 86400;  // inside event 1
    options.clock = [now] { return now; };
    server = std::make_unique<srv::BackendServer>(options);
    auto& db = server->database();

    std::mt19937 random(7);
    std::uniform_int_distribution<std::int64_t> points(0, 5'000'000);
    std::vector<srv::BoardSeed> seeds;
    seeds.reserve(kAccounts);
    std::int64_t best = -1, worst = -1;
    int bestAt = 0, worstAt = 0;
    for (int i = 0; i < kAccounts; ++i) {
      const std::int64_t p = points(random);
      if (p > best) best = p, bestAt = i;
      if (worst < 0 || p < worst) worst = p, worstAt = i;
      seeds.push_back({"seed-" + std::to_string(i), "Player " + std::to_string(i), p});
    }
    if (!db.SeedBoard(srv::EventAt(now), seeds)) throw std::runtime_error("seeding failed");
    leaderKey = db.GuestSignIn("seed-" + std::to_string(bestAt), "", "")->secretKey;
    lastKey = db.GuestSignIn("seed-" + std::to_string(worstAt), "", "")->secretKey;
    for (int i = 0; i < kPosters; ++i)
      posterKeys.push_back(db.GuestSignIn("poster-" + std::to_string(i), "", "")->secretKey);
    port = server->Start("127.0.0.1", 0);
  }
  ~Board() {
    server->Stop();
    server.reset();
    std::filesystem::remove_all(dir);
  }
};

Board& SharedBoard() {
  static Board board;
  return board;
}

std::unique_ptr<httplib::Client> Connect(int port) {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
  client->set_keep_alive(true);
  // Requests go out in more than one write; without this, delayed ACKs add ~40 ms to each.
  client->set_tcp_nodelay(true);
  return client;
}

bool EnvelopeOk(const httplib::Result& result) {
  return result && result->status == 200 && result->body.rfind(R"({"status":200,)", 0) == 0;
}

void BM_PostScore(benchmark::State& state) {
  Board& board = SharedBoard();
  auto client = Connect(board.port);
  const httplib::Headers headers = {
      {"SecretKey", board.posterKeys[static_cast<std::size_t>(state.thread_index()) % kPosters]}};
  std::int64_t failures = 0;
  for (auto _ : state) {
    const std::string body = R"({"Point":"1234","ParameterKey":"Prm1","TraceId":)" +
                             std::to_string(board.traceId++) + R"(,"Timestamp":1565000000})";
    if (!EnvelopeOk(client->Post("/api/standalone/LeaderBoard/postpoint/", headers, body,
                                 "application/json")))
      ++failures;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["failures"] = static_cast<double>(failures);
}

// Arguments: page index, reader (0 the leader, 1 the last account).
void BM_ReadBoard(benchmark::State& state) {
  Board& board = SharedBoard();
  auto client = Connect(board.port);
  const httplib::Headers headers = {
      {"SecretKey", state.range(1) == 0 ? board.leaderKey : board.lastKey}};
  const std::string path =
      "/api/standalone/leaderBoard/user/getallpointsonmultipledatabasebysynckey?SyncKey=Ldr1"
      "&pageindex=" + std::to_string(state.range(0)) + "&pagesize=10";
  std::int64_t failures = 0;
  for (auto _ : state)
    if (!EnvelopeOk(client->Get(path, headers))) ++failures;
  state.SetItemsProcessed(state.iterations());
  state.counters["failures"] = static_cast<double>(failures);
}

BENCHMARK(BM_PostScore)->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadBoard)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({5000, 0})
    ->Threads(1)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadBoard)->Args({0, 0})->Threads(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
