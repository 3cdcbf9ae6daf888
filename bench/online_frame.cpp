// Frame cost of the headless gameplay scene alone and with three remote cars streamed into it.
// The remote cars are the room's networked car template as other clients' copies: each gets a
// stream message every third frame (20 Hz at 60 frames a second) and its NetworkChar moves it
// every physics step. The local car drives at 30 m/s beside the outer lane, as in the highway
// benchmark, so the road streams past without ending the run.
#include <benchmark/benchmark.h>

#include "bench/support/Figures.h"
#include "bench/support/GameplayBench.h"

#include <filesystem>
#include <unistd.h>
#include <vector>

#include "online/room/NetworkChar.h"
#include "online/room/ServerHandler.h"
#include "platform/engine/EngineAll.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Rigidbody.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "scenes/GameplayScene.h"
#include "scenes/SceneRegistry.h"

using namespace eng;

namespace {

void BM_GameplayFrame(benchmark::State& state) {
  const int remotes = static_cast<int>(state.range(0));
  benchsupport::GameplayBenchSetup setup("online");
  EngineConfig& config = setup.config;
  {
    Engine engine(config);
    scenes::RegisterAll(engine);
    engine.LoadSceneNow(scenes::kGameplaySceneIndex);
    engine.Step();
    auto* car = engine.FindObjectOfType<ZEP_PlayerHandler>();
    if (!car || !ServerHandler::instance) {
      state.SkipWithError("the run did not start");
      return;
    }
    std::vector<NetworkChar*> streams;
    for (int i = 0; i < remotes; ++i) {
      GameObject* copy = Instantiate("Davar_Aro_zuzuvoruvuz", {-5.25f + 3.5f * i, 0.6f, 0}, Quaternion::identity());
      copy->GetComponent<NetworkView>()->isMine = false;
      streams.push_back(copy->GetComponent<NetworkChar>());
    }
    ServerHandler::instance->gameStarted = remotes > 0;  // remote copies move only in a race
    auto* body = car->GetComponent<Rigidbody>();
    RealtimeStream message;
    long long frame = 0;
    auto drive = [&] {
      Vector3 p = car->transform()->position();
      if (p.x != 7.2f) car->transform()->setPosition({7.2f, p.y, p.z});
      body->setVelocity({0, 0, 30});
      if (++frame % 3 != 0) return;
      for (std::size_t i = 0; i < streams.size(); ++i) {
        auto& v = message.BeginRead();
        v.emplace_back(Vector3{-5.25f + 3.5f * i, 0.6f, p.z + 2.0f * i});
        v.emplace_back(Quaternion::identity());
        v.emplace_back(Vector3{0, 0, 30});
        streams[i]->OnSerializeNetworkView(message, {});
      }
    };
    for (int i = 0; i < 120; ++i) {
      drive();
      engine.Step();
    }
    for (auto _ : state) {
      drive();
      engine.Step();
    }
    state.counters["remote_cars"] = remotes;
  }
}
BENCHMARK(BM_GameplayFrame)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_MAIN_WITH_FIGURES()
