// Whole solo runs of the gameplay scene, driven headless by the autopilot through the touch
// buttons, one per end state: the end state reached, the log lines of its game-over sequence,
// the stored best score and the HUD's figures. Each run uses the scene as it ships (traffic,
// road objects and hazards included) and only moves what it needs nearer, so it ends within a
// short run whatever the road brings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/ui/canvas/Text.h"
#include "run/hud/GUIController.h"
#include "run/menus/ZEP_MenuHandlerGameplay.h"
#include "run/GameplaySceneFixture.h"
#include "run/wave/WaveExplosion.h"
#include "scenes/Autopilot.h"
#include "scenes/RunSummary.h"

using namespace eng;
using testsupport::GameplaySceneTest;
using Goal = scenes::Autopilot::Goal;
using State = ZEP_GameplayHandler::GameOverState;

namespace {

class RunEnds : public GameplaySceneTest {
 public:
  // Loads the scene, lets `setup` change it after the first frame, then drives towards
  // `goal` until the run ends (at most `maxSeconds` of game time) and 7 s more, so the
  // game-over sequence plays out.
  void Drive(Goal goal, const std::function<void()>& setup, float maxSeconds) {
    PlayerPrefs::SetString("ControllerType", "Auto");
    LoadGameplay();
    log_ = std::make_unique<LogCapture>();
    Frames(1);
    ASSERT_NE(nullptr, car());
    if (setup) setup();
    std::FILE* sink = std::fopen("/dev/null", "w");
    scenes::RunSummary summary(sink);
    scenes::Autopilot pilot(goal);
    pilot.Attach(engine());
    const bool ended = FramesUntil([&] { return run().runEnded(); }, FramesFor(maxSeconds));
    // The figures the score was made from, in the frame it was made.
    if (GUIController::instance) hudKm_ = GUIController::instance->distanceDBL;
    coins_ = car()->totalCoins;
    Frames(FramesFor(7));
    summary.Observe(engine());
    pilot.Detach();
    if (sink) std::fclose(sink);
    ASSERT_TRUE(ended) << "no end within " << maxSeconds << " s";
    endedAt_ = summary.endState();
  }
  // The log lines that start with `prefix`, in order.
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& l : log_->lines())
      if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text);
    return out;
  }
  void ExpectGaugesHiddenInOrder() {
    EXPECT_EQ((std::vector<std::string>{"gauges SpeedoMeter", "gauges FeulMeter", "gauges BoostGauge",
                                        "gauges DistanceCounter"}),
              Lines("gauges "));
    for (auto& g : run().gauges) EXPECT_FALSE(g->activeSelf()) << g->name();
  }
  // The score is the HUD's distance and the car's points (the HUD counts every 0.1 s, so
  // its figure may be one step behind the score's), and the HUD's rows agree.
  void ExpectScoreFromTheHud() {
    ASSERT_TRUE(GUIController::instance);
    const GUIController& hud = *GUIController::instance;
    EXPECT_GT(hudKm_, 0);
    EXPECT_EQ(static_cast<int>(std::floor(hud.distanceDBL)), hud.integerDistanceKilometer);
    EXPECT_NEAR(run().DistanceCounter(car()->gameObject()), hud.distanceDBL, 0.01);
    EXPECT_NEAR(ZEP_GameplayHandler::SoloScore(hudKm_, coins_), run().roundScore, 1);
    EXPECT_GT(run().roundScore, 0);
    EXPECT_EQ(run().roundScore, PlayerPrefs::GetInt("BestScore", -1));
  }

  std::unique_ptr<LogCapture> log_;
  std::string endedAt_;
  double hudKm_ = 0;
  float coins_ = 0;
};

TEST_F(RunEnds, CaughtByTheWave) {
  // Braking on the first wave level once the wave moves.
  Drive(Goal::Wave, nullptr, 45);
  EXPECT_EQ(State::Explosion, run().endState());
  EXPECT_EQ("Explosion", endedAt_);
  EXPECT_EQ(1, run().gameLevel);
  EXPECT_EQ((std::vector<std::string>{"Explosion 1", "Explosion 3", "Explosion 4", "Explosion 5", "Explosion 6",
                                      "Explosion 7", "Explosion 8", "Explosion 9", "Explosion 10", "Explosion 11"}),
            Lines("Explosion "));
  EXPECT_EQ(1, log_->Count("gameover loop is playing"));
  ExpectGaugesHiddenInOrder();
  EXPECT_TRUE(run().explosionImg->activeSelf());
  EXPECT_TRUE(WaveExplosion::Instance()->endWavePrefab->activeSelf());
  EXPECT_TRUE(run().stateGameoverLoop->isPlaying());
  ExpectScoreFromTheHud();
}

TEST_F(RunEnds, Wrecked) {
  // An obstacle in the middle lanes ahead, whatever else the road holds.
  Drive(Goal::Wreck, [&] {
    GameObject* block = GameObject::Create("Obstacle");
    block->setLayer(LayerMask::NameToLayer("DestroyerObject"));
    block->transform()->setPosition({0, 0.75f, car()->transform()->position().z + 150});
    block->AddComponent<BoxCollider>()->setSize({5, 1.5f, 1});
  }, 25);
  EXPECT_EQ(State::GameOver, run().endState());
  EXPECT_EQ("GameOver", endedAt_);
  EXPECT_TRUE(Lines("Explosion ").empty());
  ExpectGaugesHiddenInOrder();
  EXPECT_TRUE(run().gameoverImg->activeSelf());
  EXPECT_FALSE(run().outOfFuelImg->activeSelf());
  EXPECT_TRUE(run().isGameover);
  ExpectScoreFromTheHud();
}

TEST_F(RunEnds, OutOfBattery) {
  // A nearly empty battery, and the driver keeps away from the batteries on the road.
  Drive(Goal::OutOfBattery, [] { ZEP_PlayerHandler::totalEnergy = 10; }, 25);
  EXPECT_EQ(State::OutOfBattery, run().endState());
  EXPECT_EQ("OutOfBattery", endedAt_);
  EXPECT_FLOAT_EQ(0, ZEP_PlayerHandler::totalEnergy);
  ExpectGaugesHiddenInOrder();
  EXPECT_TRUE(run().outOfFuelImg->activeSelf());
  EXPECT_FALSE(run().explosionImg->activeSelf());
  EXPECT_TRUE(run().stateGameoverLoop->isPlaying());
  ExpectScoreFromTheHud();
}

TEST_F(RunEnds, WonAtTheMagicBox) {
  // The magic box nearer than it ships (a scene value), on the centre line.
  PlayerPrefs::SetInt("BestScore", 777);
  Drive(Goal::Win, [&] {
    GameObject* box = GameObject::Find("MagicBox");
    ASSERT_NE(nullptr, box);
    const Vector3 at = car()->transform()->position();
    box->transform()->setPosition({0, at.y, at.z + 300});
  }, 25);
  EXPECT_EQ(State::Win, run().endState());
  EXPECT_EQ("Win", endedAt_);
  // A win only tells the listeners and hides the gauges.
  EXPECT_TRUE(Lines("gauges ").empty());
  for (auto& g : run().gauges) EXPECT_FALSE(g->activeSelf()) << g->name();
  EXPECT_GE(car()->totalCoins, 5000);  // the box's points
  // A win stores no score, shows no end picture and stops the level timeline.
  EXPECT_EQ(777, PlayerPrefs::GetInt("BestScore", -1));
  EXPECT_FALSE(run().gameoverImg->activeSelf());
  // The view that opens is the win page with its own texts, not the game-over panel.
  GameObject* view = ZEP_MenuHandlerGameplay::Instance()->gameoverCanvas.get();
  ASSERT_NE(nullptr, view);
  EXPECT_TRUE(view->activeInHierarchy());
  GameObject* win = GameObject::Find("WinPanel");
  ASSERT_NE(nullptr, win);
  EXPECT_TRUE(win->activeInHierarchy());
  EXPECT_FALSE(ZEP_MenuHandlerGameplay::Instance()->gameoverPanel->activeSelf());
  EXPECT_EQ("You won!", win->transform()->Find("Title")->GetComponent<Text>()->text());
  EXPECT_EQ(std::to_string(static_cast<int>(car()->totalCoins)),
            win->transform()->Find("PointsText")->GetComponent<Text>()->text());
  EXPECT_EQ("777", win->transform()->Find("BestScoreText")->GetComponent<Text>()->text());
  const int level = run().gameLevel;
  Frames(FramesFor(25));
  EXPECT_EQ(level, run().gameLevel);
  EXPECT_FALSE(WaveExplosion::Instance()->isWaveMoving);
}

}  // namespace
