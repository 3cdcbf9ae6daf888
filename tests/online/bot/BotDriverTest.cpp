/*
 * Tries the bot driver's components on bare objects, without a scene file, room or race: smoke
 * after traffic hits, the choice of a turning side, and a sensor that steers a bot. Collisions and
 * triggers are not simulated; the tests call the handlers directly. In the sensor test control
 * passes from the sensor through the collider it is given to the components on that collider's
 * parent, which turn the bot over the following frames.
 */
#include <gtest/gtest.h>

#include "online/bot/Bot_Collision.h"
#include "online/bot/Bot_Mind.h"
#include "online/bot/Bot_React.h"
#include "online/bot/Bot_transform.h"
#include "platform/physics/PhysicsAll.h"
#include "platform/scene/ParticleSystem.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

using BotDriver = testsupport::EngineTest;

// Returned inactive, so smoke found active later was switched on by the component under test.
GameObject* Smoke(const char* name) {
  GameObject* go = GameObject::Create(name);
  go->AddComponent<ParticleSystem>();
  go->SetActive(false);
  return go;
}

TEST_F(BotDriver, TrafficHitsShowLightThenHeavySmokeAndOtherTagsNothing) {
  auto* bot = GameObject::Create("Bot")->AddComponent<Bot_Collision>();
  bot->damageSmoke1 = Smoke("Light");
  bot->damageSmoke2 = Smoke("Heavy");
  GameObject* other = GameObject::Create("Other");
  Collision hit;
  hit.gameObject = other;
  other->setTag("Player");
  bot->OnCollisionEnter(hit);
  // Health starts at 6 and a hit by another tag leaves it there, so the first traffic hit below
  // gives 5.
  EXPECT_EQ(bot->Health, 6);
  other->setTag("TrafficCar");
  const struct {
    int health;
    bool light, heavy;
  } after[] = {{5, false, false}, {4, true, false}, {3, true, false}, {2, false, true}, {1, false, true},
               {0, false, true},  {-1, false, true}};  // nothing ends at 0
  for (const auto& a : after) {
    bot->OnCollisionEnter(hit);
    EXPECT_EQ(bot->Health, a.health);
    EXPECT_EQ(bot->damageSmoke1->activeSelf(), a.light) << a.health;
    EXPECT_EQ(bot->damageSmoke2->activeSelf(), a.heavy) << a.health;
  }
}

TEST_F(BotDriver, TheSideToTurnIsRightOfALargerXAndLeftOtherwise) {
  auto* go = GameObject::Create("Bot");
  go->transform()->setPosition({1, 0, 0});
  auto* body = go->AddComponent<Bot_transform>();
  EXPECT_EQ(body->DirectionMove({2, 0, 5}), "Right");
  EXPECT_EQ(body->DirectionMove({0, 0, 5}), "Left");
  EXPECT_EQ(body->DirectionMove({1, 0, 5}), "Left");  // straight ahead counts as left
}

TEST_F(BotDriver, ASensorSteersOnlyABotTaggedBotToItsRunAwayMarker) {
  // The marked obstacle: the sensor and its markers under one parent.
  GameObject* mark = GameObject::Create("Obstacle");
  GameObject* sensor = GameObject::Create("botReactStart");
  sensor->transform()->SetParent(mark->transform(), false);
  auto* react = sensor->AddComponent<Bot_React>();
  GameObject* run = GameObject::Create("runaway");
  run->transform()->SetParent(mark->transform(), false);
  // The parent stands at the origin, so the marker is at world x 4, to the right of the bot at x
  // 0.
  run->transform()->setLocalPosition({4, 0, 10});
  // The bot: its body and mind on the parent, its collider on a child.
  GameObject* bot = GameObject::Create("BotCar");
  auto* body = bot->AddComponent<Bot_transform>();
  GameObject* right = GameObject::Create("RightTarget");
  // The turn aims at this 30 degree yaw; more than 5 degrees after ten frames shows that it is
  // under way.
  right->transform()->setRotation(Quaternion::Euler(0, 30, 0));
  body->Right = right;
  bot->AddComponent<Bot_Mind>();
  GameObject* hull = GameObject::Create("Hull");
  hull->transform()->SetParent(bot->transform(), false);
  auto* collider = hull->AddComponent<BoxCollider>();
  Frames(1);
  // The tag is changed on the child that holds the collider, not on the parent that turns.
  hull->setTag("Untagged");
  react->OnTriggerEnter(collider);
  Frames(10);
  EXPECT_NEAR(bot->transform()->eulerAngles().y, 0, 1e-3f);  // not a bot: no turn
  hull->setTag("Bot");
  react->OnTriggerEnter(collider);
  Frames(10);
  EXPECT_GT(bot->transform()->eulerAngles().y, 5);  // turning right towards x 4
  react->OnTriggerEnter(nullptr);                   // nothing at all: nothing happens
}

}  // namespace
