// The headless driver: its goals by name, steering round an obstacle by touching the buttons
// (never writing the car's inputs itself), braking for the wave only when that is the goal,
// and letting go of every button when it stops.
#include <gtest/gtest.h>

#include "platform/engine/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "run/GameplaySceneFixture.h"
#include "run/car/QVD_MobileButtons.h"
#include "run/car/QVD_UIController.h"
#include "run/wave/WaveExplosion.h"
#include "scenes/Autopilot.h"

using namespace eng;
using testsupport::GameplaySceneTest;
using scenes::Autopilot;

namespace {

TEST(AutopilotGoals, ByName) {
  const struct {
    const char* name;
    std::optional<Autopilot::Goal> goal;
  } cases[] = {{"survive", Autopilot::Goal::Survive}, {"battery", Autopilot::Goal::OutOfBattery},
               {"wreck", Autopilot::Goal::Wreck},     {"wave", Autopilot::Goal::Wave},
               {"win", Autopilot::Goal::Win},         {"Win", std::nullopt},
               {"", std::nullopt},                    {"explode", std::nullopt}};
  for (auto& c : cases) {
    EXPECT_EQ(c.goal, Autopilot::ParseGoal(c.name)) << c.name;
    if (c.goal) {
      EXPECT_STREQ(c.name, Autopilot::GoalName(*c.goal));
    }
  }
}

class Driver : public GameplaySceneTest {
 public:
  void SetUp() override {
    GameplaySceneTest::SetUp();
    PlayerPrefs::SetString("ControllerType", "Auto");
    LoadGameplay();
    run().timeToNextLevel = {1000};
    Frames(1);
    ASSERT_NE(nullptr, car());
    buttons = FindObjectOfType<QVD_MobileButtons>();
    ASSERT_NE(nullptr, buttons);
  }
  QVD_MobileButtons* buttons = nullptr;
};

TEST_F(Driver, SteersRoundAnObstacleByTouchingTheButtons) {
  Frames(FramesFor(4));  // up to speed on the centre line
  const float z = car()->transform()->position().z;
  GameObject* block = GameObject::Create("Obstacle");
  block->setLayer(LayerMask::NameToLayer("DestroyerObject"));
  block->transform()->setPosition(car()->transform()->position() + Vector3(0, 0.25f, 70));
  block->AddComponent<BoxCollider>()->setSize({2.5f, 1.5f, 1});

  Autopilot pilot(Autopilot::Goal::Survive);
  pilot.Attach(engine());
  bool touched = false;
  const float blockZ = block->transform()->position().z;
  ASSERT_TRUE(FramesUntil([&] {
    touched = touched || buttons->leftButton->pressing || buttons->rightButton->pressing;
    return car()->transform()->position().z > blockZ;
  }, FramesFor(10)));
  EXPECT_TRUE(touched);
  // Beside it when passing: the car's and the obstacle's half widths apart at least.
  EXPECT_GT(std::fabs(car()->transform()->position().x - block->transform()->position().x), 2.2f);
  EXPECT_FALSE(run().runEnded());

  pilot.Detach();
  Frames(2);
  EXPECT_TRUE(Input::touches().empty());
  EXPECT_FALSE(buttons->leftButton->pressing || buttons->rightButton->pressing || buttons->brakeButton->pressing);
}

TEST_F(Driver, BrakesForTheWaveOnlyWhenThatIsTheGoal) {
  Frames(FramesFor(2));
  for (Autopilot::Goal goal : {Autopilot::Goal::Wave, Autopilot::Goal::Survive}) {
    SCOPED_TRACE(Autopilot::GoalName(goal));
    WaveExplosion::Instance()->isWaveMoving = false;
    Autopilot pilot(goal);
    pilot.Attach(engine());
    Frames(10);
    EXPECT_FALSE(buttons->brakeButton->pressing);
    WaveExplosion::Instance()->isWaveMoving = true;
    Frames(5);
    EXPECT_EQ(goal == Autopilot::Goal::Wave, buttons->brakeButton->pressing);
    pilot.Detach();
    Frames(2);
  }
}

// A player keeps to the lanes: the driver rides in the middle of one, not on the lines
// between them nor on the strip past the outer lanes, unless it has to dodge.
TEST_F(Driver, KeepsToTheMiddleOfALane) {
  Autopilot pilot(Autopilot::Goal::Survive);
  pilot.Attach(engine());
  Frames(FramesFor(2));
  int inLane = 0, frames = 0;
  ASSERT_TRUE(FramesUntil([&] {
    const float x = car()->transform()->position().x;
    float off = 10;
    for (float lane : {-5.25f, -1.75f, 1.75f, 5.25f}) off = std::min(off, std::fabs(x - lane));
    inLane += off < 0.6f;
    ++frames;
    return frames >= FramesFor(10) || run().runEnded();
  }, FramesFor(12)));
  EXPECT_FALSE(run().runEnded());
  EXPECT_GT(inLane, frames * 7 / 10) << inLane << " of " << frames << " frames in a lane";
}

}  // namespace
