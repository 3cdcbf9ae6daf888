/*
 * A Recorder behaviour writes "name:callback" lines through the global g_events into the fixture's
 * vector, so the order in which the engine calls components becomes a list that can be compared.
 * The order tests build objects, run frames, then take the list and match it against the expected
 * lines. Other tests count physics steps against the scaled clock, check that a throwing callback
 * does not stop the loop, and check when a newly made engine system gets its first hook. The
 * fixture has to connect g_events after the engine starts and disconnect it before the engine goes
 * down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Null outside a running test, in which case record() drops the line.
std::vector<std::string>* g_events = nullptr;

void record(const Component* c, const char* what) {
  if (g_events) g_events->push_back(c->name() + ":" + what);
}

class Recorder : public MonoBehaviour {
 public:
  void Awake() override { record(this, "Awake"); }
  void OnEnable() override { record(this, "OnEnable"); }
  void Start() override { record(this, "Start"); }
  void FixedUpdate() override { record(this, "FixedUpdate"); }
  // The line is recorded before the hook runs, so whatever the hook creates shows up after this
  // object's own Update line.
  void Update() override {
    record(this, "Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { record(this, "LateUpdate"); }
  void OnDisable() override { record(this, "OnDisable"); }
  void OnDestroy() override { record(this, "OnDestroy"); }
  std::function<void()> onUpdate;
};

// Each frame is exactly one physics step long, so the tables read one line per callback.
class Lifecycle : public testsupport::EngineTest {
 protected:
  Lifecycle() : EngineTest(0.02f) {}
  void SetUp() override {
    EngineTest::SetUp();
    // Set after the base SetUp, so recording begins with an engine that is already up.
    g_events = &events;
  }
  void TearDown() override {
    // Cleared first, so callbacks fired while the engine is torn down are not recorded.
    g_events = nullptr;
    EngineTest::TearDown();
  }
  // Hands over the lines so far and leaves the list empty, so each check sees only what happened
  // since the last one.
  std::vector<std::string> Take() { return std::exchange(events, {}); }
  std::vector<std::string> events;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(Lifecycle, ObjectsBuiltWithTheSceneWakeTogetherThenStartOnTheFirstFrame) {
  engine().RegisterScene(0, "S", [] {
    auto* a = GameObject::Create("A");
    a->AddComponent<Recorder>();
    auto* b = GameObject::Create("B");
    b->AddComponent<Recorder>();
    b->transform()->SetParent(a->transform());
    // Recorded at the end of the builder; its place at the head of the list shows that both Awakes
    // wait until the whole scene is built.
    record(a->GetComponent<Recorder>(), "built");  // fields are set before any Awake
  });
  ASSERT_TRUE(engine().LoadSceneNow(0));
  // Each object gets Awake and OnEnable as a pair before the next object wakes.
  EXPECT_EQ(Take(), (Lines{"A:built", "A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable"}));
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"A:Start", "B:Start", "A:FixedUpdate", "B:FixedUpdate", "A:Update", "B:Update",
                           "A:LateUpdate", "B:LateUpdate"}));
}

TEST_F(Lifecycle, OrderTable) {
  struct Case {
    const char* label;
    std::function<void(Lifecycle&)> act;  // runs after one warm-up frame
    // Frames run after act, on top of those act runs itself.
    int frames;
    Lines expected;
  };
  const std::vector<Case> cases = {
      {"made during a frame: awake at once, start next frame",
       [](Lifecycle&) {
         auto* host = GameObject::Create("Host");
         host->AddComponent<Recorder>()->onUpdate = [host] {
           static bool made = false;
           if (made) return;
           made = true;
           // N wakes inside Host's Update, yet gets no Update or LateUpdate of its own until it
           // has started in the next frame.
           GameObject::Create("N")->AddComponent<Recorder>();
           host->GetComponent<Recorder>()->onUpdate = nullptr;
         };
       },
       2,
       {"Host:Awake", "Host:OnEnable", "Host:Start", "Host:FixedUpdate", "Host:Update", "N:Awake", "N:OnEnable",
        "Host:LateUpdate", "N:Start", "Host:FixedUpdate", "N:FixedUpdate", "Host:Update", "N:Update",
        "Host:LateUpdate", "N:LateUpdate"}},
      {"made inactive: nothing until activated, then awake and start",
       [](Lifecycle& t) {
         auto* go = GameObject::Create("L");
         // Deactivated before the component is added, since adding one to an active object wakes
         // it at once.
         go->SetActive(false);
         go->AddComponent<Recorder>();
         t.Frames(1);
         // A marker: with it first in the expected list, the idle frame above is shown to have
         // called nothing.
         record(go->transform(), "activating");
         go->SetActive(true);
       },
       1, {"L:activating", "L:Awake", "L:OnEnable", "L:Start", "L:FixedUpdate", "L:Update", "L:LateUpdate"}},
      {"deactivated and destroyed: disable at once, destroy at the end of the frame",
       [](Lifecycle& t) {
         auto* go = GameObject::Create("D");
         go->AddComponent<Recorder>();
         t.Frames(1);
         go->SetActive(false);
         // OnDisable has already come from SetActive, so this adds only OnDestroy, after the
         // "asked" marker.
         Destroy(go);
         record(go->transform(), "asked");
       },
       1, {"D:Awake", "D:OnEnable", "D:Start", "D:FixedUpdate", "D:Update", "D:LateUpdate", "D:OnDisable",
           "D:asked", "D:OnDestroy"}},
      {"disabled component: awake but no enable or start until switched on",
       [](Lifecycle& t) {
         // The build bracket holds Awake back until EndBuild, which leaves room to disable the
         // component before OnEnable could fire.
         t.engine().BeginBuild();
         auto* go = GameObject::Create("E");
         auto* r = go->AddComponent<Recorder>();
         r->setEnabled(false);
         t.engine().EndBuild();
         t.Frames(1);
         r->setEnabled(true);
       },
       1, {"E:Awake", "E:OnEnable", "E:Start", "E:FixedUpdate", "E:Update", "E:LateUpdate"}},
      {"child of an inactive parent wakes with the parent",
       [](Lifecycle& t) {
         auto* p = GameObject::Create("P");
         p->SetActive(false);
         auto* c = GameObject::Create("C");
         // C itself stays active; it is the inactive parent that keeps the component added next
         // from waking.
         c->transform()->SetParent(p->transform());
         c->AddComponent<Recorder>();
         t.Frames(1);
         p->SetActive(true);
       },
       1, {"C:Awake", "C:OnEnable", "C:Start", "C:FixedUpdate", "C:Update", "C:LateUpdate"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    StartEngine();
    // Throws away anything recorded while the previous case's engine was replaced.
    Take();
    c.act(*this);
    Frames(c.frames);
    EXPECT_EQ(Take(), c.expected);
  }
}

TEST_F(Lifecycle, PhysicsStepsFollowTheScaledClock) {
  auto* go = GameObject::Create("F");
  int fixed = 0;
  struct Counter : MonoBehaviour {
    // Has no initial value, so it must be set before the first physics step; the test does so
    // right after AddComponent.
    int* n;
    void FixedUpdate() override { ++*n; }
  };
  go->AddComponent<Counter>()->n = &fixed;
  // 0.05 s frames at the default 0.02 s step: 2 or 3 steps a frame, 5 per 0.1 s.
  for (int i = 0; i < 4; ++i) engine().Step(0.05f);
  // 4 frames of 0.05 s make 0.2 s, which is 10 steps of 0.02 s.
  EXPECT_EQ(fixed, 10);
  engine().setTimeScale(0);
  engine().Step(0.05f);
  EXPECT_EQ(fixed, 10);
  engine().setTimeScale(2);
  engine().Step(0.05f);
  // At scale 2 the 0.05 s frame counts as 0.1 s, adding 5 steps to the 10.
  EXPECT_EQ(fixed, 15);
}

TEST_F(Lifecycle, ExceptionsInCallbacksAreLoggedAndTheLoopGoesOn) {
  struct Thrower : MonoBehaviour {
    void Update() override { throw std::runtime_error("boom"); }
  };
  GameObject::Create("T")->AddComponent<Thrower>();
  GameObject::Create("R")->AddComponent<Recorder>();
  LogCapture log;
  Frames(2);
  // One log line per frame: the thrower is called again in the second frame and not dropped after
  // its first exception.
  EXPECT_EQ(log.Count("boom"), 2);
  EXPECT_EQ(std::count(events.begin(), events.end(), "R:Update"), 2);
}

namespace {
struct LateSystem : EngineSystem {
  int updates = 0;
  void PostUpdate() override { ++updates; }
};
struct MakerSystem : EngineSystem {
  // Runs every frame, but only the first call makes the system; later calls find the same one, so
  // its count can build up.
  void PostUpdate() override { Engine::current().System<LateSystem>(); }  // made mid-hook
};
}  // namespace

TEST_F(Lifecycle, ASystemMadeInsideAnotherSystemsHookJoinsTheNextHook) {
  engine().System<MakerSystem>();
  Frames(1);
  ASSERT_NE(engine().FindSystem<LateSystem>(), nullptr);
  // Still 0, because the PostUpdate pass that was under way when the system was made does not
  // reach it.
  EXPECT_EQ(engine().FindSystem<LateSystem>()->updates, 0);
  Frames(2);
  EXPECT_EQ(engine().FindSystem<LateSystem>()->updates, 2);
}
