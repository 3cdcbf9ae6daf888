// The template's arena mode in the developer scene "arena": the count-down, the AI cars
// driving, the dead zone taking them out and the win once the last one is out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/template/arena/ZEP_ArenaHandler.h"
#include "platform/engine/Route.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Animator.h"
#include "platform/ui/canvas/Button.h"
#include "run/GameplaySceneFixture.h"
#include "run/car/QVD_CarControllerV3.h"

using namespace eng;

namespace {

// Plays the arena scene frame by frame and judges it by the handler's state, by which named
// objects are active and by the "arena: " lines collected from Route. A test loads the scene and
// runs a first frame, in which the AI cars appear, then waits out the 5 s count-down or skips it.
// Knock-outs are forced by moving cars into the pit, and the handler's counters then show whether
// the win ran, and how often.
class Arena : public testsupport::GameplaySceneTest {
 public:
  void SetUp() override {
    GameplaySceneTest::SetUp();
    listener_ = Route::AddListener([this](const std::string& line) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      if (line.rfind("arena: ", 0) != std::string::npos) routes.push_back(line);
    });
  }
  void TearDown() override {
    // The listener captures this fixture, so it has to go before the fixture does; a later line
    // would otherwise call into a destroyed object.
    Route::RemoveListener(listener_);
    GameplaySceneTest::TearDown();
  }
  // Loads the scene; its first frame has not run yet.
  void Load() {
    ASSERT_TRUE(engine().LoadSceneNow(scenes::kArenaSceneIndex));
    ASSERT_NE(nullptr, ZEP_ArenaHandler::Instance());
  }
  // Dereferences the instance, so Load must have succeeded first.
  ZEP_ArenaHandler& arena() { return *ZEP_ArenaHandler::Instance(); }
  static bool Shown(const char* name) {
    GameObject* go = GameObject::Find(name);
    // An object that is not found counts as not shown, and an inactive parent hides its children.
    return go && go->activeInHierarchy();
  }
  bool PlayerCanDrive() { return arena().playerVehicle->GetComponent<QVD_CarControllerV3>()->canControl; }
  // Drops an AI car into the pit under the platform.
  void Drop(AICarController* ai) {
    const Vector3 pit(0, -8, 0);
    ai->transform()->setPosition(pit);
    // Transform and body are moved together so that scene and physics agree on the car's place
    // before the next step.
    ai->rigid->setPosition(pit);
    Frames(3);
  }
  int Lines(const std::string& line) const {
    int n = 0;
    // Compares whole lines: "arena: race started" does not count the line that ends in "(intro
    // skipped)".
    for (const auto& l : routes) n += l == line;
    return n;
  }
  std::vector<std::string> routes;

 private:
  int listener_ = 0;
};

TEST_F(Arena, TheCountDownHoldsEveryCarUntilItEndsThenHandsOverToTheChaseCamera) {
  Load();
  Frames(1);
  ASSERT_EQ(3u, arena().allAiCars.size());
  ASSERT_TRUE(arena().playerVehicle);
  std::vector<Vector3> start;
  for (auto& ai : arena().allAiCars) start.push_back(ai->transform()->position());
  // With the frame already run this stays just short of the 5 s count-down.
  Frames(FramesFor(4.5f));
  for (size_t i = 0; i < start.size(); ++i) {
    EXPECT_FALSE(arena().allAiCars[i]->canControl);
    Vector3 moved = arena().allAiCars[i]->transform()->position() - start[i];
    // Height is ignored, so a car settling on its wheels is not taken for one that drives.
    moved.y = 0;
    EXPECT_LT(moved.magnitude(), 0.5f) << "AI car " << i << " drove during the count-down";
  }
  EXPECT_FALSE(PlayerCanDrive());
  EXPECT_TRUE(Shown("Intro Camera"));
  EXPECT_FALSE(Shown("VehicleCamera"));
  EXPECT_FALSE(Shown("GameplayCanvas"));
  EXPECT_TRUE(Shown("Skip"));
  EXPECT_EQ(0, arena().racesStarted());

  // Brings the total to about 5.5 s, past the end of the count-down.
  Frames(FramesFor(1));
  EXPECT_EQ(1, arena().racesStarted());
  for (auto& ai : arena().allAiCars) EXPECT_TRUE(ai->canControl);
  EXPECT_TRUE(PlayerCanDrive());
  EXPECT_FALSE(Shown("Intro Camera"));
  EXPECT_TRUE(Shown("VehicleCamera"));
  EXPECT_EQ(arena().playerVehicle->transform(), ZEP_VehicleCamera::Instance()->_playerCar());
  EXPECT_TRUE(Shown("GameplayCanvas"));
  EXPECT_FALSE(Shown("Skip"));
  // Comparing the whole list also fixes the order and rules out other arena lines up to this
  // point.
  EXPECT_EQ((std::vector<std::string>{"arena: count-down 5 s, 3 AI cars", "arena: race started"}), routes);

  // Once started the AI cars drive their round of waypoints.
  for (size_t i = 0; i < start.size(); ++i) start[i] = arena().allAiCars[i]->transform()->position();
  // The start positions were just taken anew, so the 3 units must be covered in these 2 s alone.
  Frames(FramesFor(2));
  for (size_t i = 0; i < start.size(); ++i) {
    Vector3 moved = arena().allAiCars[i]->transform()->position() - start[i];
    moved.y = 0;
    EXPECT_GT(moved.magnitude(), 3.0f) << "AI car " << i << " stands still";
  }
  EXPECT_FALSE(arena().gameOver);
}

TEST_F(Arena, SkippingTheIntroStartsTheRaceAtOnceAndTheCountDownStartsItAgainWhenItEnds) {
  Load();
  Frames(2);
  // Runs the click handlers directly, without mouse input or a hit test.
  GameObject::Find("Skip")->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(1, arena().racesStarted());
  for (auto& ai : arena().allAiCars) EXPECT_TRUE(ai->canControl);
  EXPECT_TRUE(PlayerCanDrive());
  EXPECT_TRUE(Shown("VehicleCamera"));
  EXPECT_FALSE(Shown("Skip"));
  // Skipping does not cancel the count-down. It runs out within these 5 s and starts the race
  // again, taking racesStarted from 1 to 2.
  Frames(FramesFor(5));
  EXPECT_EQ(2, arena().racesStarted());
  EXPECT_EQ(1, Lines("arena: race started (intro skipped)"));
  EXPECT_EQ(1, Lines("arena: race started"));
}

TEST_F(Arena, EachCarInTheDeadZoneIsOutAndTheLastOneOutWinsTheArenaOnce) {
  Load();
  Frames(1);
  arena().SkipIntro();
  Frames(2);
  // A copy, so the indexes below stay put whatever the handler does with its own list.
  auto cars = arena().allAiCars;
  ASSERT_EQ(3u, cars.size());
  Drop(cars[0].get());
  EXPECT_FALSE(cars[0]->gameObject()->activeSelf());
  EXPECT_EQ(1, arena().diedAICars);
  Drop(cars[1].get());
  EXPECT_EQ(2, arena().diedAICars);
  EXPECT_FALSE(arena().gameOver);
  EXPECT_EQ(0, arena().winsRun());

  Drop(cars[2].get());
  EXPECT_EQ(3, arena().diedAICars);
  EXPECT_TRUE(arena().gameOver);
  EXPECT_EQ(1, arena().winsRun());
  // The car number in this line counts from 1: cars[2] is reported as car 3.
  EXPECT_EQ(1, Lines("arena: AI car 3 out (3 of 3)"));
  auto* body = arena().playerVehicle->GetComponent<Rigidbody>();
  // The win freezes the player's body and goes back to the intro camera; both are undone by the
  // check 3.6 s later.
  EXPECT_TRUE(body->isKinematic());
  EXPECT_TRUE(Shown("Intro Camera"));
  EXPECT_FALSE(Shown("VehicleCamera"));
  EXPECT_TRUE(GameObject::Find("Platform")->GetComponent<Animator>()->GetBool("PlatformEngaged"));
  EXPECT_TRUE(GameObject::Find("Intro Camera")->GetComponent<Animator>()->GetBool("Win"));

  Frames(FramesFor(3.6f));
  EXPECT_FALSE(body->isKinematic());
  EXPECT_FALSE(Shown("Intro Camera"));
  EXPECT_TRUE(Shown("VehicleCamera"));
  // The handler has switched itself off by now, and the win count is still 1.
  EXPECT_FALSE(arena().isActiveAndEnabled());
  EXPECT_EQ(1, arena().winsRun());
  EXPECT_EQ(1, Lines("arena: win"));
}

TEST_F(Arena, CarsPastTheSpawnPositionsAreLeftOutAndTheWinCountsTheCarsInTheArena) {
  Load();
  // Has to happen between Load and the first frame, because that frame places the cars; two
  // positions then give two cars.
  arena().aiSpawnPositions.resize(2);
  Frames(1);
  ASSERT_EQ(2u, arena().allAiCars.size());
  arena().SkipIntro();
  auto cars = arena().allAiCars;
  Drop(cars[0].get());
  EXPECT_FALSE(arena().gameOver);
  // The second knock-out already wins, so the total needed follows the cars placed, not a fixed
  // three.
  Drop(cars[1].get());
  EXPECT_TRUE(arena().gameOver);
  EXPECT_EQ(1, arena().winsRun());
}

TEST_F(Arena, ThePlayerDrivesWithTheKeysOnceTheRaceStarts) {
  Load();
  Frames(1);
  const Vector3 start = arena().playerVehicle->transform()->position();
  // The key stays down through the count-down and the skip, so the same input is first ignored and
  // then obeyed.
  Input::SetKey(KeyCode::UpArrow, true);
  Frames(FramesFor(2));
  EXPECT_LT((arena().playerVehicle->transform()->position() - start).magnitude(), 0.5f) << "drove in the count-down";
  arena().SkipIntro();
  Frames(FramesFor(2));
  Input::SetKey(KeyCode::UpArrow, false);
  EXPECT_GT(arena().playerVehicle->transform()->position().z - start.z, 3.0f);
}

TEST_F(Arena, ASelectedVehicleOutsideTheListDrivesTheFirstCar) {
  // Must be stored before Load, which picks the player's car: the checks below run no frame.
  PlayerPrefs::SetInt("SelectedVehicleIndex", 99);
  Load();
  ASSERT_TRUE(arena().playerVehicle);
  EXPECT_NE(nullptr, arena().playerVehicle->GetComponent<QVD_CarControllerV3>());
  const std::string first = ZEP_PlayerVehicles::Instance()->vehicles[0].vehicle->name;
  // A prefix test again, so the spawned object may carry a suffix after the vehicle's name.
  EXPECT_EQ(0u, arena().playerVehicle->name().rfind(first, 0)) << arena().playerVehicle->name();
}

}  // namespace
