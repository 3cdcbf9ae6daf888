#pragma once
// The chase camera: follows the car from behind at `distance` and `height`, turns with it,
// widens the view with speed, tilts with the car's sideways motion, looks back when the car
// reverses, and in highway mode stays on the road's centre line. It also carries the damage
// shake that the player car restarts on every health change.
#include "platform/engine/EngineAll.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Material.h"
#include "platform/tween/TweenAnimation.h"

class ZEP_VehicleCamera : public eng::MonoBehaviour {
 public:
  static eng::Ref<ZEP_VehicleCamera> instance;
  // The stored camera, or the first one found in the scene.
  static ZEP_VehicleCamera* Instance();

  eng::Ref<eng::Camera> cam;            // the camera among the children, taken on creation
  eng::Ref<eng::Transform> playerCar;   // the followed car (see _playerCar)
  eng::Ref<eng::Transform> depth;       // kept zOffset ahead of the camera
  eng::Ref<eng::Rigidbody> playerRigid;
  float distance = 10;                  // metres behind the car; negative puts it in front
  float height = 5;
  float heightOffset = 0.75f;
  float heightDamping = 2;
  float rotationDamping = 3;
  float minimumFOV = 50, maximumFOV = 70;  // at 0 and 200 km/h
  float maximumTilt = 15;
  float tiltAngle = 0;
  bool reverseCam = true;
  bool highwayCam = false;              // x stays 0 and the camera does not turn to the car
  std::shared_ptr<eng::Material> GroundMaterial;  // carried
  float tt = 0;                         // carried
  eng::Ref<eng::TweenAnimation> ShakeComponent;   // the damage shake
  float latpos = 0;                     // the camera's z, every frame
  float zOffset = 4;

  // Follow `car`: its transform and rigid body, a jump to its place and, unless in highway
  // mode, its rotation tilted down by 10 degrees.
  void SetPlayerCar(eng::GameObject* car);
  // The same snap for the stored car.
  void GetPlayerCar();
  eng::Transform* _playerCar() const { return playerCar.get(); }
  void set_playerCar(eng::Transform* car);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Snap();
  float heading_ = 0;  // the yaw the camera follows round the car
  bool haveHeading_ = false;
};
