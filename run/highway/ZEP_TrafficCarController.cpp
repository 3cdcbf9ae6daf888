/*
 * Each physics step turns the gap ahead into a wanted speed and eases the body's velocity towards
 * it, while each frame advances the crash clock, the lamps and the wheels. The gap is held in
 * distance: OnTriggerStay overwrites it with what it measures, and the repeating SpeedUp puts 50
 * back, so a car picks up again once its box is empty. OnCollisionEnter sets immobilized, which
 * overrides the gap until a collider leaves the trigger or OnReAligned clears it. Awake has to run
 * first, as it caches the body and the layers the other methods read.
 */
#include "run/highway/ZEP_TrafficCarController.h"

#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Light.h"
#include "run/ZEP_Properties.h"

using namespace eng;

namespace {

void SetLayerRecursively(GameObject* go, int layer) {
  go->setLayer(layer);
  for (Transform* c : go->transform()->children()) SetLayerRecursively(c->gameObject(), layer);
}

void SetIntensity(const std::vector<Ref<Light>>& lights, float target, float t, bool lerp) {
  for (const auto& l : lights)
    if (Light* light = l.get()) light->intensity = lerp ? Mathf::Lerp(light->intensity, target, t) : target;
}

}  // namespace

void ZEP_TrafficCarController::Awake() {
  rand = SeededRandom();
  // Both methods are reached by name: the pool sends "OnReAligned" and Start repeats "SpeedUp", so
  // these strings must match theirs.
  RegisterMethod("OnReAligned", [this] { OnReAligned(); });
  RegisterMethod("SpeedUp", [this] { SpeedUp(); });

  rigid = GetComponent<Rigidbody>();
  if (rigid) {
    rigid->setDrag(1);
    rigid->setAngularDrag(4);
    rigid->setMaxAngularVelocity(2.5f);
  }
  const bool lensFlares = PlayerPrefs::GetInt("LensFlares", 1) != 0;
  for (Light* l : GetComponentsInChildren<Light>(true)) {
    l->renderMode = LightRenderMode::ForceVertex;
    l->cullingMask = 0;  // shows as a flare only
    if (!lensFlares) l->flare.reset();
  }
  distance = 50;
  if (!bodyCollider) bodyCollider = GetComponentInChildren<BoxCollider>(true);

  // With neither a template trigger nor a body box, no volume is built, and the pool then places
  // this car without an overlap test.
  if (!triggerCollider && bodyCollider) {
    // The look-ahead box: the car and three car lengths ahead of it.
    BoxCollider* body = bodyCollider.get();
    const Bounds b = body->bounds();
    GameObject* volume = GameObject::Create("TriggerVolume");
    volume->transform()->SetParent(transform(), false);
    volume->transform()->setPosition(b.center);
    volume->transform()->setRotation(body->transform()->rotation());
    volume->transform()->setLocalScale(body->transform()->lossyScale());
    auto* box = volume->AddComponent<BoxCollider>();
    box->setIsTrigger(true);
    const Vector3 size = body->size();
    const Vector3 c = body->center();
    // A body 4 long centred on 0 gives a box 16 long centred on 6. It spans -2 to 14, which is the
    // car itself plus 12 ahead of its nose.
    box->setSize({0.98f * size.x, size.y, 4 * size.z});
    box->setCenter({c.x, 0, c.z + 1.5f * size.z});
    triggerCollider = box;
  }

  GameObject* soundObj = GameObject::Create("Engine Sound");
  soundObj->transform()->SetParent(transform(), false);
  auto* source = soundObj->AddComponent<AudioSource>();
  source->setMinDistance(2);
  source->setMaxDistance(5);
  source->setVolume(1);
  source->setClip(engineSound);
  source->loop = true;
  source->setPitch(1.5f);
  if (engineSound) source->Play();
  engineSoundSource = source;

  Engine& e = Engine::current();
  auto props = ZEP_Properties::Instance();
  const int carLayer = props ? e.NameToLayer(props->trafficCarsLayer) : -1;
  if (carLayer >= 0) SetLayerRecursively(gameObject(), carLayer);
  else Debug::LogError("ZEP_TrafficCarController: the traffic car layer is not named; '" + gameObject()->name() +
                       "' keeps its layers");
  // This must follow the recursive call above: the built volume is a child of the car and would
  // otherwise end up on the car's layer.
  if (triggerCollider) {
    const int volumeLayer = e.NameToLayer("TrafficCarVolume");
    if (volumeLayer >= 0) triggerCollider->gameObject()->setLayer(volumeLayer);
    else Debug::LogError("ZEP_TrafficCarController: the layer \"TrafficCarVolume\" is not named");
    triggerCollider->setIsTrigger(true);
  }
  trafficLayer_ = e.NameToLayer("TrafficCar");
  roadObjectLayer_ = e.NameToLayer("RoadObject");

  // Height, pitch and roll are locked, which leaves the car free to slide on the road plane and to
  // yaw.
  if (rigid)
    rigid->setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX |
                          RigidbodyConstraints::FreezeRotationZ);
  OnReAligned();
}

void ZEP_TrafficCarController::Start() {
  InvokeRepeating("SpeedUp", 4, 4);
  for (const auto* list : {&headLights, &brakeLights, &signalLights})
    for (const auto& l : *list)
      if (l) l->renderMode = LightRenderMode::ForceVertex;
}

// Clears what a crash left behind and restarts the protection time, so a recycled car begins at
// rest and unhurt. Awake calls it too, for the same starting state.
void ZEP_TrafficCarController::OnReAligned() {
  spawnProtection = 0;
  immobilized = false;
  if (rigid) {
    rigid->setVelocity({});
    rigid->setAngularVelocity({});
  }
  signalsOn = SignalsOn::Off;
  distance = 50;
}

void ZEP_TrafficCarController::FixedUpdate() {
  const float dt = Time::deltaTime();
  // The top speed is drawn anew each step; easing the velocity below smooths out the jumps.
  maximumSpeed = speedRange.y * rand.NextFloat();
  // The share of the top speed is (distance - 10) / 50, held to 0..1. A gap of 35 gives half, 10
  // or less gives a stop, and the resting value of 50 gives 0.8, so a draw of 30 drives at 24.
  if (immobilized) desiredSpeed = Mathf::Lerp(desiredSpeed, 0, dt);
  else desiredSpeed = maximumSpeed * Mathf::Clamp01((distance - 10) / 50);
  // The test is strict, so the resting value of 50 does not light the brake lamps.
  brakingOn = distance < 50;
  if (!rigid) return;
  // With steeringAngle at identity, this turns a car that was knocked askew back to face along +z.
  // The velocity then follows the car's own forward direction.
  rigid->setRotation(Quaternion::Slerp(rigid->rotation(), steeringAngle, 3 * dt));
  rigid->setVelocity(Vector3::Slerp(rigid->velocity(), transform()->forward() * desiredSpeed, 3 * dt));
  rigid->setAngularVelocity(Vector3::Slerp(rigid->angularVelocity(), Vector3::zero(), 10 * dt));
}

void ZEP_TrafficCarController::Update() {
  const float dt = Time::deltaTime();
  spawnProtection += dt;
  Lights(dt);
  Wheels(dt);
}

// Hazards blink once a second, lit for the first half. The timer also runs while they are off, so
// a crash can begin with one dark frame before the timer restarts.
void ZEP_TrafficCarController::Lights(float dt) {
  signalTimer += dt;
  for (const auto& l : signalLights) {
    Light* light = l.get();
    if (!light) continue;
    if (signalsOn == SignalsOn::All) light->intensity = signalTimer < 0.5f ? 1.0f : 0.0f;
    else if (signalsOn == SignalsOn::Off) light->intensity = 0;
  }
  if (signalsOn == SignalsOn::All && signalTimer >= 1) signalTimer = 0;
  SetIntensity(headLights, headlightsOn ? 0.5f : 0.0f, 10 * dt, true);
  // The brake lamps double as tail lamps: full when braking, 0.3 when just the headlights are on.
  SetIntensity(brakeLights, brakingOn ? 1.0f : (headlightsOn ? 0.3f : 0.0f), 10 * dt, true);
}

// The spin follows the wanted speed and not the body's real velocity.
void ZEP_TrafficCarController::Wheels(float dt) {
  for (const auto& w : wheelModels) {
    wheelRotation += desiredSpeed * 20 * dt;
    if (Transform* t = w.get()) t->setLocalRotation(Quaternion::Euler(wheelRotation, 0, 0));
  }
}

// The gap is taken between the two objects' origins, not their bumpers. It stays in force after
// the other object has gone, until SpeedUp or OnReAligned resets it.
void ZEP_TrafficCarController::OnTriggerStay(Collider* other) {
  if (!other) return;
  const int layer = other->gameObject()->layer();
  if ((trafficLayer_ >= 0 && layer == trafficLayer_) || (roadObjectLayer_ >= 0 && layer == roadObjectLayer_))
    distance = Vector3::Distance(transform()->position(), other->transform()->position());
}

// A crashed car may drive on after this, but its hazards keep blinking until it is re-aligned.
void ZEP_TrafficCarController::OnTriggerExit(Collider*) { immobilized = false; }

// Contacts in the first half second are ignored, so touching something on being placed is no
// crash. A car switched off by a bullet returns when the pool next places it.
void ZEP_TrafficCarController::OnCollisionEnter(const Collision& c) {
  if (immobilized || spawnProtection < 0.5f) return;
  signalsOn = SignalsOn::All;
  immobilized = true;
  if (c.gameObject && c.gameObject->CompareTag("Bullet")) gameObject()->SetActive(false);
}
