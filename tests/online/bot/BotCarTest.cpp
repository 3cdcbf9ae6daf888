/*
 * Runs a real online race against a bot, with a room server and a backend on loopback, and checks
 * the bot car's start, damage, road keeping, steering and recovery. Set-up signs a guest in, loads
 * the scene, joins a room and steps the engine until the bot race has started. Most tests then
 * switch the car's own steps off, place it by hand and call a single handler or rule, so that the
 * result depends only on the given pose and speed. The last two let the car drive itself through
 * simulated frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "online/bot/BotRoad.h"
#include "online/bot/PLUXSmartAICar.h"
#include "platform/net/RealtimeClient.h"
#include "platform/physics/PhysicsAll.h"
#include "run/GameplaySceneFixture.h"
#include "servers/backend/BackendServer.h"
#include "servers/room/RoomServer.h"
#include "shell/UserDataInit.h"
#include "shell/profile/Profile.h"

using namespace eng;

namespace {

// A lone player's online gameplay scene against a room server and a backend on loopback:
// nobody else comes, so the room plugin asks for a bot race (event 30) and starts it (13).
class BotRace : public testsupport::GameplaySceneTest {
 public:
  // The order matters: the backend's address is known only once it has started, the room server
  // needs that address, and the client needs the server's port, the account and the token before
  // the scene loads. After that, stepping the engine is enough to reach the lobby.
  void SetUp() override {
    GameplaySceneTest::SetUp();
    backend.Start("127.0.0.1", 0);
    srv::RoomServerOptions options;
    options.backendUrl = backend.baseUrl();
    // One second of countdown keeps the start inside the 8 s wait below, while 600 s puts the
    // first obstacle and row far beyond the simulated time of these tests.
    options.endlessMode.countdownSeconds = 1;
    options.endlessMode.firstObstacleSeconds = 600;
    options.endlessMode.firstRowSeconds = 600;
    server = std::make_unique<srv::RoomServer>(options);
    // Port 0 lets the system pick a free port, so the address must be built from the port that
    // Start returns.
    const int port = server->Start("127.0.0.1", 0);
    RealtimeClient::ServerAddress = "127.0.0.1:" + std::to_string(port);
    // The account is made directly in the backend's database; the profile id and the client's
    // token must both come from this same sign-in.
    auto me = backend.database().GuestSignIn("bot-race-device", "p1", "");
    KelvraSDK::UserModel user;
    user.Id = static_cast<int>(me->account.id);
    Profile::Instance().User = user;
    RealtimeClient::Default().SetAuthToken(me->secretKey);
    UserDataInit::playerNickName = "p1";
    MainMenuController::isOnline = true;
    LoadGameplay();
    room = ServerHandler::instance.get();
    ASSERT_TRUE(room);
    ASSERT_TRUE(RunUntil([&] { return RealtimeClient::Default().state() == ClientState::JoinedLobby; }, 5));
    room->joinRoom();  // the lobby's run button
    ASSERT_TRUE(RunUntil([&] { return room->botMode && room->gameStarted; }, 8));
    Frames(1);
    ASSERT_TRUE(room->bot);
    bot = room->bot->GetComponent<PLUXSmartAICar>();
    ASSERT_TRUE(bot);
  }
  // The client leaves first and the engine goes before the servers stop. Once the engine is reset,
  // room and bot point at destroyed objects and must not be used. The profile, nickname and server
  // address are static, so they are put back for the next test.
  void TearDown() override {
    RealtimeClient::Default().Disconnect();
    engine_.reset();
    server->Stop();
    backend.Stop();
    Profile::Forget();
    UserDataInit::playerNickName.clear();
    RealtimeClient::ServerAddress = "127.0.0.1:5055";
    GameplaySceneTest::TearDown();
  }
  template <class Pred>
  bool RunUntil(Pred pred, double seconds) {
    // The limit is measured on the real clock because the servers answer in real time, whatever
    // time the engine simulates. The condition is tested before the first step, so one that
    // already holds costs no frame; running out of time returns false.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > until) return false;
      engine().Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  void Place(Vector3 at, Quaternion rot = Quaternion::identity()) {
    // The transform and the physics body are both written, so they agree when the next frame or
    // raycast reads them. The velocity stays as it was.
    bot->transform()->SetPositionAndRotation(at, rot);
    bot->rigid->setPosition(at);
    bot->rigid->setRotation(rot);
  }
  // The car's own steps stay off, so a test sets the speed the steps read.
  void HoldSteps() { bot->setEnabled(false); }

  // Declared before the room server, which uses its address, so the backend is also destroyed
  // after it.
  srv::BackendServer backend;
  std::unique_ptr<srv::RoomServer> server;
  ServerHandler* room = nullptr;
  PLUXSmartAICar* bot = nullptr;
};

TEST_F(BotRace, TheBotCarStartsOnTheBotRoadWithItsWaypointsAhead) {
  EXPECT_EQ(room->bot->name(), "Bot_Car(Clone)");
  EXPECT_EQ(GameObject::Find("Bot_Car(Clone)"), room->bot.get());
  // Made at (1.94, 0.63, 21.06) and standing; once its keep-alive check has come due (every
  // 3 s of play, so it depends on how long the lobby took) it stands 10 ahead on the centre line.
  const Vector3 at = room->bot->transform()->position();
  const bool made = std::abs(at.x - 1.94f) < 0.2f && std::abs(at.z - 21.06f) < 0.5f;
  const bool kept = std::abs(at.x) < 0.2f && std::abs(at.z - 31.06f) < 0.5f;
  EXPECT_TRUE(made || kept) << "x " << at.x << ", z " << at.z;
  ASSERT_TRUE(BotRoad::instance && BotRoad::instance->waypoints);
  EXPECT_EQ(bot->waypointsContainer.get(), BotRoad::instance->waypoints.get());
  const auto& wps = BotRoad::instance->waypoints->waypoints;
  ASSERT_EQ(wps.size(), 10u);  // one per piece, on the centre line at its far end
  // Waypoint i stands at z 62 * (i + 1): the first at 62, the tenth at 620.
  for (size_t i = 0; i < wps.size(); ++i) {
    EXPECT_NEAR(wps[i]->position().x, 0, 1e-4f);
    EXPECT_NEAR(wps[i]->position().z, 62.0f * static_cast<float>(i + 1), 1e-3f);
  }
  EXPECT_FALSE(bot->lapWaypoints);
  EXPECT_EQ(bot->Health, 10);
  EXPECT_EQ(bot->changeSituation, 100);
}

TEST_F(BotRace, TenTrafficHitsFarApartEndTheRaceLostByTheBotWithOneResultPage) {
  GameObject* traffic = GameObject::Create("Traffic");
  traffic->setTag("TrafficCar");
  Collision hit;
  hit.gameObject = traffic;
  LogCapture log;
  HoldSteps();
  for (int i = 1; i <= 10; ++i) {
    // Hits land at z 201, 302 and so on up to 1110. The gaps of 101 are just over the hundred
    // within which hits count once, so each of the ten takes a point of Health.
    Place({0, 0.6f, 100.0f + 101.0f * static_cast<float>(i)});
    bot->OnCollisionEnter(hit);
    EXPECT_EQ(bot->Health, 10 - i);
    // Light smoke belongs to Health 4 and 3, the sixth and seventh hits; from Health 2 the heavy
    // smoke replaces it.
    EXPECT_EQ(bot->damageSmoke1->activeSelf(), i == 6 || i == 7) << "hit " << i;
    EXPECT_EQ(bot->damageSmoke2->activeSelf(), i >= 8) << "hit " << i;
    if (i < 10) {
      EXPECT_FALSE(room->fromBot);
    }
  }
  EXPECT_TRUE(room->fromBot);
  EXPECT_TRUE(room->botLost);
  EXPECT_EQ(room->kindLoose, 2);
  // The result page now holds the clock (it freezes the game after its own short wait).
  EXPECT_TRUE(run().resultPanel->activeSelf());
  // Far enough from the last hit at 1110 that the distance rule alone would let this one count;
  // only the ended race holds it back.
  Place({0, 0.6f, 2000});
  bot->OnCollisionEnter(hit);  // a hit after the end shows nothing again
  EXPECT_EQ(log.Count("gauges SpeedoMeter"), 1);
}

TEST_F(BotRace, HitsWithinAHundredCountOnceAndHitsBeforeAHundredNotAtAll) {
  GameObject* traffic = GameObject::Create("Traffic");
  Collision hit;
  hit.gameObject = traffic;
  HoldSteps();
  traffic->setTag("Untagged");
  Place({0, 0.6f, 300});
  bot->OnCollisionEnter(hit);
  EXPECT_EQ(bot->Health, 10);  // not traffic
  traffic->setTag("TrafficCar");
  // The last value is the limit itself: a hit at exactly 100 still does not count.
  for (float z : {21.06f, 60.0f, 100.0f}) {
    Place({0, 0.6f, z});
    bot->OnCollisionEnter(hit);
  }
  EXPECT_EQ(bot->Health, 10);
  // Ten hits from z 150 to 195 all lie within a hundred of the first, so Health drops once, to 9,
  // and lastDamage stays at 150, not at the latest hit.
  for (int i = 0; i < 10; ++i) {
    Place({0, 0.6f, 150.0f + 5.0f * static_cast<float>(i)});
    bot->OnCollisionEnter(hit);
  }
  EXPECT_EQ(bot->Health, 9);
  EXPECT_FLOAT_EQ(bot->lastDamage, 150);
}

TEST_F(BotRace, TheKeepAliveAndHeadingRulesPutTheBotBackOnTheRoad) {
  HoldSteps();
  Frames(FramesFor(3.2f));  // past the first 3 s
  struct Step {
    const char* what;
    float speed;
    Vector3 at;
    float headingDegrees;
    bool movedAhead;    // to x 0, 10 further, level
    bool headingReset;  // straight ahead again
    float waitSeconds;  // before the step
  };
  // The rows run in order on one car and share its reset timer, so moving a row changes what its
  // neighbours test. Row one uses up the timer, row two finds it not yet due, and row three waits
  // 3.2 s for it. The rows at x 8.5 and -8.5 follow with no wait, which shows that leaving the
  // road is corrected without the timer.
  const Step steps[] = {
      {"a slow bot 3 s after the last reset", 30, {3, 0.6f, 300}, 0, true, false, 0},
      {"a slow bot just after a reset", 30, {3, 0.6f, 300}, 0, false, false, 0},
      {"a slow bot 3 s later", 30, {3, 0.6f, 300}, 0, true, false, 3.2f},
      {"a bot at 60 on the road", 60, {3, 0.6f, 300}, 0, false, false, 0},
      {"a bot at 60 right of the road", 60, {8.5f, 0.6f, 300}, 0, true, false, 0},
      {"a bot at 60 left of the road", 60, {-8.5f, 0.6f, 300}, 0, true, false, 0},
      {"a heading 80 degrees off", 60, {3, 0.6f, 300}, 80, false, true, 0},
      {"a heading 80 degrees off the other way", 60, {3, 0.6f, 300}, -80, false, true, 0},
      {"a heading 70 degrees off", 60, {3, 0.6f, 300}, 70, false, false, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.waitSeconds > 0) Frames(FramesFor(s.waitSeconds));
    Place(s.at, Quaternion::Euler(0, s.headingDegrees, 0));
    bot->speed = s.speed;
    bot->Reseting();
    const Vector3 p = bot->transform()->position();
    if (s.movedAhead) {
      EXPECT_NEAR(p.x, 0, 1e-4f);
      EXPECT_NEAR(p.y, PLUXSmartAICar::kResetHeight, 1e-4f);
      EXPECT_NEAR(p.z, s.at.z + 10, 1e-3f);
    } else {
      EXPECT_NEAR(p.x, s.at.x, 1e-4f);
      EXPECT_NEAR(p.z, s.at.z, 1e-4f);
    }
    const float heading = bot->transform()->eulerAngles().y;
    // Being moved ahead also levels the car, while the heading rule turns it straight and leaves x
    // and z alone. The limit lies between 70 and 80 degrees on either side.
    if (s.movedAhead || s.headingReset)
      EXPECT_NEAR(Mathf::DeltaAngle(0, heading), 0, 0.01f);
    else
      EXPECT_NEAR(Mathf::DeltaAngle(0, heading), s.headingDegrees, 0.01f);
  }
}

TEST_F(BotRace, AboveTheSetSpeedTheBotRidesTheCentreLineUnlessARaySeesAnObstacle) {
  HoldSteps();
  struct Case {
    const char* what;
    float speed;
    bool obstacle;
    bool trigger;  // the obstacle is only a trigger
    float x;       // where the bot ends
    float steer;   // newInputSteer
  };
  // Without an obstacle the car is pulled from x 2 to x 0 at 120 but not at 90. A solid block
  // ahead stops the pull and steers left by about a half; a trigger counts as nothing.
  const Case cases[] = {
      {"at 120 with nothing ahead", 120, false, false, 0, 0},
      {"at 90 with nothing ahead", 90, false, false, 2, 0},
      {"at 120 with an obstacle 10 ahead on the right", 120, true, false, 2, -0.5f},
      {"at 120 with only a trigger 10 ahead", 120, true, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place({2, 0.6f, 300});
    GameObject* block = nullptr;
    if (c.obstacle) {
      // Only the right-hand ray (4 degrees right of ahead) passes x 2.5..4 at 10 ahead.
      block = GameObject::Create("Block");
      // A ray 4 degrees to the right drifts 10 * tan(4), about 0.7, over this distance: from x 2
      // it arrives near 2.7, inside the box, while a ray straight ahead stays at x 2 and misses
      // it.
      block->transform()->setPosition({3.25f, 0.5f, 310});
      auto* box = block->AddComponent<BoxCollider>();
      box->setSize({1.5f, 3, 0.2f});
      box->setIsTrigger(c.trigger);
    }
    // The car and the block were moved through their transforms and no physics step runs here, so
    // the rays would otherwise test the old poses.
    Physics::SyncTransforms();
    bot->speed = c.speed;
    // The rays go first, because the centring step must know whether they met an obstacle.
    bot->FixedRaycasts();
    bot->goTOCenter();
    EXPECT_NEAR(bot->transform()->position().x, c.x, 1e-4f);
    EXPECT_NEAR(bot->newInputSteer, c.steer, 0.03f);
    EXPECT_EQ(bot->tightTurn, c.obstacle && !c.trigger);
    EXPECT_FALSE(bot->tightTurn1);
    EXPECT_EQ(bot->ignoreWaypointNow, std::fabs(bot->newInputSteer) > 0.5f);
    // Removed at once, since no frame runs between cases and a delayed destroy would leave the
    // block in the next case's rays.
    if (block) DestroyImmediate(block);
  }
}

TEST_F(BotRace, TheBotDrivesAwayAlongTheRoadAndTheEventReplyIsInKmh) {
  const float z0 = bot->transform()->position().z;
  Frames(FramesFor(12));
  EXPECT_GT(bot->SpeedKmh(), 100);
  // 150 further in 12 s is an average of 12.5 m/s, or 45 km/h, which leaves room for the standing
  // start.
  EXPECT_GT(bot->transform()->position().z, z0 + 150);
  EXPECT_LT(std::fabs(bot->transform()->position().x), 7.5f);
  // Within 1 %: the reply's speed and the body's velocity are read a step apart.
  const float kmh = bot->rigid->velocity().magnitude() * 3.6f;
  EXPECT_NEAR(bot->SpeedKmh(), kmh, 0.01f * kmh);
}

TEST_F(BotRace, ABotKnockedOffTheRoadOverturnedOrGivenANaNPoseIsPutBackNotLost) {
  Frames(FramesFor(4));
  // x 12 is well off the road, and two frames are too few for the 3 s timer to be what brings the
  // car back.
  Place({12, 0.6f, bot->transform()->position().z});
  Frames(2);
  EXPECT_LT(std::fabs(bot->transform()->position().x), 8);

  // A roll of 180 degrees points the car's up axis down, to y -1. With its speed removed as well,
  // it has 4 s to be righted, longer than the 3 s check.
  Place({0, 1.5f, bot->transform()->position().z}, Quaternion::Euler(0, 0, 180));
  bot->rigid->setVelocity(Vector3::zero());
  Frames(FramesFor(4));
  EXPECT_GT(bot->transform()->up().y, 0.9f);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Read before the pose is spoiled. The transform is then given z 0, so ending beyond this value
  // shows that the car resumed from its earlier progress and not from the bad pose.
  const float z = bot->transform()->position().z;
  bot->rigid->setPosition({nan, nan, nan});
  bot->rigid->setVelocity({nan, 0, nan});
  bot->transform()->setPosition({nan, 0, 0});
  Frames(FramesFor(5));
  const Vector3 p = bot->transform()->position();
  ASSERT_TRUE(p.isFinite());
  EXPECT_GT(p.z, z);
  EXPECT_LT(std::fabs(p.x), 8);
  EXPECT_EQ(bot->Health, 10);
  EXPECT_FALSE(room->fromBot);
}

}  // namespace
