// 1,000 backend calls on loopback through the game's HTTP client: calls per second and the
// latency percentiles, one call at a time and with several in flight at once; the third
// argument opens that many slow connections first (a head sent a line at a time, as a stalled
// or hostile client does), which must not hold up anyone else. Each case prints one line
// "figure backend_burst key=value ...".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <string>
#include <memory>
#include <vector>

#include "platform/net/HttpClient.h"
#include "servers/backend/BackendServer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct InFlight {
  std::shared_ptr<eng::HttpRequest> request;
  Clock::time_point started;
};

// A connection that has sent the start of a head and goes quiet.
int OpenSlowConnection(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    static constexpr char kStart[] = "GET /api/infrastructure/currentdate HTTP/1.1\r\nHost: x\r\n";
    [[maybe_unused]] auto n = ::send(fd, kStart, sizeof kStart - 1, MSG_NOSIGNAL);
  }
  return fd;
}

void BM_BackendBurst(benchmark::State& state) {
  const int inFlight = static_cast<int>(state.range(0));
  const bool post = state.range(1) != 0;
  const int slowConnections = static_cast<int>(state.range(2));
  constexpr int kCalls = 1000;

  srv::BackendServer server;
  server.Start("127.0.0.1", 0);
  std::vector<int> slow;
  for (int i = 0; i < slowConnections; ++i) slow.push_back(OpenSlowConnection(server.port()));
  const std::string clockUrl = server.baseUrl() + "api/infrastructure/currentdate";
  const std::string loginUrl = server.baseUrl() + "api/standalone/user/guestlogin/";
  eng::HttpClient client;

  std::vector<double> latencies;
  latencies.reserve(kCalls);
  std::int64_t failures = 0;
  int device = 0;
  for (auto _ : state) {
    latencies.clear();
    int sent = 0;
    std::deque<InFlight> pending;
    while (static_cast<int>(latencies.size()) < kCalls) {
      while (sent < kCalls && static_cast<int>(pending.size()) < inFlight) {
        auto request = post ? eng::HttpRequest::Post(
                                  loginUrl, R"({"GuestDeviceId":"bench-)" +
                                                std::to_string(device++ % 50) +
                                                R"(","Nickname":"","GameKey":1})")
                            : eng::HttpRequest::Get(clockUrl);
        request->SetRequestHeader("Content-Type", "application/json");
        client.Send(request);
        pending.push_back({request, Clock::now()});
        ++sent;
      }
      client.PollWait(5);
      for (auto it = pending.begin(); it != pending.end();) {
        if (!it->request->isDone()) {
          ++it;
          continue;
        }
        if (it->request->hasError()) ++failures;
        latencies.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - it->started).count());
        it = pending.erase(it);
      }
    }
  }
  for (int fd : slow) ::close(fd);
  server.Stop();

  std::sort(latencies.begin(), latencies.end());
  auto percentile = [&](double p) {
    return latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(p * latencies.size()))];
  };
  state.SetItemsProcessed(state.iterations() * kCalls);
  state.counters["p50_us"] = percentile(0.50);
  state.counters["p90_us"] = percentile(0.90);
  state.counters["p99_us"] = percentile(0.99);
  state.counters["max_us"] = latencies.back();
  state.counters["failures"] = static_cast<double>(failures);
  std::printf("figure backend_burst in_flight=%d call=%s slow_connections=%d p50_us=%.0f "
              "p99_us=%.0f max_us=%.0f failures=%lld\n",
              inFlight, post ? "guestlogin" : "currentdate", slowConnections, percentile(0.50),
              percentile(0.99), latencies.back(), static_cast<long long>(failures));
}

// Arguments: calls in flight, POST guest sign-in (1) or GET server clock (0), slow
// connections held open meanwhile.
BENCHMARK(BM_BackendBurst)
    ->Args({1, 0, 0})
    ->Args({16, 0, 0})
    ->Args({1, 1, 0})
    ->Args({16, 1, 0})
    ->Args({1, 0, 50})
    ->Args({16, 0, 50})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
