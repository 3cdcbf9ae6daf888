/*
 * Exercises the small components that dress a car or its rank icon: shadows, player colours, the
 * lane limiter, the side spray, the tail and the removal of networking parts. Timed behaviour,
 * such as a shadow finding its car, is run through real frames, while the limiter, spray and tail
 * are driven by calling their engine callbacks directly, so results can be read at once without a
 * physics step. Several links go by object name, tag or a static instance, so the names given here
 * matter. MainMenuController::isOnline is global, decides what a shadow follows and is reset after
 * each test.
 */
#include "online/RankData.h"
#include "online/room/NetworkChar.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/Renderer.h"
#include "run/effects/CarEffects.h"
#include "run/PlayerCarFixture.h"

// Stand-ins for the room's networking parts, known to the strip by type name.

namespace cartest {

class CarEffects : public CarWorld {
 public:
  void TearDown() override {
    // Resetting here, not in the test, also works when a failed assertion ends the test early.
    MainMenuController::isOnline = false;
    CarWorld::TearDown();
  }
  GameObject* Shadow(const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<CarShadow>();
    return go;
  }
};

TEST_F(CarEffects, TheRoomCarTakesThePlayerColourAndShadowOnlyForNumbersOneToFour) {
  Build(false, false);
  GameObject* shadows[4];
  // Names run from 1 while the array runs from 0; the name is the only link between a shadow and
  // its player number.
  for (int i = 0; i < 4; ++i) shadows[i] = GameObject::Create("CarShadow" + std::to_string(i + 1));
  GameObject* go = Instantiate(engine().FindPrefab("Davar_Aro_zuzuvoruvuz"), {2, 0.5f, 30}, Quaternion::identity());
  auto* colours = go->GetComponent<Change_Mat_Car>();
  ASSERT_NE(nullptr, colours);
  Renderer* body = colours->car->GetComponent<Renderer>();
  const std::shared_ptr<Material> materials[] = {colours->car1, colours->car2, colours->car3, colours->car4};
  for (int n = 1; n <= 4; ++n) {
    colours->Changematerial(n);
    EXPECT_EQ(materials[n - 1], body->sharedMaterial()) << n;
    EXPECT_EQ(shadows[n - 1], colours->shadow.get()) << n;
  }
  // The loop above ended on 4, so the fourth material and shadow are expected to stay.
  for (int bad : {0, 5, -1}) {
    colours->Changematerial(bad);
    EXPECT_EQ(colours->car4, body->sharedMaterial()) << bad;
    EXPECT_EQ(shadows[3], colours->shadow.get()) << bad;
  }
  // The chosen shadow follows the car on the road.
  Frames(1);
  const Vector3 s = shadows[3]->transform()->position();
  EXPECT_FLOAT_EQ(go->transform()->position().x, s.x);
  EXPECT_FLOAT_EQ(go->transform()->position().z, s.z);
  EXPECT_FLOAT_EQ(-0.7f, s.y);

  // Missing shadow objects or body: nothing breaks, the colour stays.
  for (GameObject* sh : shadows) Destroy(sh);
  Frames(1);
  // The colour is still applied when no shadow is found, and the reference to the earlier shadow
  // reads null.
  colours->Changematerial(2);
  EXPECT_EQ(colours->car2, body->sharedMaterial());
  EXPECT_EQ(nullptr, colours->shadow.get());
  colours->car = nullptr;
  colours->Changematerial(3);
  Frames(1);
}

TEST_F(CarEffects, TheSoloShadowBindsAfterASecondAndHidesWhileTheCarIsInTheAir) {
  Build();
  StartRun();
  GameObject* shadow = Shadow("BotShadow");
  Frames(FramesFor(0.9f));
  EXPECT_EQ(nullptr, shadow->GetComponent<CarShadow>()->carTransform.get());
  Frames(FramesFor(0.2f));
  ASSERT_EQ(car->transform(), shadow->GetComponent<CarShadow>()->carTransform.get());
  EXPECT_NEAR(pos().z, shadow->transform()->position().z, 0.5f);
  EXPECT_FLOAT_EQ(-0.7f, shadow->transform()->position().y);

  // A stand-in car moved by hand: the shadow vanishes while it is at height 1 or above.
  GameObject* stand = GameObject::Create("Jumper");
  shadow->GetComponent<CarShadow>()->carTransform = stand->transform();
  // 0.99 and 1.0 sit on either side of the limit, and 0.2 at the end shows the shadow coming back.
  // Vanishing means lying at y -4 instead of the usual -0.7.
  for (float y : {0.5f, 0.99f, 1.0f, 3.0f, 0.2f}) {
    stand->transform()->setPosition({1, y, 70});
    Frames(1);
    EXPECT_EQ(Vector3(1, y < 1 ? -0.7f : -4.0f, 70), shadow->transform()->position()) << y;
  }
}

TEST_F(CarEffects, OnlineOnlyTheBotShadowStaysAndFollowsTheBot) {
  MainMenuController::isOnline = true;
  // This is the name an instance of a prefab called Bot_Car gets, so a plain object can take the
  // bot's place here.
  GameObject* bot = GameObject::Create("Bot_Car(Clone)");
  bot->transform()->setPosition({3, 0.5f, 40});
  Ref<GameObject> other = Shadow("CarShadow");
  GameObject* botShadow = Shadow("BotShadow");
  Frames(FramesFor(1.1f));
  EXPECT_FALSE(other);
  EXPECT_EQ(Vector3(3, -0.7f, 40), botShadow->transform()->position());
  Destroy(bot);
  Frames(2);  // the bot is gone: the shadow stays where it was
  EXPECT_EQ(Vector3(3, -0.7f, 40), botShadow->transform()->position());
}

TEST_F(CarEffects, TheLaneLimiterPullsBackOnlyOutsideTheLanesAndKeepsForwardSpeed) {
  GameObject* go = GameObject::Create("Car");
  auto* rb = go->AddComponent<Rigidbody>();
  // Without gravity the body stays still during the frame in which Limit finds its rigid body.
  rb->setUseGravity(false);
  auto* limit = go->AddComponent<Limit>();
  Frames(1);
  ASSERT_EQ(rb, limit->rigid.get());
  struct Case { float x, expected; };
  // Beyond 7.5 each call covers a tenth of the way to 7.35, so 9 becomes 8.835. Exactly 7.5 still
  // counts as inside, and the aim lies a little within the limit so that repeated pulls do bring
  // the car back in.
  for (Case c : {Case{9, 9 + (7.35f - 9) * 0.1f}, Case{-9, -9 + (-7.35f + 9) * 0.1f},
                 Case{7.5f, 7.5f}, Case{-7.5f, -7.5f}, Case{2, 2}}) {
    go->transform()->setPosition({c.x, 0, 10});
    // Transform and body get the same position, as no physics step runs here to bring them
    // together.
    rb->setPosition({c.x, 0, 10});
    rb->setVelocity({3, 1, 20});
    limit->FixedUpdate();
    EXPECT_NEAR(c.expected, go->transform()->position().x, 1e-4f) << c.x;
    const bool outside = std::fabs(c.x) > 7.5f;
    EXPECT_EQ(outside ? Vector3(0, 0, 20) : Vector3(3, 1, 20), rb->velocity()) << c.x;
  }
  // Without a rigid body only the position is pulled back.
  limit->rigid = nullptr;
  go->transform()->setPosition({8, 0, 0});
  limit->FixedUpdate();
  EXPECT_NEAR(8 + (7.35f - 8) * 0.1f, go->transform()->position().x, 1e-4f);
}

TEST_F(CarEffects, TheSideSprayRunsWhileInsideATrafficCarsTrigger) {
  Build(false, false);
  PlaceCar({0, 0.5f, 0});
  auto* side = car->GetComponent<CarSideParticleEffect>();
  ASSERT_NE(nullptr, side);
  GameObject* spray = side->sideParticle.get();
  ASSERT_FALSE(spray->activeSelf());
  GameObject* traffic = GameObject::Create("Traffic");
  traffic->setTag("TrafficCar");
  auto* trafficBox = traffic->AddComponent<BoxCollider>();
  GameObject* fence = GameObject::Create("Fence");
  auto* fenceBox = fence->AddComponent<BoxCollider>();

  side->OnTriggerEnter(fenceBox);
  EXPECT_FALSE(spray->activeSelf());
  side->OnTriggerEnter(trafficBox);
  EXPECT_TRUE(spray->activeSelf());
  EXPECT_TRUE(spray->GetComponent<ParticleSystem>()->isPlaying());
  // Leaving something other than traffic must not stop the spray, since the car can still be
  // beside a traffic car.
  side->OnTriggerExit(fenceBox);
  EXPECT_TRUE(spray->activeSelf());
  side->OnTriggerExit(trafficBox);
  EXPECT_FALSE(spray->activeSelf());
  EXPECT_FALSE(spray->GetComponent<ParticleSystem>()->isPlaying());

  side->sideParticle = nullptr;  // a missing effect object is skipped
  side->OnTriggerEnter(trafficBox);
  side->OnTriggerEnter(nullptr);
}

TEST_F(CarEffects, TheTailFollowsTheSecondChildForTheFourColoursOnly) {
  GameObject* strip = GameObject::Create("RankData");
  auto* rank = strip->AddComponent<RankData>();
  ASSERT_EQ(rank, RankData::instance.get());
  GameObject* tail = GameObject::Create("Tale");
  rank->taleObject = tail;
  GameObject* icon = GameObject::Create("Icon");
  for (int i = 0; i < 2; ++i) {
    GameObject* child = GameObject::Create("c" + std::to_string(i));
    child->transform()->SetParent(icon->transform(), false);
    // The children stand at x 1 and 2 under a parent at the origin, so a tail at x 2 must have
    // taken the second.
    child->transform()->setLocalPosition({static_cast<float>(i + 1), 2, 0});
  }
  auto* t = icon->AddComponent<tale>();
  // Lower-case red is among them because the match is case sensitive.
  for (const char* type : {"PURPLE", "", "red"}) {
    t->type = type;
    t->FixedUpdate();
    EXPECT_EQ(Vector3(), tail->transform()->position()) << type;
  }
  for (const char* type : {"RED", "BLUE", "GREEN", "YELLOW"}) {
    // The tail is put back each time; otherwise the place reached for the previous colour would
    // pass for this one.
    tail->transform()->setPosition({});
    t->type = type;
    t->FixedUpdate();
    EXPECT_EQ(Vector3(2, 2, 0), tail->transform()->position()) << type;
  }
  // One child only, or no strip: nothing moves.
  tail->transform()->setPosition({});
  // The type is still YELLOW here, so the missing second child is what keeps the tail in place.
  Destroy(icon->transform()->GetChild(1)->gameObject());
  Frames(1);
  t->FixedUpdate();
  EXPECT_EQ(Vector3(), tail->transform()->position());
  Destroy(strip);
  Frames(1);
  EXPECT_EQ(nullptr, RankData::instance.get());
  t->FixedUpdate();
}

TEST_F(CarEffects, TheBotRaceStripTakesOffOnlyTheNetworkingParts) {
  Build(false, false);
  GameObject* go = Instantiate(engine().FindPrefab("Davar_Aro_zuzuvoruvuz"), {0, 0.5f, 0}, Quaternion::identity());
  go->AddComponent<NetworkChar>();  // brings its network view
  go->GetComponent<RemoveComponents>()->RemoveIt();
  // The frame lets the removal finish before the parts are looked for.
  Frames(1);
  EXPECT_EQ(nullptr, go->GetComponent<NetworkChar>());
  EXPECT_EQ(nullptr, go->GetComponent<NetworkView>());
  EXPECT_NE(nullptr, go->GetComponent<QVD_CarControllerV3>());
  EXPECT_NE(nullptr, go->GetComponent<Change_Mat_Car>());
  go->GetComponent<RemoveComponents>()->RemoveIt();  // nothing left to take: no harm
}

}  // namespace cartest
