/*
 * Checks that a routine suspended in WaitUntil can be torn down while its condition's lambda owns
 * a share of the scene load it waits for. Loader starts that load and holds it; one test then ends
 * the engine's scope, the other destroys the host object. Reaching the end without a crash is the
 * whole check.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/EngineAll.h"

using namespace eng;

namespace {

// Waits on a held scene load through a condition that keeps the load's operation alive.
class Loader : public MonoBehaviour {
 public:
  void Start() override { StartCoroutine(Wait()); }
  Coroutine Wait() {
    auto op = Engine::current().LoadSceneAsync(1);
    if (!op) co_return;
    // With activation held the load never reports done, so the routine is still suspended when
    // teardown comes.
    op->allowSceneActivation = false;
    co_await WaitUntil{[op] { return op->isDone(); }};
  }
};
TEST(RoutineTeardown, AnEngineGoesWhileARoutineWaitsOnAConditionHoldingASharedOperation) {
  EngineConfig config;
  config.fixedFrameTime = 1.0f / 60.0f;
  {
    Engine engine(config);
    engine.RegisterScene(0, "A", [] { GameObject::Create("L")->AddComponent<Loader>(); });
    engine.RegisterScene(1, "B", [] { GameObject::Create("B"); });
    engine.LoadSceneNow(0);
    for (int i = 0; i < 10; ++i) engine.Step();
  }
  SUCCEED();
}

TEST(RoutineTeardown, AHostGoesWhileItsRoutineWaitsOnAConditionHoldingASharedOperation) {
  EngineConfig config;
  config.fixedFrameTime = 1.0f / 60.0f;
  Engine engine(config);
  engine.RegisterScene(0, "A", [] { GameObject::Create("L")->AddComponent<Loader>(); });
  engine.RegisterScene(1, "B", [] { GameObject::Create("B"); });
  engine.LoadSceneNow(0);
  for (int i = 0; i < 10; ++i) engine.Step();
  // Destruction waits for the end of a frame, hence the steps after it.
  Destroy(GameObject::Find("L"));
  for (int i = 0; i < 3; ++i) engine.Step();
  SUCCEED();
}

}  // namespace
