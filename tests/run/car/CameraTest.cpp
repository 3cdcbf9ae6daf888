// The chase camera on a hand-made rig following a moving body, and the damage shake.
#include <gtest/gtest.h>

#include "platform/physics/Rigidbody.h"
#include "platform/scene/Camera.h"
#include "platform/tween/DOTween.h"
#include "run/car/CameraShaker.h"
#include "run/car/ZEP_VehicleCamera.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Rig with the chase script and a child camera, plus a separate car body that moves only as Drive
// pushes it. Tests set the chase options before SetPlayerCar, because the snap there already
// depends on highwayCam.
class CameraTest : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* rig = GameObject::Create("rig");
    GameObject* camObj = GameObject::Create("cam");
    // Keeping the local pose leaves the camera at the rig's origin, the rest position the shake
    // test measures from.
    camObj->transform()->SetParent(rig->transform(), false);
    cam = camObj->AddComponent<Camera>();
    cam->setFieldOfView(50);
    chase = rig->AddComponent<ZEP_VehicleCamera>();
    car = GameObject::Create("car");
    car->transform()->setPosition({0, 0.5f, 0});
    body = car->AddComponent<Rigidbody>();
    body->setUseGravity(false);
  }
  // Drives the body at `velocity` for `seconds`.
  void Drive(Vector3 velocity, float seconds) {
    // One second counts as 60 frames, so 4 s is 240. The velocity is written again before each
    // frame so that physics cannot wear it down.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      body->setVelocity(velocity);
      Frames(1);
    }
  }

  Camera* cam = nullptr;
  ZEP_VehicleCamera* chase = nullptr;
  GameObject* car = nullptr;
  Rigidbody* body = nullptr;
};

TEST_F(CameraTest, SnapsToTheCarTiltedDownUnlessOnTheHighway) {
  car->transform()->setEulerAngles({0, 30, 0});
  chase->SetPlayerCar(car);
  EXPECT_EQ(car->transform(), chase->_playerCar());
  EXPECT_EQ(body, chase->playerRigid.get());
  EXPECT_LT(Vector3::Distance(car->transform()->position(), chase->transform()->position()), 1e-4f);
  EXPECT_NEAR(10, chase->transform()->eulerAngles().x, 1e-3f);
  EXPECT_NEAR(30, chase->transform()->eulerAngles().y, 1e-3f);

  // Clears the 10 and 30 degree angles left by the first snap; otherwise an untouched rotation
  // could not be told from a newly set one.
  chase->transform()->setRotation(Quaternion::identity());
  chase->highwayCam = true;
  chase->SetPlayerCar(car);
  EXPECT_LT(Quaternion::Angle(Quaternion::identity(), chase->transform()->rotation()), 1e-3f);
}

TEST_F(CameraTest, FollowsBehindAtDistanceAndHeightAndLooksAtTheCar) {
  chase->distance = 4;
  chase->height = 6;
  chase->SetPlayerCar(car);
  Drive({0, 0, 20}, 4);
  const Vector3 c = car->transform()->position();
  const Vector3 p = chase->transform()->position();
  EXPECT_NEAR(c.z - 4, p.z, 0.05f);
  EXPECT_NEAR(c.x, p.x, 1e-3f);
  EXPECT_NEAR(c.y + 6, p.y, 0.05f);
  // Looking down at the car, no roll on a straight run.
  const Vector3 look = (c + Vector3(0, 0.75f, 0) - p).normalized();
  // The aim point is 0.75 m above the car's origin; a dot product over 0.999 allows about 2.6
  // degrees of error.
  EXPECT_GT(Vector3::Dot(look, chase->transform()->forward()), 0.999f);
  // At 20 m/s the camera covers 0.33 m a frame, so 0.5 m tolerates a value one frame old.
  EXPECT_NEAR(p.z, chase->latpos, 0.5f);
}

TEST_F(CameraTest, FieldOfViewWidensWithSpeed) {
  chase->SetPlayerCar(car);
  Drive({0, 0, 100 / 3.6f}, 3);
  EXPECT_NEAR(60, cam->fieldOfView(), 0.1f);
  // Growth in proportion from 50 would give 75 here, since 100 km/h adds 10; the expected 70 shows
  // that it levels off.
  Drive({0, 0, 250 / 3.6f}, 3);
  EXPECT_NEAR(70, cam->fieldOfView(), 0.1f);
}

TEST_F(CameraTest, LooksBackWhenReversingFasterThanTwoKilometresAnHour) {
  chase->distance = 6;
  chase->SetPlayerCar(car);
  Drive({0, 0, -1 / 3.6f}, 3);  // 1 km/h backwards: still behind
  EXPECT_LT(chase->transform()->position().z, car->transform()->position().z);
  Drive({0, 0, -5}, 4);
  EXPECT_GT(chase->transform()->position().z, car->transform()->position().z + 5.5f);

  // Switched off while still reversing, so the camera has to swing back behind the car.
  chase->reverseCam = false;
  Drive({0, 0, -5}, 4);
  EXPECT_LT(chase->transform()->position().z, car->transform()->position().z - 5.5f);
}

TEST_F(CameraTest, HighwayModeKeepsTheCentreLineAndItsRotation) {
  chase->highwayCam = true;
  const Quaternion start = Quaternion::Euler(12, 0, 0);
  chase->transform()->setRotation(start);
  car->transform()->setPosition({6.5f, 0.5f, 0});
  chase->SetPlayerCar(car);
  // The car drifts from x = 6.5 to about 10.5, yet the camera must stay at x = 0.
  Drive({2, 0, 20}, 2);
  EXPECT_FLOAT_EQ(0, chase->transform()->position().x);
  EXPECT_LT(Quaternion::Angle(start, chase->transform()->rotation()), 1e-3f);
}

TEST_F(CameraTest, TiltFollowsSidewaysMotionWithinLimits) {
  chase->SetPlayerCar(car);
  Drive({20, 0, 20}, 3);  // 2 x 20 m/s sideways is past the 15 degree limit
  EXPECT_NEAR(15, chase->tiltAngle, 0.1f);
  // The roll applied to the camera is held to 10 degrees.
  float roll = chase->transform()->eulerAngles().z;
  // Euler angles read 0 to 360, so a roll of -10 arrives as 350 and is brought back to -10.
  if (roll > 180) roll -= 360;
  EXPECT_NEAR(10, std::abs(roll), 0.1f);
}

TEST_F(CameraTest, DepthMarkerStaysAheadOfTheCamera) {
  GameObject* depth = GameObject::Create("depth");
  chase->depth = depth->transform();
  chase->SetPlayerCar(car);
  Drive({0, 0, 10}, 1);
  // The car covers 0.17 m a frame, so this tolerance fails if the marker trails the camera by even
  // one frame.
  EXPECT_LT(Vector3::Distance(chase->transform()->position() + Vector3(0, 0, 4), depth->transform()->position()), 1e-4f);
}

TEST_F(CameraTest, ShakeComponentShakesTheChildCameraAndSettlesBack) {
  auto* shake = cam->gameObject()->AddComponent<TweenAnimation>();
  shake->autoPlay = false;
  Transform* t = cam->transform();
  shake->create = [t] { return DOShakePosition(t, 0.5f, 0.4f); };
  chase->ShakeComponent = shake;
  Frames(1);
  chase->ShakeComponent->DORestart();
  float furthest = 0;
  // The 0.5 s shake lasts 30 frames. Sampling 20 and keeping the largest offset avoids relying on
  // one frame that may lie near the centre.
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    furthest = std::max(furthest, t->localPosition().magnitude());
  }
  EXPECT_GT(furthest, 0.05f);
  Frames(30);
  EXPECT_LT(t->localPosition().magnitude(), 1e-4f);
}

TEST_F(CameraTest, CameraShakerStepsOffsetFromTheParentAndRestores) {
  GameObject* holder = GameObject::Create("shaker");
  holder->transform()->setLocalPosition({1, 2, 3});
  auto* shaker = holder->AddComponent<CameraShaker>();
  shaker->_duration = 3;
  shaker->_magnitude = 0.2f;
  Frames(1);  // its first frame starts the shake
  const Vector3 offset = holder->transform()->localPosition();
  // Half of the 0.2 magnitude either way. With a start at {1, 2, 3}, passing also proves the
  // offset replaces the local position instead of adding to it.
  EXPECT_LE(std::abs(offset.x), 0.1f);
  EXPECT_LE(std::abs(offset.y), 0.1f);
  EXPECT_LE(std::abs(offset.z), 0.1f);
  Frames(60);  // 3 steps of 0.1 s
  EXPECT_LT(Vector3::Distance({1, 2, 3}, holder->transform()->localPosition()), 1e-5f);
}

}  // namespace
