// The room server under load, all on loopback: rooms of four streaming cars at 20 Hz
// (the server thread's CPU share, relayed packets per second, loss, relay latency), a join
// storm (checked sign-ins and random joins per second) and the roster fan-out with four
// 64 KiB avatars. The load generator spreads its guests over several threads, each guest on
// its own socket as a real client is. Every loop is bounded in time.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "servers/backend/BackendServer.h"
#include "servers/room/RoomGuest.h"
#include "servers/room/RoomServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using eng::rt::Op;

double Seconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

int LoaderThreads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u)); }

// BENCH_ROOM_NICE=N (negative needs root) gives the server's service thread that nice value, so
// that on a machine busy with other work the figures show what the thread does with its core
// rather than how much of one it is given.
void ApplyServiceNice() {
  const char* nice = std::getenv("BENCH_ROOM_NICE");
  if (!nice || !*nice) return;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name != "room-service") continue;
    const auto tid = static_cast<id_t>(std::stol(task.path().filename().string()));
    if (::setpriority(PRIO_PROCESS, tid, std::atoi(nice)) != 0)
      std::fprintf(stderr, "bench_room_relay: cannot set the service thread's nice value\n");
  }
}

// The protocol check alone: the token names its account ("t<id>").
srv::RoomServerOptions RelayOptions() {
  srv::RoomServerOptions o;
  o.tokenCheck = [](const std::string& token) -> std::optional<std::int64_t> {
    if (token.size() < 2 || token[0] != 't') return std::nullopt;
    return std::stoll(token.substr(1));
  };
  o.endlessMode.countdownSeconds = 600;  // the lobby's timer keeps talking, the race never starts
  o.streamsPerSecond = 40;
  return o;
}

struct Guest {
  std::unique_ptr<srv::RoomGuest> client;
  std::int32_t view = 0;
  double nextSend = 0;
};

// Keeps the thread's seated guests answering while the next ones are seated.
void PumpAll(std::vector<Guest>& guests) {
  for (auto& g : guests) g.client->Drain();
}

// One loader thread's guests: `rooms` rooms of four, made and joined by this thread.
std::mutex gSeating;  // one room is filled at a time, so random joins fill it to four

bool SetUpRooms(std::vector<Guest>& guests, int rooms, int port, int firstId) {
  for (int r = 0; r < rooms; ++r) {
    std::unique_lock seating(gSeating, std::defer_lock);
    while (!seating.try_lock()) {
      PumpAll(guests);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (int k = 0; k < 4; ++k) {
      PumpAll(guests);
      Guest g;
      g.client = std::make_unique<srv::RoomGuest>(false);
      if (!g.client->Connect("127.0.0.1", port, 5000)) return false;
      const int id = firstId + r * 4 + k;
      g.client->SignIn(std::to_string(id), "t" + std::to_string(id));
      if (!g.client->WaitForOp(Op::SignedIn, 5000)) return false;
      if (k == 0) g.client->CreateRoom();
      else g.client->JoinRandom();
      auto joined = g.client->WaitFor([](const srv::GuestMessage& m) {
        return m.op == Op::RoomJoined || m.op == Op::JoinRandomFailed;
      }, 5000);
      if (!joined || joined->op != Op::RoomJoined) return false;
      g.view = g.client->actor() * 1000 + 1;
      g.client->Instantiate(g.view, "Davar_Aro_zuzuvoruvuz");
      guests.push_back(std::move(g));
    }
  }
  PumpAll(guests);
  return true;
}

struct RelayResult {
  std::uint64_t sent = 0, received = 0, loops = 0;
  std::vector<float> latencyMs;
};

void StreamFor(std::vector<Guest>& guests, double warmup, double seconds, RelayResult& out) {
  const double start = Seconds(Clock::now());
  const double measureFrom = start + warmup, end = measureFrom + seconds;
  for (std::size_t i = 0; i < guests.size(); ++i) guests[i].nextSend = start + 0.05 * static_cast<double>(i % 20) / 20;
  out.latencyMs.reserve(static_cast<std::size_t>(guests.size() * 3 * 20 * seconds * 1.1));
  std::vector<eng::RealtimeValue> values = {eng::Vector3(0, 0.6f, 100), eng::Quaternion(), eng::Vector3(0, 0, 30), 0.0};
  for (;;) {
    double now = Seconds(Clock::now());
    if (now >= end + 0.2) break;
    ++out.loops;
    for (auto& g : guests) {
      if (now < end && now >= g.nextSend) {
        g.nextSend += 0.05;
        values[3] = now;
        g.client->Stream(g.view, values);
        if (now >= measureFrom) ++out.sent;
      }
      for (const auto& m : g.client->Drain()) {
        if (m.op != Op::Stream || m.values.size() < 4) continue;
        const double* ts = std::get_if<double>(&m.values[3]);
        if (!ts || *ts < measureFrom || *ts >= end) continue;
        ++out.received;
        out.latencyMs.push_back(static_cast<float>((Seconds(m.received) - *ts) * 1000));
      }
    }
    // The loader must not take the cores the server needs: a short rest between rounds.
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
}

float Percentile(std::vector<float>& v, double p) {
  if (v.empty()) return 0;
  auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

void BM_RoomsOfFourStreamingAt20Hz(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  const int threads = std::min(LoaderThreads(), rooms);
  for (auto _ : state) {
    srv::RoomServer server(RelayOptions());
    const int port = server.Start("127.0.0.1", 0);
    ApplyServiceNice();
    std::vector<std::vector<Guest>> perThread(static_cast<std::size_t>(threads));
    std::vector<RelayResult> results(static_cast<std::size_t>(threads));
    std::atomic<bool> ok{true}, go{false};
    std::atomic<int> ready{0};
    const double warmup = 1.0, seconds = 4.0;
    std::vector<std::thread> load;
    for (int t = 0; t < threads; ++t)
      load.emplace_back([&, t] {
        auto& mine = perThread[static_cast<std::size_t>(t)];
        const int count = rooms / threads + (t < rooms % threads ? 1 : 0);
        if (!SetUpRooms(mine, count, port, 1000 + t * 10000)) ok = false;
        ++ready;
        // Seated guests keep answering until every thread is ready.
        while (!go) {
          PumpAll(mine);
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (ok) StreamFor(mine, warmup, seconds, results[static_cast<std::size_t>(t)]);
      });
    while (ready < threads) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    state.counters["seated"] = server.counters().sessions.load();
    const double cpu0 = server.serviceThreadCpuSeconds();
    const auto relayed0 = server.counters().streamsRelayed.load();
    const auto t0 = Clock::now();
    go = true;
    for (auto& th : load) th.join();
    if (!ok) {
      state.SkipWithError("could not seat every guest");
      return;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = server.serviceThreadCpuSeconds() - cpu0;
    const auto relayed = server.counters().streamsRelayed.load() - relayed0;
    RelayResult all;
    for (auto& r : results) {
      all.loops += r.loops;
      all.sent += r.sent;
      all.received += r.received;
      all.latencyMs.insert(all.latencyMs.end(), r.latencyMs.begin(), r.latencyMs.end());
    }
    const double expected = static_cast<double>(all.sent) * 3;
    state.counters["server_cpu_pct"] = 100 * cpu / wall;
    state.counters["relayed_per_s"] = static_cast<double>(relayed) / wall;
    state.counters["loss_pct"] = expected > 0 ? 100 * (1 - static_cast<double>(all.received) / expected) : 0;
    state.counters["p50_ms"] = Percentile(all.latencyMs, 0.50);
    state.counters["p99_ms"] = Percentile(all.latencyMs, 0.99);
    state.counters["loader_threads"] = threads;
    state.counters["loader_loop_ms"] = all.loops ? 1000.0 * wall * threads / static_cast<double>(all.loops) : 0;
    state.counters["refused"] = static_cast<double>(server.counters().refused.load());
    state.counters["sessions"] = server.counters().sessions.load();
    perThread.clear();
    server.Stop();
  }
}
BENCHMARK(BM_RoomsOfFourStreamingAt20Hz)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Sign-ins checked against a real backend, then random joins, as fast as the guests can.
void BM_JoinStorm(benchmark::State& state) {
  const int guestsPerThread = 50;
  const int threads = LoaderThreads();
  for (auto _ : state) {
    srv::BackendServer backend;
    backend.Start("127.0.0.1", 0);
    std::vector<std::pair<std::string, std::string>> accounts;
    for (int i = 0; i < guestsPerThread * threads; ++i) {
      auto a = backend.database().GuestSignIn("storm-" + std::to_string(i), "storm", "");
      accounts.emplace_back(std::to_string(a->account.id), a->secretKey);
    }
    srv::RoomServerOptions options;
    options.backendUrl = backend.baseUrl();
    srv::RoomServer server(options);
    const int port = server.Start("127.0.0.1", 0);
    std::atomic<int> joined{0};
    const auto t0 = Clock::now();
    std::vector<std::thread> storm;
    std::vector<std::vector<std::unique_ptr<srv::RoomGuest>>> kept(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t)
      storm.emplace_back([&, t] {
        for (int i = 0; i < guestsPerThread; ++i) {
          auto g = std::make_unique<srv::RoomGuest>(false);
          const auto& [id, token] = accounts[static_cast<std::size_t>(t * guestsPerThread + i)];
          if (!g->Connect("127.0.0.1", port, 5000)) continue;
          g->SignIn(id, token);
          if (!g->WaitForOp(Op::SignedIn, 5000)) continue;
          if (g->JoinOrCreate(5000)) ++joined;
          kept[static_cast<std::size_t>(t)].push_back(std::move(g));
        }
      });
    for (auto& th : storm) th.join();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    state.counters["signins_per_s"] = static_cast<double>(server.counters().signIns.load()) / wall;
    state.counters["joins_per_s"] = joined / wall;
    state.counters["guests"] = static_cast<double>(guestsPerThread * threads);
    kept.clear();
    server.Stop();
    backend.Stop();
  }
}
BENCHMARK(BM_JoinStorm)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Four players publish 64 KiB avatars; the time until every one holds the roster of four.
void BM_RosterFanOutWithFourLargeAvatars(benchmark::State& state) {
  srv::RoomServer server(RelayOptions());
  const int port = server.Start("127.0.0.1", 0);
  std::vector<std::unique_ptr<srv::RoomGuest>> guests;
  for (int k = 0; k < 4; ++k) {
    auto g = std::make_unique<srv::RoomGuest>();
    g->Connect("127.0.0.1", port);
    g->SignIn(std::to_string(50 + k), "t" + std::to_string(50 + k));
    g->WaitForOp(Op::SignedIn, 2000);
    if (!g->JoinOrCreate()) {
      state.SkipWithError("no room");
      return;
    }
    guests.push_back(std::move(g));
  }
  const std::string avatar(64 * 1024, 'A');
  double total = 0;
  int rounds = 0;
  for (auto _ : state) {
    for (auto& g : guests) g->Drain();
    const auto t0 = Clock::now();
    for (auto& g : guests)
      g->SetProperties({{std::string("avatarString"), avatar}, {std::string("name"), std::string("racer")}});
    for (auto& g : guests)
      g->WaitFor([&](const srv::GuestMessage& m) {
        auto* text = std::get_if<std::string>(&m.value);
        return m.op == Op::Event && m.code == 10 && text && text->size() > 4 * avatar.size();
      }, 3000);
    total += std::chrono::duration<double>(Clock::now() - t0).count();
    ++rounds;
  }
  state.counters["fanout_ms"] = rounds ? 1000 * total / rounds : 0;
  guests.clear();
  server.Stop();
}
BENCHMARK(BM_RosterFanOutWithFourLargeAvatars)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
