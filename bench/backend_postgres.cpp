// The backend on PostgreSQL with one, two and four `backend_server` processes sharing one
// database server: guest sign-ins, score posts and deep board pages per second, the calls
// spread round-robin over the processes. Each server process is held to a core of its own;
// this process (the clients) and PostgreSQL share the other cores.
//
// The database: BENCH_BACKEND_POSTGRES names a server to use (a schema of its own is made
// there and dropped at the end); otherwise a throw-away PostgreSQL is started as
// scripts/test.sh starts one (initdb in a temporary folder under BENCH_BACKEND_DB_DIR or the
// temporary folder, a free loopback port, the postgres user when run as root), with its
// commits synced to disk as a real server's are, and stopped at the end. Without PostgreSQL the
// program says so and exits 0. BENCH_PG_ROWS sets the board's seeded accounts (100,000): a
// rank on this storage counts the board's index, so posts slow down as the board grows.
//
// Each case prints one line "figure backend_postgres.<what> processes=N key=value ...".
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "servers/backend/BackendStorage.h"
#include "servers/backend/LeaderboardEvents.h"

#ifndef BACKEND_SERVER_BINARY
#error "BACKEND_SERVER_BINARY must name the built backend_server"
#endif

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kConnections = 32;  // client connections in all, spread over the processes
constexpr int kPosters = kConnections;
constexpr int kPostsPerConnection = 400;
constexpr int kSignInsPerConnection = 200;
constexpr int kReadsPerConnection = 50;
// Inside event 1, as bench_backend_board: "Prm1"/"Ldr1" name its board.
constexpr std::int64_t kNow = srv::kFirstEventStart + 5 * 86400;

double Percentile(std::vector<double>& values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

int Rows() {
  const char* rows = std::getenv("BENCH_PG_ROWS");
  const int n = rows && *rows ? std::atoi(rows) : 100'000;
  return std::max(n, 1);
}

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

bool Exec(PGconn* pg, const std::string& sql) {
  PGresult* r = PQexec(pg, sql.c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  return ok;
}

// The database server for the whole run and the schema the benchmark's tables live in.
class Database {
 public:
  // Empty why(): ready. Otherwise why() says why the benchmark cannot run.
  Database() {
    std::string server;
    if (const char* given = std::getenv("BENCH_BACKEND_POSTGRES"); given && *given) {
      server = given;
    } else {
      server = StartOwn();
      if (server.empty()) return;
    }
    admin_ = PQconnectdb(server.c_str());
    if (PQstatus(admin_) != CONNECTION_OK) {
      why_ = std::string("the PostgreSQL server is not reachable: ") + PQerrorMessage(admin_);
      return;
    }
    PQsetNoticeProcessor(admin_, [](void*, const char*) {}, nullptr);
    schema_ = "bench_" + std::to_string(::getpid());
    if (!Exec(admin_, "CREATE SCHEMA " + schema_)) {
      why_ = "cannot make a schema on the PostgreSQL server";
      schema_.clear();
      return;
    }
    address_ = server + (server.find('?') == std::string::npos ? "?" : "&") +
               "options=-csearch_path%3D" + schema_;
  }
  ~Database() {
    if (!schema_.empty()) Exec(admin_, "DROP SCHEMA " + schema_ + " CASCADE");
    if (admin_) PQfinish(admin_);
    if (!dir_.empty()) {
      Run(ctl_ + " -D " + (dir_ / "data").string() + " -m fast stop >/dev/null 2>&1");
      fs::remove_all(dir_);
    }
  }
  const std::string& why() const { return why_; }
  const std::string& address() const { return address_; }
  bool own() const { return !dir_.empty(); }
  bool Sql(const std::string& sql) { return Exec(admin_, sql); }

 private:
  int Run(const std::string& command) { return std::system((asOwner_ + command).c_str()); }

  // initdb and pg_ctl as scripts/test.sh runs them; "" (and why_ set) when that cannot be.
  std::string StartOwn() {
    std::vector<fs::path> bins;
    std::error_code error;
    for (const auto& version : fs::directory_iterator("/usr/lib/postgresql", error))
      if (fs::exists(version.path() / "bin" / "initdb")) bins.push_back(version.path() / "bin");
    if (bins.empty()) {
      why_ = "PostgreSQL is not installed";
      return "";
    }
    // Highest version first (numerically, as sort -V does).
    std::sort(bins.begin(), bins.end(), [](const fs::path& a, const fs::path& b) {
      return std::atoi(a.parent_path().filename().c_str()) <
             std::atoi(b.parent_path().filename().c_str());
    });
    const fs::path bin = bins.back();
    ctl_ = (bin / "pg_ctl").string();
    // The server refuses to run as root: there it runs as the package's own user.
    if (::getuid() == 0) {
      if (std::system("id postgres >/dev/null 2>&1") != 0) {
        why_ = "no unprivileged postgres user to run PostgreSQL as";
        return "";
      }
      asOwner_ = "runuser -u postgres -- ";
    }
    const char* root = std::getenv("BENCH_BACKEND_DB_DIR");
    std::string pattern =
        ((root && *root ? fs::path(root) : fs::temp_directory_path()) / "bench-backend-pg.XXXXXX")
            .string();
    if (!::mkdtemp(pattern.data())) {
      why_ = "cannot make a folder for PostgreSQL";
      return "";
    }
    dir_ = pattern;
    if (::getuid() == 0) std::system(("chown postgres " + dir_.string()).c_str());
    const int port = FreePort();
    const std::string data = (dir_ / "data").string();
    if (Run((bin / "initdb").string() + " -D " + data +
            " -U backend --auth=trust -E UTF8 --locale=C >" + (dir_ / "initdb.log").string() +
            " 2>&1") != 0) {
      why_ = "initdb failed (" + (dir_ / "initdb.log").string() + ")";
      return "";
    }
    // Loopback only. Commits are synced (fsync and synchronous_commit as shipped): an answered
    // post is on disk, as the SQLite figures' are.
    if (Run(ctl_ + " -D " + data + " -l " + (dir_ / "server.log").string() +
            " -w -t 60 start -o \"-c listen_addresses=127.0.0.1 -c port=" + std::to_string(port) +
            " -c unix_socket_directories=" + dir_.string() +
            " -c max_connections=300 -c shared_buffers=256MB\" >/dev/null") != 0) {
      why_ = "the PostgreSQL server did not start";
      return "";
    }
    return "postgresql://backend@127.0.0.1:" + std::to_string(port) + "/postgres";
  }

  std::string why_;
  std::string address_;
  std::string schema_;
  PGconn* admin_ = nullptr;
  fs::path dir_;
  std::string ctl_;
  std::string asOwner_;
};

Database* theDatabase = nullptr;

// The seeded board and the posters' tokens, made once for every case.
struct Seeded {
  std::vector<std::string> posterKeys;
  std::string readerKey;  // the last account's: its own line counts the whole board
};

Seeded& Seed() {
  static Seeded seeded = [] {
    Seeded s;
    auto storage = srv::OpenBackendStorage(theDatabase->address(), [] { return kNow; });
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int64_t> points(0, 50'000'000);
    std::vector<srv::BoardSeed> seeds;
    const int rows = Rows();
    seeds.reserve(static_cast<std::size_t>(rows));
    int worstAt = 0;
    std::int64_t worst = -1;
    for (int i = 0; i < rows; ++i) {
      const std::int64_t p = points(random);
      if (worst < 0 || p < worst) worst = p, worstAt = i;
      seeds.push_back({"seed-" + std::to_string(i), "Player " + std::to_string(i), p});
    }
    if (!storage->SeedBoard(srv::EventAt(kNow), seeds)) throw std::runtime_error("seeding failed");
    s.readerKey = storage->GuestSignIn("seed-" + std::to_string(worstAt), "", "")->secretKey;
    for (int i = 0; i < kPosters; ++i)
      s.posterKeys.push_back(storage->GuestSignIn("poster-" + std::to_string(i), "", "")->secretKey);
    storage.reset();
    // Counts over the rank index read it alone once the table is vacuumed.
    theDatabase->Sql("VACUUM ANALYZE board_points");
    theDatabase->Sql("VACUUM ANALYZE accounts");
    return s;
  }();
  return seeded;
}

// `count` backend_server processes on the database, each held to a core of its own (the last
// ones), stopped when this goes.
class ServerProcesses {
 public:
  explicit ServerProcesses(int count) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    for (int i = 0; i < count; ++i) Launch(cores - 1 - i);
  }
  ~ServerProcesses() {
    for (pid_t pid : pids_) ::kill(pid, SIGTERM);
    for (pid_t pid : pids_) {
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
  }
  const std::vector<int>& ports() const { return ports_; }
  bool ok() const { return !ports_.empty() && ports_.size() == pids_.size(); }

 private:
  void Launch(int core) {
    int out[2];
    if (::pipe(out) != 0) return;
    const std::string clock = std::to_string(kNow);
    const pid_t pid = ::fork();
    if (pid == 0) {
      cpu_set_t cpus;
      CPU_ZERO(&cpus);
      CPU_SET(std::max(core, 0), &cpus);
      ::sched_setaffinity(0, sizeof cpus, &cpus);
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::execl(BACKEND_SERVER_BINARY, BACKEND_SERVER_BINARY, "--db", theDatabase->address().c_str(),
              "--port", "0", "--quiet", "--clock", clock.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    pids_.push_back(pid);
    // "backend listening on 127.0.0.1:PORT"
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    const auto colon = line.rfind(':');
    if (colon != std::string::npos) ports_.push_back(std::atoi(line.c_str() + colon + 1));
  }

  std::vector<pid_t> pids_;
  std::vector<int> ports_;
};

std::unique_ptr<httplib::Client> Connect(int port) {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
  client->set_keep_alive(true);
  client->set_tcp_nodelay(true);
  return client;
}

bool EnvelopeOk(const httplib::Result& result) {
  return result && result->status == 200 && result->body.rfind(R"({"status":200,)", 0) == 0;
}

struct Load {
  double perSecond = 0, p50 = 0, p99 = 0;
  std::int64_t failures = 0;
};

// kConnections connections, connection c on process c mod N, each making `calls` calls of
// `call(client, c, i)`; true from it means answered with status 200.
Load RunLoad(const ServerProcesses& servers, int calls,
             const std::function<bool(httplib::Client&, int, int)>& call) {
  std::vector<std::vector<double>> perThread(kConnections);
  std::atomic<std::int64_t> failures{0};
  std::vector<std::thread> threads;
  const auto started = Clock::now();
  for (int c = 0; c < kConnections; ++c) {
    threads.emplace_back([&, c] {
      auto client = Connect(servers.ports()[static_cast<std::size_t>(c) % servers.ports().size()]);
      auto& mine = perThread[static_cast<std::size_t>(c)];
      mine.reserve(static_cast<std::size_t>(calls));
      for (int i = 0; i < calls; ++i) {
        const auto sent = Clock::now();
        if (!call(*client, c, i)) ++failures;
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
      }
    });
  }
  for (auto& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::vector<double> all;
  for (auto& v : perThread) all.insert(all.end(), v.begin(), v.end());
  Load load;
  load.perSecond = static_cast<double>(all.size()) / seconds;
  load.p50 = Percentile(all, 0.50);
  load.p99 = Percentile(all, 0.99);
  load.failures = failures.load();
  return load;
}

void Report(benchmark::State& state, const char* what, int processes, const Load& load) {
  state.counters["per_s"] = load.perSecond;
  state.counters["p50_ms"] = load.p50;
  state.counters["p99_ms"] = load.p99;
  state.counters["failures"] = static_cast<double>(load.failures);
  std::printf("figure backend_postgres.%s processes=%d connections=%d rows=%d per_s=%.0f "
              "p50_ms=%.3f p99_ms=%.3f failures=%lld\n",
              what, processes, kConnections, Rows(), load.perSecond, load.p50, load.p99,
              static_cast<long long>(load.failures));
}

// Argument: server processes.
void BM_SignIns(benchmark::State& state) {
  const int processes = static_cast<int>(state.range(0));
  Seed();
  ServerProcesses servers(processes);
  if (!servers.ok()) return state.SkipWithError("a backend_server process did not start");
  static std::atomic<int> round{0};
  const int r = round++;
  Load load;
  for (auto _ : state) {
    load = RunLoad(servers, kSignInsPerConnection, [r](httplib::Client& client, int c, int i) {
      const std::string body = R"({"GuestDeviceId":"signin-)" + std::to_string(r) + "-" +
                               std::to_string(c) + "-" + std::to_string(i) +
                               R"(","Nickname":"","GameKey":1234})";
      return EnvelopeOk(client.Post("/api/standalone/user/guestlogin/", body, "application/json"));
    });
  }
  Report(state, "signin", processes, load);
}

void BM_PostScores(benchmark::State& state) {
  const int processes = static_cast<int>(state.range(0));
  Seeded& seeded = Seed();
  ServerProcesses servers(processes);
  if (!servers.ok()) return state.SkipWithError("a backend_server process did not start");
  static std::atomic<std::int64_t> traceId{1};
  Load load;
  for (auto _ : state) {
    load = RunLoad(servers, kPostsPerConnection, [&](httplib::Client& client, int c, int) {
      const httplib::Headers headers = {{"SecretKey", seeded.posterKeys[static_cast<std::size_t>(c)]}};
      const std::string body = R"({"Point":"1234","ParameterKey":"Prm1","TraceId":)" +
                               std::to_string(traceId++) + R"(,"Timestamp":1565000000})";
      return EnvelopeOk(client.Post("/api/standalone/LeaderBoard/postpoint/", headers, body,
                                    "application/json"));
    });
  }
  Report(state, "post", processes, load);
}

// Pages of 10 at the board's middle, read by the last account.
void BM_ReadDeepPage(benchmark::State& state) {
  const int processes = static_cast<int>(state.range(0));
  Seeded& seeded = Seed();
  ServerProcesses servers(processes);
  if (!servers.ok()) return state.SkipWithError("a backend_server process did not start");
  const std::string path =
      "/api/standalone/leaderBoard/user/getallpointsonmultipledatabasebysynckey?SyncKey=Ldr1"
      "&pageindex=" + std::to_string(Rows() / 20) + "&pagesize=10";
  const httplib::Headers headers = {{"SecretKey", seeded.readerKey}};
  Load load;
  for (auto _ : state) {
    load = RunLoad(servers, kReadsPerConnection, [&](httplib::Client& client, int, int) {
      return EnvelopeOk(client.Get(path, headers));
    });
  }
  Report(state, "deep_page", processes, load);
}

BENCHMARK(BM_SignIns)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostScores)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDeepPage)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The clients and PostgreSQL keep off the server processes' cores (the last four).
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  if (cores > 5) {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    for (int i = 0; i < cores - 4; ++i) CPU_SET(i, &cpus);
    ::sched_setaffinity(0, sizeof cpus, &cpus);
  }
  Database database;
  if (!database.why().empty()) {
    std::printf("bench_backend_postgres: skipped: %s\n", database.why().c_str());
    return 0;
  }
  theDatabase = &database;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
