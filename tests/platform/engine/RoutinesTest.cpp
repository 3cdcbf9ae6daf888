/*
 * Pins down, frame by frame, when routines resume and what stops them. Host writes a "name@frame"
 * line to its log at the points a routine reaches and at each LateUpdate, and frameAt reads the
 * frame number back, so a test starts a routine, runs some frames and compares numbers. The
 * fixture's 60 frames a second turn seconds into frame counts. Timed calls by method name and
 * messages to an object are checked at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/EngineFixture.h"

using namespace eng;

namespace {

class Host : public MonoBehaviour {
 public:
  std::vector<std::string> log;
  // Finds the first line with this mark and parses the digits after the "@", so "late@3" gives 3;
  // -1 means the mark was never logged. Having the "@" in the prefix keeps a mark from matching a
  // longer one that starts the same way.
  long long frameAt(const std::string& what) const {
    for (auto& l : log)
      if (l.rfind(what + "@", 0) == 0) return std::stoll(l.substr(what.size() + 1));
    return -1;
  }
  void mark(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::frameCount())); }

  Coroutine Seconds(float s) {
    mark("begin");
    co_await WaitForSeconds{s};
    mark("scaled");
  }
  Coroutine Realtime(float s) {
    co_await WaitForSecondsRealtime{s};
    mark("real");
  }
  Coroutine Frames() {
    co_await NextFrame{};
    mark("next");
    co_await WaitForFixedUpdate{};
    mark("fixed");
    co_await EndOfFrame{};
    mark("end");
  }
  Coroutine Inner() {
    mark("inner-begin");
    co_await NextFrame{};
    mark("inner-end");
  }
  Coroutine Outer() {
    co_await Inner();
    mark("outer-after");
  }
  // Never ends by itself, so when the ticks cease, something outside has stopped it.
  Coroutine Forever() {
    for (;;) {
      mark("tick");
      co_await NextFrame{};
    }
  }
  // The flag is read through the pointer at each check, so it must outlive the routine.
  Coroutine Until(bool* flag) {
    co_await WaitUntil{[flag] { return *flag; }};
    mark("until");
  }
  void LateUpdate() override { mark("late"); }
};

using Routines = testsupport::EngineTest;  // 60 frames a second

}  // namespace

TEST_F(Routines, ScaledWaitsFollowTheTimeScaleAndStopAtZero) {
  auto* h = GameObject::Create("H")->AddComponent<Host>();
  engine().setTimeScale(0.5f);
  // At half speed 0.5 scaled seconds take one real second, 60 frames; the realtime wait ignores
  // the scale and ends at frame 30.
  h->StartCoroutine(h->Seconds(0.5f));
  h->StartCoroutine(h->Realtime(0.5f));
  EXPECT_EQ(h->frameAt("begin"), 0);  // runs at once up to its first wait
  Frames(120);
  EXPECT_EQ(h->frameAt("real"), 30);
  EXPECT_EQ(h->frameAt("scaled"), 60);

  // A second host is needed: h already has "scaled" and "real" in its log, and frameAt returns the
  // first match.
  auto* z = GameObject::Create("Z")->AddComponent<Host>();
  engine().setTimeScale(0);
  z->StartCoroutine(z->Seconds(0.1f));
  z->StartCoroutine(z->Realtime(0.1f));
  Frames(60);
  EXPECT_EQ(z->frameAt("scaled"), -1);
  EXPECT_GT(z->frameAt("real"), 0);
}

TEST_F(Routines, FrameFixedAndEndOfFrameWaits) {
  auto* h = GameObject::Create("H")->AddComponent<Host>();
  Frames(1);
  h->log.clear();
  h->StartCoroutine(h->Frames());
  Frames(2);
  EXPECT_EQ(h->frameAt("next"), 2);
  // The first physics step after frame 2 (0.02 s steps at 1/60 s frames) is in frame 3.
  EXPECT_EQ(h->frameAt("fixed"), 3);
  // End of frame comes after LateUpdate of the same frame.
  auto late3 = std::find(h->log.begin(), h->log.end(), "late@3");
  // late3 needs no check of its own: if it were missing it would equal end(), and the order check
  // below would fail.
  auto end3 = std::find(h->log.begin(), h->log.end(), "end@3");
  ASSERT_NE(end3, h->log.end());
  EXPECT_LT(late3, end3);
}

TEST_F(Routines, NestedRoutinesAndWaitingForAnother) {
  auto* h = GameObject::Create("H")->AddComponent<Host>();
  h->StartCoroutine(h->Outer());
  EXPECT_EQ(h->frameAt("inner-begin"), 0);
  Frames(1);
  EXPECT_EQ(h->frameAt("inner-end"), 1);
  EXPECT_EQ(h->frameAt("outer-after"), 1);  // the caller goes on at once

  bool flag = false;
  CoroutineHandle until = h->StartCoroutine(h->Until(&flag));
  // The count stands at 1 here, so three frames with the flag down bring it to 4 and the condition
  // is first seen true in frame 5.
  Frames(3);
  EXPECT_EQ(h->frameAt("until"), -1);
  flag = true;
  Frames(1);
  EXPECT_EQ(h->frameAt("until"), 5);
  EXPECT_TRUE(until.finished());
}

TEST_F(Routines, StopWithTheHostButNotWithTheComponentSwitch) {
  // keepsTicking says whether Forever should go on logging after act has run.
  struct Case {
    const char* label;
    std::function<void(GameObject*, Host*, CoroutineHandle&)> act;
    bool keepsTicking;
  };
  const Case cases[] = {
      {"object deactivated", [](GameObject* g, Host*, CoroutineHandle&) { g->SetActive(false); }, false},
      {"parent deactivated",
       [](GameObject* g, Host*, CoroutineHandle&) {
         auto* p = GameObject::Create("P");
         g->transform()->SetParent(p->transform());
         p->SetActive(false);
       },
       false},
      {"object destroyed", [](GameObject* g, Host*, CoroutineHandle&) { Destroy(g); }, false},
      {"stop all", [](GameObject*, Host* h, CoroutineHandle&) { h->StopAllCoroutines(); }, false},
      {"stop one", [](GameObject*, Host* h, CoroutineHandle& c) { h->StopCoroutine(c); }, false},
      {"component disabled", [](GameObject*, Host* h, CoroutineHandle&) { h->setEnabled(false); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts the engine anew, so nothing left by the case before can add ticks.
    StartEngine();
    auto* g = GameObject::Create("H");
    // The Ref turns false once its component is destroyed, which lets the loop spot that case
    // without touching a dead pointer.
    Ref<Host> h(g->AddComponent<Host>());
    CoroutineHandle running = h->StartCoroutine(h->Forever());
    Frames(2);
    c.act(g, h.get(), running);
    // One frame lets a deferred Destroy take place before h is tested.
    Frames(1);
    if (!h) {
      EXPECT_FALSE(c.keepsTicking);
      continue;
    }
    // This is the length of the whole log, "late" lines included. Counting "tick" lines in the
    // full log and again in its first part shows whether any tick came during the last three
    // frames.
    size_t ticks = h->log.size();
    Frames(3);
    size_t after = std::count_if(h->log.begin(), h->log.end(), [](auto& l) { return l.rfind("tick", 0) == 0; });
    size_t before = std::count_if(h->log.begin(), h->log.begin() + ticks, [](auto& l) { return l.rfind("tick", 0) == 0; });
    EXPECT_EQ(after > before, c.keepsTicking);
  }
}

TEST_F(Routines, InactiveHostCannotStartARoutine) {
  auto* g = GameObject::Create("H");
  auto* h = g->AddComponent<Host>();
  g->SetActive(false);
  LogCapture log;
  EXPECT_FALSE(h->StartCoroutine(h->Forever()));
  EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(Routines, InvocationsByNameAndMessages) {
  struct Target : MonoBehaviour {
    int once = 0, repeat = 0;
    std::string got;
    void Awake() override {
      RegisterMethod("Once", [this] { ++once; });
      RegisterMethod("Tick", [this] { ++repeat; });
      // Without an argument the any is empty and got becomes "none"; a value of a type other than
      // std::string would make any_cast throw.
      RegisterMethod("EnableController", [this](const std::any& a) {
        got = a.has_value() ? std::any_cast<std::string>(a) : "none";
      });
    }
  };
  auto* g = GameObject::Create("Car");
  auto* t = g->AddComponent<Target>();
  t->Invoke("Once", 0.5f);
  t->InvokeRepeating("Tick", 0.1f, 0.25f);
  EXPECT_TRUE(t->IsInvoking("Once"));
  Frames(60);  // 1 s: ticks at 0.1, 0.35, 0.6, 0.85
  EXPECT_EQ(t->once, 1);
  EXPECT_EQ(t->repeat, 4);
  EXPECT_FALSE(t->IsInvoking("Once"));
  t->CancelInvoke("Tick");
  Frames(60);
  EXPECT_EQ(t->repeat, 4);

  LogCapture log;
  t->Invoke("Missing", 0);
  Frames(2);
  EXPECT_TRUE(log.Contains("Missing"));

  g->SendMessage("EnableController");
  EXPECT_EQ(t->got, "none");
  g->SendMessage("EnableController", std::string("x"));
  EXPECT_EQ(t->got, "x");
  log.Clear();
  // The log was cleared because it held the line about "Missing". Passing false makes a receiver
  // optional, so the miss stays silent; the call without it is reported.
  g->SendMessage("NoSuch", {}, false);
  EXPECT_TRUE(log.lines().empty());
  g->SendMessage("NoSuch");
  EXPECT_TRUE(log.Contains("NoSuch has no receiver"));
}
