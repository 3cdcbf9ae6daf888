/*
 * Update turns the car body's motion into a tilt and a field of view, and LateUpdate then places
 * the camera and, outside highway mode, applies that tilt. Both wait for a car with a rigid body.
 * Snap, run whenever a setter changes the car, also seeds the heading that LateUpdate eases from.
 */
#include "run/car/ZEP_VehicleCamera.h"

#include "platform/math/Mathf.h"

using namespace eng;

Ref<ZEP_VehicleCamera> ZEP_VehicleCamera::instance;

ZEP_VehicleCamera* ZEP_VehicleCamera::Instance() {
  if (!instance && Engine::currentOrNull()) instance = FindObjectOfType<ZEP_VehicleCamera>();
  return instance.get();
}

void ZEP_VehicleCamera::Awake() {
  instance = this;
  cam = GetComponentInChildren<Camera>(true);
}

void ZEP_VehicleCamera::OnDestroy() {
  // A camera that is no longer the registered one leaves the static alone, so a newer camera stays
  // reachable.
  if (instance.get() == this) instance.reset();
}

void ZEP_VehicleCamera::SetPlayerCar(GameObject* car) {
  if (!car) return;
  playerCar = car->transform();
  Snap();
}

void ZEP_VehicleCamera::GetPlayerCar() { Snap(); }

void ZEP_VehicleCamera::set_playerCar(Transform* car) {
  playerCar = car;
  Snap();
}

void ZEP_VehicleCamera::Snap() {
  Transform* car = playerCar.get();
  if (!car) return;
  playerRigid = car->gameObject()->GetComponent<Rigidbody>();
  transform()->setPosition(car->position());
  if (!highwayCam) transform()->setRotation(car->rotation() * Quaternion::AngleAxis(10, Vector3::right()));
  // Without this seed the camera would sweep round from the previous car's heading. The height is
  // not applied here, so LateUpdate raises the camera from the car's own level.
  heading_ = car->eulerAngles().y;
  haveHeading_ = true;
}

void ZEP_VehicleCamera::Update() {
  latpos = transform()->position().z;
  Transform* car = playerCar.get();
  if (!car) return;
  // playerCar is public and can be assigned without Snap, so a body belonging to another car is
  // looked up again.
  if (!playerRigid || playerRigid->gameObject() != car->gameObject())
    playerRigid = car->gameObject()->GetComponent<Rigidbody>();
  if (!playerRigid) return;

  const float dt = Time::deltaTime();
  const Vector3 velocity = playerRigid->velocity();
  const Vector3 local = car->InverseTransformDirection(velocity);
  // Two degrees per m/s of sideways speed: 3 m/s aims at 6 degrees.
  tiltAngle = Mathf::Lerp(tiltAngle, Mathf::Clamp(2 * local.x, -maximumTilt, maximumTilt), dt * 5);
  if (cam) {
    const float kmh = velocity.magnitude() * 3.6f;
    // With the default limits, 100 km/h aims at 60 degrees; the outer Lerp eases towards it.
    cam->setFieldOfView(Mathf::Lerp(cam->fieldOfView(), Mathf::Lerp(minimumFOV, maximumFOV, kmh / 200), dt * 5));
  }
}

void ZEP_VehicleCamera::LateUpdate() {
  Transform* car = playerCar.get();
  if (!car || !playerRigid) return;
  const float dt = Time::deltaTime();

  float wanted = car->eulerAngles().y;
  const float forwardKmh = car->InverseTransformDirection(playerRigid->velocity()).z * 3.6f;
  // The 2 km/h margin keeps a nearly standing car from flipping the view.
  if (forwardKmh < -2 && reverseCam) wanted += 180;

  Transform* self = transform();
  // The heading the camera follows round the car is its own: the look at the car below turns
  // the camera right round while it stands in front (the intro dolly's negative distance), and
  // following that yaw would swing it from in front to behind and back every frame.
  const float current = highwayCam || !haveHeading_ ? self->eulerAngles().y : heading_;
  // LerpAngle takes the short way round, so 350 to 10 turns 20 degrees, not 340 back.
  const float heading = Mathf::LerpAngle(current, wanted, rotationDamping * dt);
  heading_ = heading;
  haveHeading_ = true;
  const float y = Mathf::Lerp(self->position().y, car->position().y + height, heightDamping * dt);

  Vector3 pos = car->position() - Quaternion::Euler(0, heading, 0) * Vector3::forward() * distance;
  pos.y = y;
  if (highwayCam) pos.x = 0;
  self->setPosition(pos);

  if (!highwayCam) {
    self->LookAt(car->position() + Vector3::up() * heightOffset);
    Vector3 e = self->eulerAngles();
    // The roll is held to 10 degrees here, even where maximumTilt lets tiltAngle go further.
    self->setEulerAngles({e.x, e.y, Mathf::Clamp(tiltAngle, -10.0f, 10.0f)});
  }
  if (depth) depth->setPosition(self->position() + Vector3(0, 0, zOffset));
}
