// A burst of 1,000 requests through the kit's transport against the local backend on loopback:
// requests per second and latency percentiles, sent as the kit sends them (a bundle of one
// each) and as bundles of 10 and 1,000. "e2e" runs from the send to the caller's callback
// (the random 0.1 to 0.3 s send delay and the wait for the rest of the bundle included);
// "wire" is the transport's own stopwatch, from the send to the answer seen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "backend/kit/KelvraKit.h"
#include "backend/transport/RequestBuilder.h"
#include "backend/transport/RequestHelper.h"
#include "backend/transport/ServerAccess.h"
#include "backend/records/ServerDateTime.h"
#include "platform/engine/EngineAll.h"
#include "servers/backend/BackendServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace KelvraSDK;

double Percentile(std::vector<double>& values, double p) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

void BM_BackendRequests(benchmark::State& state) {
  const int bundleSize = static_cast<int>(state.range(0));
  constexpr int kRequests = 1000;

  srv::BackendServer server;
  server.Start("127.0.0.1", 0);
  const auto dataDir = std::filesystem::temp_directory_path() / "bench-backend-requests";
  std::filesystem::create_directories(dataDir);
  eng::Debug::setLogEnabled(false);  // as in a release build
  RequestHelper::CoreServerAddress = server.baseUrl();
  auto client = std::make_unique<eng::HttpClient>();
  ServerAccess::httpClient = client.get();
  {
    eng::EngineConfig config;
    config.dataPath = dataDir.string();
    eng::Engine engine(config);
    engine.AddPump([&] { client->Poll(); });
    engine.BeginBuild();
    auto* services = eng::GameObject::Create("DontDestroyClasses");
    services->AddComponent<KelvraKit>()->GameID = 4711;
    services->AddComponent<RequestHelper>();
    services->AddComponent<ServerAccess>();
    engine.EndBuild();
    const std::string clockUrl = server.baseUrl() + "api/infrastructure/currentdate";

    std::vector<double> e2e, wire;
    std::int64_t failures = 0;
    for (auto _ : state) {
      e2e.clear();
      wire.clear();
      int answered = 0;
      std::vector<std::shared_ptr<RequestBundleClass>> bundles;
      std::vector<std::shared_ptr<IRequest>> requests;
      const auto sent = Clock::now();
      for (int i = 0; i < kRequests; ++i) {
        if (i % bundleSize == 0) bundles.push_back(std::make_shared<RequestBundleClass>());
        auto request = RequestBuilder(clockUrl).Method(Verb::GET).Build<ServerDateTime>(
            false, true, false,
            [&](bool status, const std::optional<ServerDateTime>&, const std::string&, int) {
              if (!status) ++failures;
              e2e.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
              ++answered;
            });
        bundles.back()->Put(request);
        requests.push_back(request);
      }
      for (auto& bundle : bundles) ServerAccess::SendBatchRequest(bundle);
      while (answered < kRequests) {
        engine.Step();
        client->PollWait(1);
      }
      for (auto& request : requests) wire.push_back(static_cast<double>(request->reqElapsedMilliseconds));
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
    state.counters["e2e_p50_ms"] = Percentile(e2e, 0.50);
    state.counters["e2e_p90_ms"] = Percentile(e2e, 0.90);
    state.counters["e2e_p99_ms"] = Percentile(e2e, 0.99);
    state.counters["wire_p50_ms"] = Percentile(wire, 0.50);
    state.counters["wire_p90_ms"] = Percentile(wire, 0.90);
    state.counters["wire_p99_ms"] = Percentile(wire, 0.99);
    state.counters["wire_max_ms"] = Percentile(wire, 1.0);
    state.counters["failures"] = static_cast<double>(failures);
  }
  ServerAccess::httpClient = nullptr;
  client.reset();
  server.Stop();
  eng::Debug::setLogEnabled(true);
  std::filesystem::remove_all(dataDir);
}

// Argument: requests per bundle.
BENCHMARK(BM_BackendRequests)->Arg(1)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
