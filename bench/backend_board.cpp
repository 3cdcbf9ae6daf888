// The local backend's leaderboard at scale: 1,000,000 accounts on the current event's board,
// the server in a child process held to one CPU core, its database a file on disk committed
// with a full sync (every post durable before its answer). Clients run in this process on the
// other cores over loopback, one keep-alive connection each.
//
// - BM_PostScores/N: N connections post scores as fast as answers come; posts per second and
//   the latency percentiles of all posts.
// - BM_ReadBoard/page/reader: one connection reads a page of 10 (page 50,000 is offset
//   500,000), read by the leader or by the last account (whose own rank counts the board).
//
// Each prints one line "figure <name> key=value ..." for scripts. BM_DiskSync prints what one
// sync of the database's disk costs at the time: few connections cannot post faster than it.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "servers/backend/BackendDatabase.h"
#include "servers/backend/BackendServer.h"
#include "servers/backend/LeaderboardEvents.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAccounts = 1'000'000;
constexpr int kPosters = 64;
constexpr int kPostsPerConnection = 1000;

double Percentile(std::vector<double>& values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

// Where the database goes: BENCH_BACKEND_DB_DIR, else the temporary folder. A folder in
// memory (/dev/shm) takes the disk out and shows what the server's core alone keeps up with.
std::filesystem::path DatabaseRoot() {
  const char* dir = std::getenv("BENCH_BACKEND_DB_DIR");
  return dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
}

// The server, seeded, in a child process pinned to one core. The child serves until this
// process closes its end of the pipe.
struct ServerProcess {
  pid_t pid = -1;
  int port = 0;
  int toChild = -1;
  std::string leaderKey, lastKey;
  std::vector<std::string> posterKeys;

  ServerProcess() {
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) throw std::runtime_error("no pipe");
    pid = ::fork();
    if (pid == 0) {
      ::close(up[0]);
      ::close(down[1]);
      RunChild(up[1], down[0]);
      ::_exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    toChild = down[1];
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(up[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    ::close(up[0]);
    std::istringstream lines(text);
    lines >> port >> leaderKey >> lastKey;
    for (std::string key; lines >> key;) posterKeys.push_back(key);
    if (port <= 0 || posterKeys.size() != kPosters) throw std::runtime_error("server child failed");
  }
  ~ServerProcess() {
    ::close(toChild);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }

  static void RunChild(int up, int down) {
    // One core, the last one: the clients get the others.
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    CPU_SET(std::max(0u, std::thread::hardware_concurrency() - 1), &cpus);
    ::sched_setaffinity(0, sizeof cpus, &cpus);

    const auto dir = DatabaseRoot() / ("bench-backend-board-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    srv::BackendServerOptions options;
    options.databasePath = (dir / "backend.db").string();
    const std::int64_t now = srv::kFirstEventStart + 5 * 86400;  // inside event 1
    options.clock = [now] { return now; };
    int bestAt = 0, worstAt = 0;
    {
      // Seeded through a database of its own, closed before serving: the close copies the
      // seeding's whole journal back, which would otherwise land in the middle of the posts.
      srv::BackendDatabase db(options.databasePath, options.clock);
      std::mt19937 random(7);
      std::uniform_int_distribution<std::int64_t> points(0, 50'000'000);
      std::vector<srv::BoardSeed> seeds;
      seeds.reserve(kAccounts);
      std::int64_t best = -1, worst = -1;
      for (int i = 0; i < kAccounts; ++i) {
        const std::int64_t p = points(random);
        if (p > best) best = p, bestAt = i;
        if (worst < 0 || p < worst) worst = p, worstAt = i;
        seeds.push_back({"seed-" + std::to_string(i), "Player " + std::to_string(i), p});
      }
      if (!db.SeedBoard(srv::EventAt(now), seeds)) ::_exit(1);
    }
    {
      srv::BackendServer server(options);
      auto& db = server.database();
      std::string out;
      out += std::to_string(server.Start("127.0.0.1", 0)) + "\n";
      out += db.GuestSignIn("seed-" + std::to_string(bestAt), "", "")->secretKey + "\n";
      out += db.GuestSignIn("seed-" + std::to_string(worstAt), "", "")->secretKey + "\n";
      for (int i = 0; i < kPosters; ++i)
        out += db.GuestSignIn("poster-" + std::to_string(i), "", "")->secretKey + "\n";
      [[maybe_unused]] auto w = ::write(up, out.data(), out.size());
      ::close(up);
      char byte;
      while (::read(down, &byte, 1) > 0) {
      }
      server.Stop();
    }
    std::filesystem::remove_all(dir);
  }
};

ServerProcess& Server() {
  static ServerProcess server;
  return server;
}

std::unique_ptr<httplib::Client> Connect(int port) {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
  client->set_keep_alive(true);
  client->set_tcp_nodelay(true);
  return client;
}

bool EnvelopeOk(const httplib::Result& result) {
  return result && result->status == 200 && result->body.rfind(R"({"status":200,)", 0) == 0;
}

// What one sync of the disk costs right now: a durable commit cannot be cheaper, so the posts
// per second of few connections follow it.
void BM_DiskSync(benchmark::State& state) {
  const auto path = DatabaseRoot() / ("bench-backend-sync-" + std::to_string(::getpid()));
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string page(4096, 'x');
  std::vector<double> latencies;
  for (auto _ : state) {
    const auto started = Clock::now();
    [[maybe_unused]] auto n = ::pwrite(fd, page.data(), page.size(), 0);
    ::fdatasync(fd);
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
  }
  ::close(fd);
  std::filesystem::remove(path);
  const double p50 = Percentile(latencies, 0.5);
  state.counters["p50_ms"] = p50;
  std::printf("figure backend_board.disk_sync p50_ms=%.3f\n", p50);
}
BENCHMARK(BM_DiskSync)->Iterations(200)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Argument: connections posting at once.
void BM_PostScores(benchmark::State& state) {
  ServerProcess& server = Server();
  const int connections = static_cast<int>(state.range(0));
  static std::atomic<std::int64_t> traceId{1};
  std::vector<double> latencies;
  std::atomic<std::int64_t> failures{0};
  double seconds = 0;
  for (auto _ : state) {
    std::vector<std::vector<double>> perThread(static_cast<std::size_t>(connections));
    std::vector<std::thread> threads;
    const auto started = Clock::now();
    for (int c = 0; c < connections; ++c) {
      threads.emplace_back([&, c] {
        auto client = Connect(server.port);
        const httplib::Headers headers = {
            {"SecretKey", server.posterKeys[static_cast<std::size_t>(c) % kPosters]}};
        auto& mine = perThread[static_cast<std::size_t>(c)];
        mine.reserve(kPostsPerConnection);
        for (int i = 0; i < kPostsPerConnection; ++i) {
          const std::string body = R"({"Point":"1234","ParameterKey":"Prm1","TraceId":)" +
                                   std::to_string(traceId++) + R"(,"Timestamp":1565000000})";
          const auto sent = Clock::now();
          if (!EnvelopeOk(client->Post("/api/standalone/LeaderBoard/postpoint/", headers, body,
                                       "application/json")))
            ++failures;
          mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        }
      });
    }
    for (auto& t : threads) t.join();
    seconds = std::chrono::duration<double>(Clock::now() - started).count();
    latencies.clear();
    for (auto& v : perThread) latencies.insert(latencies.end(), v.begin(), v.end());
  }
  const double posts = static_cast<double>(latencies.size());
  const double perSecond = posts / seconds;
  const double p50 = Percentile(latencies, 0.50), p99 = Percentile(latencies, 0.99);
  state.counters["posts_per_s"] = perSecond;
  state.counters["p50_ms"] = p50;
  state.counters["p99_ms"] = p99;
  state.counters["failures"] = static_cast<double>(failures.load());
  std::printf("figure backend_board.post connections=%d server_cores=1 rows=%d posts_per_s=%.0f "
              "p50_ms=%.3f p99_ms=%.3f failures=%lld\n",
              connections, kAccounts, perSecond, p50, p99,
              static_cast<long long>(failures.load()));
}

// Arguments: page index (pages of 10), reader (0 the leader, 1 the last account).
void BM_ReadBoard(benchmark::State& state) {
  ServerProcess& server = Server();
  auto client = Connect(server.port);
  const httplib::Headers headers = {
      {"SecretKey", state.range(1) == 0 ? server.leaderKey : server.lastKey}};
  const std::string path =
      "/api/standalone/leaderBoard/user/getallpointsonmultipledatabasebysynckey?SyncKey=Ldr1"
      "&pageindex=" + std::to_string(state.range(0)) + "&pagesize=10";
  std::int64_t failures = 0;
  std::vector<double> latencies;
  for (auto _ : state) {
    const auto sent = Clock::now();
    if (!EnvelopeOk(client->Get(path, headers))) ++failures;
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
  }
  double sum = 0;
  for (double v : latencies) sum += v;
  const double mean = sum / static_cast<double>(latencies.size());
  const double p99 = Percentile(latencies, 0.99);
  state.counters["mean_ms"] = mean;
  state.counters["p99_ms"] = p99;
  state.counters["failures"] = static_cast<double>(failures);
  std::printf("figure backend_board.read offset=%lld reader=%s server_cores=1 rows=%d mean_ms=%.3f "
              "p99_ms=%.3f failures=%lld\n",
              static_cast<long long>(state.range(0) * 10), state.range(1) == 0 ? "leader" : "last",
              kAccounts, mean, p99, static_cast<long long>(failures));
}

BENCHMARK(BM_PostScores)->Arg(1)->Arg(8)->Arg(64)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBoard)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({50'000, 0})
    ->Iterations(2000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
