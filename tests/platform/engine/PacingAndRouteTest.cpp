// The headless loop's pacing against the wall clock, and the tester's route lines.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/engine/Route.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Half-second frames make a paced loop plainly slower than an unpaced one.
class PacedLoop : public testsupport::EngineTest {
 public:
  PacedLoop() : EngineTest(0.5f) {}
  // Measures real time on the steady clock; the game time covered is frames x 0.5 s, whatever this
  // returns.
  double SecondsFor(int frames) {
    const auto start = std::chrono::steady_clock::now();
    Frames(frames);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

// A system that reports itself open on demand, the second way besides a probe to make the engine
// count as open.
class Holder : public EngineSystem {
 public:
  bool open = false;
  bool somethingOpen() const override { return open; }
};

// Collects route lines for as long as it lives. The listener captures this, so the object must
// stay where it was built, and the destructor removes the listener before the vector goes away.
struct RouteLines {
  RouteLines() { id = Route::AddListener([this](const std::string& l) { lines.push_back(l); }); }
  ~RouteLines() { Route::RemoveListener(id); }
  int id;
  std::vector<std::string> lines;
};

}  // namespace

TEST_F(PacedLoop, AutoRunsFreelyUntilSomethingIsOpenThenKeepsToTheWallClock) {
  engine().setPacing(eng::Pacing::Auto);
  EXPECT_LT(SecondsFor(3), 1.0);  // 1.5 s of frames, nothing open

  bool open = true;
  // The probe reads the local by reference, so changing open below takes effect without
  // registering again.
  const int probe = engine().AddOpenProbe([&] { return open; });
  EXPECT_TRUE(engine().somethingOpen());
  // The first paced frame goes at once; each further one waits for its half second.
  EXPECT_GE(SecondsFor(3), 0.99);
  open = false;
  EXPECT_LT(SecondsFor(3), 1.0);

  // With the probe gone, only the holder can make the engine count as open in the last part.
  engine().RemoveOpenProbe(probe);
  auto& holder = engine().System<Holder>();
  holder.open = true;
  EXPECT_TRUE(engine().somethingOpen());
  EXPECT_GE(SecondsFor(3), 0.99);
}

TEST_F(PacedLoop, WallAlwaysKeepsToTheWallClockAndFastNever) {
  engine().setPacing(eng::Pacing::Wall);
  // Nothing is open here, so the waiting comes from the Wall setting alone.
  EXPECT_GE(SecondsFor(3), 0.99);
  engine().setPacing(eng::Pacing::Fast);
  // An open probe would slow the loop under Auto; under Fast it must make no difference.
  engine().AddOpenProbe([] { return true; });
  EXPECT_LT(SecondsFor(3), 1.0);
}

TEST_F(PacedLoop, AnExplicitFrameTimeIsNeverPaced) {
  engine().setPacing(eng::Pacing::Wall);
  const auto start = std::chrono::steady_clock::now();
  // Pacing these four frames would take three waits, 1.5 s, well over the limit of 1.0 s.
  for (int i = 0; i < 4; ++i) engine().Step(0.5f);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
}

using RouteTest = testsupport::EngineTest;

TEST_F(RouteTest, EachKindOfEventHasItsOneLineForm) {
  RouteLines seen;
  Route::Menu("MainMenu", true);
  Route::Menu("MainMenu", false);
  Route::Dialog("HaveProblem", {"Retry", "Cancel"});
  // A dialog without buttons still prints its brackets, so the line keeps one shape.
  Route::Dialog("Offline", {});
  Route::Panel("RechargePanel");
  Route::Toast("Saved");
  Route::Tap("PlayButton");
  Route::Tap("Nothing not found");
  const std::vector<std::string> want = {"menu MainMenu opened", "menu MainMenu closed",
                                         "dialog: HaveProblem [Retry, Cancel]", "dialog: Offline []",
                                         "panel: RechargePanel", "toast: Saved", "tap: PlayButton",
                                         "tap: Nothing not found"};
  EXPECT_EQ(want, seen.lines);
}

TEST_F(RouteTest, EverySceneLoadIsOnTheRoute) {
  engine().RegisterScene(0, "Start", [] {});
  engine().RegisterScene(1, "NewMenu", [] {});
  RouteLines seen;
  engine().LoadSceneNow(0);
  SceneManager::LoadScene("NewMenu");
  Frames(1);
  auto op = SceneManager::LoadSceneAsync(0);
  // The asynchronous load needs frames to finish; isDone is checked before the lines are compared.
  Frames(5);
  ASSERT_TRUE(op->isDone());
  // Loads by index, by name and asynchronously all give the same form, with both index and name.
  EXPECT_EQ((std::vector<std::string>{"scene 0 (Start)", "scene 1 (NewMenu)", "scene 0 (Start)"}), seen.lines);
}

TEST_F(RouteTest, TheLogEchoPrintsWhatTheSwitchTurnsOff) {
  testing::internal::CaptureStderr();
  Debug::setEcho(true);
  Debug::setLogEnabled(false);
  LogCapture capture;
  Debug::Log("while switched off");
  // Both switches are static and would carry over into later tests, so they are put back before
  // the checks.
  Debug::setLogEnabled(true);
  Debug::setEcho(false);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("while switched off"));
  EXPECT_FALSE(capture.Contains("while switched off"));  // the sinks keep to the switch
}
