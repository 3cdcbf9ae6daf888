/*
 * Checks rigid bodies and colliders by building a small scene, running a number of frames and
 * comparing the result with values worked out from mechanics. In the Bodies tests one frame is one
 * physics step of 0.02 s, so 50 frames are a second; the tolerances leave room for stepwise
 * integration and contact. The Interpolation tests run 60 frames a second instead, so that frames
 * and steps fall out of line and the shown pose differs from the simulated one. Input that must be
 * refused is checked twice, by its log line and by the state it leaves unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PhysicsFixture.h"

using namespace eng;
using physicstest::PhysicsTest;

namespace {

using Bodies = PhysicsTest;

TEST_F(Bodies, ABoxFallsUnderGravityAndComesToRestOnTheGround) {
  Ground();
  auto* box = Box("Box", {0, 5, 0});
  auto* rb = box->GetComponent<Rigidbody>();
  Frames(25);  // 0.5 s of free fall
  // Exact free fall gives -4.9 m/s and a height of 3.77 after 0.5 s; stepping lands slightly off,
  // which the tolerances allow.
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.5f, 0.05f);
  EXPECT_NEAR(box->transform()->position().y, 5 - 0.5f * 9.81f * 0.25f, 0.1f);
  Frames(150);
  // The box is 1 high, so its centre rests at half of that above the ground.
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
  EXPECT_LT(rb->velocity().magnitude(), 0.05f);
  EXPECT_NEAR(box->transform()->position().x, 0, 1e-3f);
  EXPECT_TRUE(box->transform()->rotation() == Quaternion::identity());
}

TEST_F(Bodies, ACompoundBodyRestsOnItsLowestChildCollider) {
  Ground();
  auto* root = GameObject::Create("Root");
  root->transform()->setPosition({0, 4, 0});
  auto* rb = root->AddComponent<Rigidbody>();
  auto* foot = GameObject::Create("Foot");
  foot->transform()->SetParent(root->transform(), false);
  foot->transform()->setLocalPosition({0, -1, 0});
  foot->AddComponent<BoxCollider>()->setSize({2, 1, 2});
  Frames(200);
  // The foot's centre is 1 below the root and its half height is 0.5, so the root comes to rest
  // 1.5 above the ground.
  EXPECT_NEAR(root->transform()->position().y, 1.5f, 0.03f);
  EXPECT_EQ(foot->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
  // The automatic centre of mass sits in the child collider.
  EXPECT_NEAR(rb->centerOfMass().y, -1.0f, 1e-4f);
}

TEST_F(Bodies, MeshCollidersServeAsGroundAndAsConvexBodies) {
  auto* floor = GameObject::Create("Floor");
  auto* mesh = floor->AddComponent<MeshCollider>();
  // Two triangles form the floor. Their index order makes the normals point up, as the ray at the
  // end confirms.
  ASSERT_TRUE(mesh->SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2}));
  {
    LogCapture log;
    // One vertex with indices 0, 1, 2: index 1 is the first out of range. The refused call must
    // leave the earlier mesh in place, since the crate and the rock still land on it.
    EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}}, {0, 1, 2}));
    EXPECT_TRUE(log.Contains("names vertex 1 of 1"));
  }
  auto* crate = Box("Crate", {-3, 2, 0});
  auto* rock = GameObject::Create("Rock");
  rock->transform()->setPosition({3, 2, 0});
  std::vector<Vector3> cube;
  // The three low bits of i pick the sign of x, y and z: i = 5 (binary 101) gives (0.5, -0.5,
  // 0.5).
  for (int i = 0; i < 8; ++i) cube.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
  // There are no triangle indices here; the convex shape has to come from the eight corners alone.
  rock->AddComponent<MeshCollider>()->SetMesh(cube, {});
  rock->GetComponent<MeshCollider>()->setConvex(true);
  rock->AddComponent<Rigidbody>();
  Frames(150);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);
  EXPECT_NEAR(rock->transform()->position().y, 0.5f, 0.03f);
  RaycastHit hit;
  // At x = 0 the ray passes between the crate at -3 and the rock at 3, so the floor is the first
  // hit.
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, mesh);
  EXPECT_NEAR(hit.point.y, 0, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
}

TEST_F(Bodies, MaterialsSetFrictionAndBounce) {
  auto* ground = Ground();
  ground->GetComponent<BoxCollider>()->material().bounciness = 1;
  auto ice = std::make_shared<PhysicMaterial>(PhysicMaterial{"Ice", 0, 0, 0});
  auto* slider = Box("Slider", {0, 0.5f, 0});
  slider->GetComponent<BoxCollider>()->setSharedMaterial(ice);
  auto* sticker = Box("Sticker", {5, 0.5f, 0});
  auto* ball = GameObject::Create("Ball");
  ball->transform()->setPosition({-5, 3, 0});
  ball->AddComponent<SphereCollider>()->material().bounciness = 1;
  ball->AddComponent<Rigidbody>();
  // The boxes settle on the ground before they are pushed, and both start sliding in the same
  // frame.
  Frames(10);
  slider->GetComponent<Rigidbody>()->setVelocity({0, 0, 4});
  sticker->GetComponent<Rigidbody>()->setVelocity({0, 0, 4});
  float highest = 0;
  bool bounced = false;
  for (int i = 0; i < 100; ++i) {
    Frames(1);
    // Height counts only after a clear upward speed. The ball is still about 2.8 high when the
    // loop starts, so without this flag the check for 2.6 would pass with no bounce at all.
    bounced |= ball->GetComponent<Rigidbody>()->velocity().y > 3;
    if (bounced) highest = std::max(highest, ball->transform()->position().y);
  }
  // Ice on the ground grips with the average of 0 and 0.6: the box slides about twice as far.
  const float slid = slider->transform()->position().z, stuck = sticker->transform()->position().z;
  // Sliding distance is v² / (2 · friction · g): at 4 m/s about 2.7 m with friction 0.3 and 1.36 m
  // with 0.6, a ratio of 2.
  EXPECT_NEAR(slid / stuck, 2.0f, 0.3f);
  EXPECT_LT(sticker->GetComponent<Rigidbody>()->velocity().magnitude(), 0.05f);
  // Two fully bouncy surfaces: the ball comes back up near where it fell from.
  EXPECT_TRUE(bounced);
  EXPECT_GT(highest, 2.6f);
}

TEST_F(Bodies, BoundsFollowTheTransformAndEmptyWhenOff) {
  auto* box = Box("Box", {1, 2, 3}, {2, 1, 4}, 1, false);
  box->transform()->setRotation(Quaternion::Euler(0, 90, 0));
  auto* c = box->GetComponent<BoxCollider>();
  c->setCenter({0, 0, 1});
  Bounds b = c->bounds();
  // Turned by 90 degrees about y, the local offset (0, 0, 1) points along +x and moves the centre
  // from x = 1 to 2, while the sizes along x and z change places. No frame runs in this test, so
  // the bounds must follow the transform at once.
  EXPECT_TRUE(b.center == Vector3(2, 2, 3));
  EXPECT_TRUE(b.size() == Vector3(4, 1, 2));
  c->setEnabled(false);
  EXPECT_TRUE(c->bounds().size() == Vector3::zero());
}

TEST_F(Bodies, ForceModesChangeTheVelocityByTheirMeaning) {
  // Force and Impulse are divided by the mass of 2, and Force and Acceleration are multiplied by
  // the step of 0.02 s. The four speeds are therefore 0.1, 0.2, 5 and 10 m/s.
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one 0.02 s step for 10 along x on a 2 kg body
  } cases[] = {{ForceMode::Force, 10.0f / 2 * 0.02f},
               {ForceMode::Acceleration, 10.0f * 0.02f},
               {ForceMode::Impulse, 10.0f / 2},
               {ForceMode::VelocityChange, 10.0f}};
  for (const Case& c : cases) {
    auto* box = Box("Box", {0, 10, 0}, {1, 1, 1}, 2);
    auto* rb = box->GetComponent<Rigidbody>();
    rb->setUseGravity(false);
    Frames(1);
    rb->AddForce({10, 0, 0}, c.mode);
    Frames(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    // The next case puts its box in the same place, so this one has to be gone first; the extra
    // frame lets the destruction happen.
    Destroy(box);
    Frames(1);
  }
}

TEST_F(Bodies, RelativeForceAndTorqueActInTheBodysFrame) {
  auto* box = Box("Box", {0, 10, 0});
  auto* rb = box->GetComponent<Rigidbody>();
  rb->setUseGravity(false);
  rb->setRotation(Quaternion::Euler(0, 90, 0));  // forward is +x now
  rb->AddRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
  rb->AddRelativeTorque({0, 1, 0}, ForceMode::VelocityChange);
  Frames(1);
  EXPECT_NEAR(rb->velocity().x, 1, 1e-4f);
  EXPECT_NEAR(rb->velocity().z, 0, 1e-4f);
  // One step of angular drag at 0.05 per second takes the spin from 1 to 0.999.
  EXPECT_NEAR(rb->angularVelocity().y, 1 * (1 - 0.05f * 0.02f), 1e-3f);
  // A push beside the centre turns the body; the point velocity shows the spin.
  rb->setAngularVelocity({});
  rb->setVelocity({});
  // The lever (1, 0, 0) crossed with the push (0, 0, 1) gives (0, -1, 0), so the body must spin
  // negatively about y while its centre gains the full 1 m/s along z.
  rb->AddForceAtPosition({0, 0, 1}, rb->worldCenterOfMass() + Vector3{1, 0, 0}, ForceMode::Impulse);
  Frames(1);
  EXPECT_NEAR(rb->velocity().z, 1, 1e-3f);
  EXPECT_LT(rb->angularVelocity().y, -0.1f);
  // The velocity at a point is the body's velocity plus the spin crossed with the offset from the
  // centre of mass, not from the transform's origin.
  Vector3 p = rb->worldCenterOfMass() + Vector3{0, 0, 1};
  Vector3 expected = rb->velocity() + Vector3::Cross(rb->angularVelocity(), p - rb->worldCenterOfMass());
  EXPECT_TRUE(rb->GetPointVelocity(p) == expected);
}

TEST_F(Bodies, ConstraintsKinematicAndGravityFlagsHoldTheBody) {
  auto* frozen = Box("Frozen", {0, 5, 0});
  frozen->GetComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezePositionY |
                                                    RigidbodyConstraints::FreezeRotation);
  // The spin and the upward part of the push must be swallowed by the constraints. The 1 m/s along
  // x remains and covers 1 m in 50 frames.
  frozen->GetComponent<Rigidbody>()->AddTorque({5, 5, 5}, ForceMode::VelocityChange);
  frozen->GetComponent<Rigidbody>()->AddForce({1, 3, 0}, ForceMode::VelocityChange);
  auto* kinematic = Box("Kinematic", {5, 5, 0});
  kinematic->GetComponent<Rigidbody>()->setIsKinematic(true);
  auto* floating = Box("Floating", {10, 5, 0});
  floating->GetComponent<Rigidbody>()->setUseGravity(false);
  Frames(50);
  EXPECT_NEAR(frozen->transform()->position().y, 5, 1e-4f);
  EXPECT_NEAR(frozen->transform()->position().x, 1, 0.01f);  // x stays free
  EXPECT_TRUE(frozen->transform()->rotation() == Quaternion::identity());
  EXPECT_NEAR(kinematic->transform()->position().y, 5, 1e-5f);
  EXPECT_NEAR(floating->transform()->position().y, 5, 1e-5f);
}

TEST_F(Bodies, AKinematicBodyMovesToItsTargetAndPushesDynamicOnes) {
  Ground();
  auto* pusher = Box("Pusher", {-3, 0.5f, 0});
  auto* prb = pusher->GetComponent<Rigidbody>();
  prb->setIsKinematic(true);
  auto* crate = Box("Crate", {0, 0.5f, 0});
  for (int i = 1; i <= 100; ++i) {
    // Each step gets a new target 0.05 further on, which is 2.5 m/s and ends at x = 2. Two unit
    // boxes in contact have centres 1 apart, so the crate should end near 3 or beyond.
    prb->MovePosition({-3 + i * 0.05f, 0.5f, 0});
    Frames(1);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 2, 1e-4f);
  EXPECT_GT(crate->transform()->position().x, 2.5f);
}

TEST_F(Bodies, DragSlowsABodyByItsShareEachSecond) {
  auto* box = Box("Box", {0, 10, 0});
  auto* rb = box->GetComponent<Rigidbody>();
  rb->setUseGravity(false);
  rb->setDrag(1);
  rb->setVelocity({10, 0, 0});
  Frames(50);
  // Drag multiplies the speed by 0.98 in each step: 50 steps leave 3.64 m/s. A continuous decay
  // would leave 3.68, which the tolerance of 0.01 tells apart.
  EXPECT_NEAR(rb->velocity().x, 10 * std::pow(1 - 0.02f, 50), 0.01f);
}

TEST_F(Bodies, ARestingBodyFallsAsleepAndWakesWhenPushed) {
  Ground();
  auto* box = Box("Box", {0, 0.6f, 0});
  auto* rb = box->GetComponent<Rigidbody>();
  EXPECT_TRUE(FramesUntil([&] { return rb->IsSleeping(); }, 300));
  rb->setVelocity({1, 0, 0});
  // Setting the velocity wakes the body at once, before any frame runs.
  EXPECT_FALSE(rb->IsSleeping());
  Frames(5);
  // Without friction five steps at 1 m/s would cover 0.1 m; the lower bound allows for the
  // braking.
  EXPECT_GT(box->transform()->position().x, 0.05f);
}

TEST_F(Bodies, TakingColliderBodiesAndObjectsOutOfTheWorldLeavesNothingBehind) {
  auto* ground = Ground();
  auto* box = Box("Box", {0, 0.5f, 0});
  Frames(120);  // at rest (and asleep) on the ground
  auto& world = engine().System<PhysicsWorld>();
  // Only the box has a Rigidbody, while both objects have a collider.
  EXPECT_EQ(world.bodyCount(), 1);
  EXPECT_EQ(world.colliderCount(), 2);

  // The ground goes: what rested on it falls.
  ground->SetActive(false);
  // The box sleeps by now, so losing its support has to wake it or it would hang in the air. Half
  // a second of falling takes it from 0.5 to about -0.7.
  Frames(25);
  EXPECT_LT(box->transform()->position().y, -0.5f);
  EXPECT_EQ(world.colliderCount(), 1);
  ground->SetActive(true);
  // Switching the object on registers its collider at once, with no frame in between.
  EXPECT_EQ(world.colliderCount(), 2);

  // A switched-off collider is not hit; the body keeps falling through.
  box->transform()->setPosition({0, 3, 0});
  // Moving the transform does not end the fall, so the speed gained above is cleared separately.
  box->GetComponent<Rigidbody>()->setVelocity({});
  ground->GetComponent<BoxCollider>()->setEnabled(false);
  Frames(60);
  EXPECT_LT(box->transform()->position().y, -1.0f);
  ground->GetComponent<BoxCollider>()->setEnabled(true);

  // Without its body the box is a static collider; destroyed, it is gone.
  box->transform()->setPosition({0, 5, 0});
  Destroy(box->GetComponent<Rigidbody>());
  Frames(1);
  // Read after the frame in which the Rigidbody goes, because the box may still move until then.
  // From here on the height must stay exactly equal.
  const float held = box->transform()->position().y;
  Frames(30);
  EXPECT_EQ(world.bodyCount(), 0);
  EXPECT_EQ(world.colliderCount(), 2);
  EXPECT_EQ(box->transform()->position().y, held);
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}));
  Destroy(box);
  Frames(2);
  EXPECT_EQ(world.colliderCount(), 1);
  RaycastHit hit;
  // The same ray that could hit the box before now has to reach the ground, whose collider was
  // switched on again above.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject(), ground);
}

TEST_F(Bodies, NonFiniteValuesAreRefusedWithALogLine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  auto* box = Box("Box", {0, 10, 0});
  auto* rb = box->GetComponent<Rigidbody>();
  auto* col = box->GetComponent<BoxCollider>();
  rb->setUseGravity(false);
  rb->setVelocity({1, 0, 0});
  // Each case names a call that must be refused and a part of the line it must log. The mass of -2
  // is finite and is refused for its range instead.
  struct Case {
    const char* what;
    std::function<void()> act;
    const char* line;
  } cases[] = {
      {"velocity", [&] { rb->setVelocity({nan, 0, 0}); }, "Rigidbody: refused a non-finite velocity"},
      {"angular velocity", [&] { rb->setAngularVelocity({0, inf, 0}); }, "Rigidbody: refused a non-finite angular velocity"},
      {"force", [&] { rb->AddForce({0, 0, inf}, ForceMode::Impulse); }, "Rigidbody: refused a non-finite force"},
      {"torque", [&] { rb->AddTorque({nan, 0, 0}); }, "Rigidbody: refused a non-finite torque"},
      {"mass", [&] { rb->setMass(nan); }, "Rigidbody: refused a non-finite mass"},
      {"negative mass", [&] { rb->setMass(-2); }, "must be above 0"},
      {"centre", [&] { rb->setCenterOfMass({0, nan, 0}); }, "Rigidbody: refused a non-finite centre of mass"},
      {"box size", [&] { col->setSize({nan, 1, 1}); }, "Collider: refused a non-finite box size on 'Box'"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps an earlier case's line from satisfying a later one.
    LogCapture log;
    c.act();
    EXPECT_TRUE(log.Contains(c.line)) << c.what << ": " << log.Joined();
  }
  Frames(10);
  // The body keeps the state from before the refused calls: ten steps at 1 m/s make 0.2 m.
  EXPECT_NEAR(rb->velocity().x, 1, 1e-5f);
  EXPECT_TRUE(rb->angularVelocity() == Vector3::zero());
  EXPECT_EQ(rb->mass(), 1);
  EXPECT_TRUE(col->size() == Vector3::one());
  EXPECT_NEAR(box->transform()->position().x, 0.2f, 1e-3f);

  // Pushes each finite but too big together do not break the simulation either.
  LogCapture log;
  // A float ends near 3.4e38, so each push passes a check on its own value, but their sum
  // overflows to infinity. This has to be caught where the pushes are added up or applied.
  rb->AddForce({3e38f, 0, 0}, ForceMode::VelocityChange);
  rb->AddForce({3e38f, 0, 0}, ForceMode::VelocityChange);
  Frames(2);
  EXPECT_TRUE(log.Contains("left the finite range")) << log.Joined();
  EXPECT_TRUE(box->transform()->position().isFinite());
  EXPECT_TRUE(rb->velocity().isFinite());
}

// At 60 frames a second over 50 physics steps a second, an interpolated body is shown
// between its last two simulated poses instead of jumping step to step.
class Interpolation : public testsupport::EngineTest {
 public:
  Interpolation() : EngineTest(1.0f / 60.0f) {}
};

TEST_F(Interpolation, AnInterpolatedBodyIsShownBetweenItsLastTwoSteps) {
  auto* box = GameObject::Create("Box");
  box->AddComponent<BoxCollider>();
  auto* rb = box->AddComponent<Rigidbody>();
  rb->setUseGravity(false);
  rb->setInterpolation(RigidbodyInterpolation::Interpolate);
  rb->setVelocity({10, 0, 0});
  // One frame is 0.0167 s, less than a step of 0.02 s, so the first step needs the second frame.
  Frames(2);  // the first physics step
  float last = 0;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    const float shown = box->transform()->position().x;
    const float simulated = rb->position().x;
    // At 10 m/s a step covers 0.2 m, so the shown position must lie within 0.2 behind the
    // simulated one. About one frame in six runs no physics step, yet the shown pose must advance
    // in that frame too.
    EXPECT_LE(shown, simulated + 1e-4f);
    EXPECT_GE(shown, simulated - 10 * 0.02f - 1e-4f);  // at most one step behind
    EXPECT_GT(shown, last);                            // and moving every frame
    last = shown;
  }
  // Moved by the game, the body is placed where it was put.
  box->transform()->setPosition({0, 5, 0});
  Frames(2);
  // The body had travelled about 5 m before it was moved. An x below 0.5 after two frames shows
  // that it started again from 0 and was not blended from the old pose.
  EXPECT_NEAR(rb->position().y, 5, 1e-5f);
  EXPECT_LT(rb->position().x, 0.5f);
}

// The centre of mass set again every step, read back through the transforms (so it wobbles in
// the last digits far from the origin) or really moved, never puts an interpolated body back
// to the pose it is shown at: it keeps covering its speed's ground.
TEST_F(Interpolation, SettingTheCentreOfMassNeverSetsAnInterpolatedBodyBack) {
  auto* box = GameObject::Create("Box");
  // Floats near 900 are about 0.00006 apart, so reading the centre back through the transforms
  // changes its last digits although the marker stands still.
  box->transform()->setPosition({0, 0, 900});
  box->AddComponent<BoxCollider>()->setSize({2, 1, 4});
  auto* rb = box->AddComponent<Rigidbody>();
  rb->setUseGravity(false);
  rb->setInterpolation(RigidbodyInterpolation::Interpolate);
  auto* marker = GameObject::Create("COM");
  marker->transform()->SetParent(box->transform(), false);
  marker->transform()->setLocalPosition({0.013f, -0.27f, 0.31f});
  rb->setVelocity({0, 0, 28});
  Frames(2);
  // The first pass leaves the marker alone, so the centre differs by rounding at most; the second
  // moves it through seven heights from -0.2 to -0.206. The body flies on between the passes, so
  // the start is measured anew.
  for (bool realChange : {false, true}) {
    const float start = box->transform()->position().z;
    const int frames = 120;
    for (int i = 0; i < frames; ++i) {
      if (realChange) marker->transform()->setLocalPosition({0, -0.2f - 0.001f * (i % 7), 0.3f});
      rb->setCenterOfMass(box->transform()->InverseTransformPoint(marker->transform()->position()));
      Frames(1);
    }
    const float covered = box->transform()->position().z - start;
    // The expected distance is 28 m/s for 2 s, or 56 m. A single step covers 0.56 m, so losing
    // even one whole step would exceed the tolerance of 0.3.
    EXPECT_NEAR(covered, 28.0f * frames / 60.0f, 0.3f) << (realChange ? "moving centre" : "same centre");
  }
}

}  // namespace
