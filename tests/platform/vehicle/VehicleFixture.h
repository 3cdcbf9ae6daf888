/*
 * Puts the settings, the virtual axes and a road into a known state before each test and clears
 * the shared ones afterwards. A test then calls MakeCar, which assembles the car and wakes it
 * whole, and usually Ready, which steps frames until it can be driven. Derived fixtures reuse the
 * same road with cars of their own or another frame time.
 */
#pragma once
// A straight road and a car carrying the package's controller, driven by setting its inputs.
#include "platform/engine/EngineAll.h"
#include "platform/physics/PhysicsAll.h"
#include "platform/vehicle/VehicleAll.h"
#include "support/EngineFixture.h"

namespace vehicletest {

using namespace eng;

class VehicleTest : public testsupport::EngineTest {
 public:
  explicit VehicleTest(float frameTime = 1.0f / 60.0f) : EngineTest(frameTime) {}
  void SetUp() override {
    EngineTest::SetUp();
    // The reset comes first, or it would undo the Mobile choice.
    CarSettings::Instance().ResetToDefaults();
    CarSettings::Instance().controllerType = CarSettings::ControllerType::Mobile;  // inputs come from the test
    VirtualInput::ClearAll();
    auto* road = GameObject::Create("Road");
    // The top of the road lies at y = 0; it runs from z = -100 to 2900 and 15 m to either side.
    road->transform()->setPosition({0, -0.5f, 1400});
    road->AddComponent<BoxCollider>()->setSize({30, 1, 3000});
  }
  void TearDown() override {
    CarSettings::Instance().ResetToDefaults();
    VirtualInput::ClearAll();
    EngineTest::TearDown();
  }

  // 1500 kg, four wheels of 0.35 m; the controller wakes once everything is in place.
  CarControllerV3* MakeCar(Vector3 pos = {0, 0.4f, 0}) {
    engine().BeginBuild();
    auto* root = GameObject::Create("Car");
    root->transform()->setPosition(pos);
    auto* body = GameObject::Create("Body");
    body->transform()->SetParent(root->transform(), false);
    body->transform()->setLocalPosition({0, 0.35f, 0});
    body->AddComponent<BoxCollider>()->setSize({1.8f, 0.6f, 4.2f});
    auto* rb = root->AddComponent<Rigidbody>();
    rb->setMass(1500);
    auto* com = GameObject::Create("COM");
    com->transform()->SetParent(root->transform(), false);
    com->transform()->setLocalPosition({0, 0.1f, 0});
    auto* car = root->AddComponent<CarControllerV3>();
    // The four arrays share one order. By default a wheel starts at y = 0.4 + 0.1 = 0.5 and
    // reaches down 0.3 + 0.35 = 0.65, past the road's top at 0, so it has contact from the start.
    const Vector3 at[4] = {{-0.8f, 0.1f, 1.3f}, {0.8f, 0.1f, 1.3f}, {-0.8f, 0.1f, -1.3f}, {0.8f, 0.1f, -1.3f}};
    const char* names[4] = {"FL", "FR", "RL", "RR"};
    Ref<WheelCollider>* slots[4] = {&car->FrontLeftWheelCollider, &car->FrontRightWheelCollider,
                                    &car->RearLeftWheelCollider, &car->RearRightWheelCollider};
    Ref<Transform>* meshes[4] = {&car->FrontLeftWheelTransform, &car->FrontRightWheelTransform,
                                 &car->RearLeftWheelTransform, &car->RearRightWheelTransform};
    for (int i = 0; i < 4; ++i) {
      auto* w = GameObject::Create(names[i]);
      w->transform()->SetParent(root->transform(), false);
      w->transform()->setLocalPosition(at[i]);
      auto* wc = w->AddComponent<WheelCollider>();
      wc->setRadius(0.35f);
      wc->setSuspensionDistance(0.3f);
      wc->setSuspensionSpring({50000, 5000, 0.5f});
      *slots[i] = wc;
      // The mesh hangs on the root, not on the wheel, so the controller has to move it to the
      // collider's pose.
      auto* mesh = GameObject::Create(std::string(names[i]) + "Mesh");
      mesh->transform()->SetParent(root->transform(), false);
      *meshes[i] = mesh->transform();
    }
    car->COM = com->transform();
    engine().EndBuild();
    return car;
  }
  // Until the engine has started and the car sits on its springs.
  void Ready(CarControllerV3* car) {
    // A failed ASSERT leaves only Ready, not the calling test, which goes on with an engine that
    // is not running.
    ASSERT_TRUE(FramesUntil([&] { return car->engineRunning; }, 120));
    Frames(30);
  }
};

}  // namespace vehicletest
