/*
 * Simulates a four-wheeled car on wheel colliders. Awake finds the body and wheels, builds the
 * gear table and begins the delayed engine start. Update turns player input into pedal and
 * steering fields and drives sound, lights and wheel meshes; FixedUpdate turns those fields into
 * motor, brake and steering values and then applies the driving aids. The steps share fields such
 * as speed, direction, driftAngle and cutGas, so their order decides whether a value is from this
 * step or the last. Direction also decides which pedal drives and which one brakes.
 */
#include "platform/vehicle/CarControllerV3.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/vehicle/AudioSourceMaker.h"
#include "platform/vehicle/CarSettings.h"
#include "platform/vehicle/VirtualInput.h"

namespace eng {

namespace {

// Wheel transforms: the package hangs its wheel meshes on the poses of the colliders.
void Align(WheelCollider* w, Transform* mesh) {
  if (!w || !mesh) return;
  Vector3 pos;
  Quaternion rot;
  w->GetWorldPose(pos, rot);
  mesh->SetPositionAndRotation(pos, rot);
}

float Stiffness(WheelCollider* w) { return w ? w->sidewaysFriction().stiffness : 1.0f; }

void SetSidewaysStiffness(WheelCollider* w, float s) {
  if (!w) return;
  WheelFrictionCurve c = w->sidewaysFriction();
  // TractionHelper comes here in every physics step, so an unchanged curve is not written again.
  if (c.stiffness == s) return;
  c.stiffness = s;
  w->setSidewaysFriction(c);
}

}  // namespace

// ---- messages --------------------------------------------------------------------------------

void CarControllerV3::EnableController() {
  indicatorsOn = IndicatorsOn::Off;
  canControl = true;
}

void CarControllerV3::DisableController() {
  indicatorsOn = IndicatorsOn::All;  // hazard lights
  canControl = false;
}

void CarControllerV3::EnableLights() { lowBeamHeadLightsOn = true; }

void CarControllerV3::DisableEngine() {
  if (startRoutine_) StopCoroutine(startRoutine_);  // a pending start must not undo this
  startRoutine_ = {};
  engineStarting = false;
  fuelInput = 0;
  engineRunning = false;
}

void CarControllerV3::EnableEngine() {
  // A request while the engine runs or is starting is ignored, which keeps one start routine at a
  // time.
  if (engineRunning || engineStarting) return;
  startRoutine_ = StartCoroutine(StartEngine());
}

// The engine gives no torque during the delay because engineRunning is still false. Fuel must be
// restored as well, since DisableEngine zeroes it and the throttle is multiplied by it.
Coroutine CarControllerV3::StartEngine() {
  engineStarting = true;
  co_await WaitForSeconds{engineStartDelay};
  engineStarting = false;
  engineRunning = true;
  fuelInput = 1;
}

// ---- lifecycle -------------------------------------------------------------------------------

void CarControllerV3::Awake() {
  RegisterMethod("EnableController", [this] { EnableController(); });
  RegisterMethod("DisableController", [this] { DisableController(); });
  RegisterMethod("EnableLights", [this] { EnableLights(); });
  RegisterMethod("DisableEngine", [this] { DisableEngine(); });
  RegisterMethod("EnableEngine", [this] { EnableEngine(); });
  EnableEngine();
  Setup();
}

void CarControllerV3::OnEnable() {
  // Routines stop with the object: a shift or a start cut short must not hang on.
  changingGear = false;
  if (engineStarting && (!startRoutine_ || startRoutine_.finished())) {
    // Must be cleared first, or EnableEngine would return at once. The interrupted start begins
    // again with its full delay.
    engineStarting = false;
    EnableEngine();
  }
}

void CarControllerV3::Setup() {
  rigid = GetComponent<Rigidbody>();
  // Setup carries on without a body; FixedUpdate then returns early, so no driving step runs.
  if (!rigid) Debug::LogError("CarControllerV3: '" + gameObject()->name() + "' has no rigid body to drive");
  if (rigid) {
    rigid->setDrag(0.025f);
    rigid->setAngularDrag(0.25f);
  }
  FindWheels();
  // Keeps the full lock aside, because EngineStep overwrites steerAngle with a speed-dependent
  // value.
  orgSteerAngle = steerAngle;
  GenerateTorqueCurve();
  MakeSoundSources();
  // The subclass hook comes last, so wheels, gears and sound sources have been set up by then.
  OnSetup();
}

void CarControllerV3::MakeSoundSources() {
  // Heard from near the car, fading over a hundred metres; silent until the sound step runs.
  auto make = [this](const std::shared_ptr<AudioClip>& clip, const char* name, Ref<AudioSource>& slot) {
    // The loops start at volume 0 and keep playing; Sounds merely changes their volume and pitch.
    // A missing clip or an already assigned source is left alone.
    if (clip && !slot) slot = NewAudioSource(gameObject(), name, 5, 100, 0, clip, true, true, false);
  };
  make(engineClip, "Engine Sound", engineSoundSource);
  make(windClip, "Wind Sound", windSoundSource);
  make(skidClip, "Skid Sound", skidSoundSource);
}

void CarControllerV3::Start() {
  if (!FrontLeftWheelCollider || !RearLeftWheelCollider) FindWheels();
  oldRotation_ = transform()->eulerAngles().y;
}

void CarControllerV3::FindWheels() {
  // Wheels not set in the editor: the first four below the car, in the package's order.
  if (!FrontLeftWheelCollider || !FrontRightWheelCollider || !RearLeftWheelCollider || !RearRightWheelCollider) {
    auto found = GetComponentsInChildren<WheelCollider>(true);
    // With fewer than four colliders nothing is filled in, and the wheel steps skip the empty
    // slots.
    if (found.size() >= 4) {
      if (!FrontLeftWheelCollider) FrontLeftWheelCollider = found[0];
      if (!FrontRightWheelCollider) FrontRightWheelCollider = found[1];
      if (!RearLeftWheelCollider) RearLeftWheelCollider = found[2];
      if (!RearRightWheelCollider) RearRightWheelCollider = found[3];
    }
  }
  // TractionHelper scales from these stored values, not from the current ones, so its reductions
  // do not pile up.
  orgFrontSidewaysStiffness_ = Stiffness(FrontLeftWheelCollider);
  orgRearSidewaysStiffness_ = Stiffness(RearLeftWheelCollider);
}

std::array<WheelCollider*, 4> CarControllerV3::AllWheels() const {
  return {FrontLeftWheelCollider.get(), FrontRightWheelCollider.get(), RearLeftWheelCollider.get(),
          RearRightWheelCollider.get()};
}

// Tells which wheels feed the engine revolutions. All-wheel and biased drive both count all four.
bool CarControllerV3::Driven(const WheelCollider* w) const {
  const bool front = w == FrontLeftWheelCollider.get() || w == FrontRightWheelCollider.get();
  switch (wheelTypeChoise) {
    case WheelType::FWD: return front;
    case WheelType::RWD: return !front;
    default: return true;
  }
}

// Gears share the speed range evenly; lower gears multiply the torque more. Each gear's
// curve holds its share up to its top speed and fades out just past it.
void CarControllerV3::GenerateTorqueCurve() {
  const int n = std::clamp(totalGears, 1, 12);
  const float top = std::max(1.0f, maxspeed);
  gears.assign(static_cast<size_t>(n), Gear{});
  for (int i = 0; i < n; ++i) {
    Gear& g = gears[static_cast<size_t>(i)];
    // Runs from 0 in the first gear to 1 in the last, so the ratio falls from 1 to 0.5. A single
    // gear uses 0, which avoids dividing by zero.
    const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    g.maxRatio = Mathf::Lerp(1.0f, 0.5f, t);
    // With 6 gears and a top speed of 180, the first gear ends at 30, shifts up at 27 and fades to
    // nothing at 33.6.
    g.maxSpeed = top * static_cast<float>(i + 1) / static_cast<float>(n);
    g.targetSpeedForNextGear = i + 1 < n ? g.maxSpeed * 0.9f : top;
    const float fade = g.maxSpeed * 0.12f;
    // The last two keys share the slope between them, which makes the fade a straight line.
    g.torqueCurve = AnimationCurve({{0, g.maxRatio, 0, 0},
                                    {g.maxSpeed, g.maxRatio, 0, -g.maxRatio / fade},
                                    {g.maxSpeed + fade, 0, -g.maxRatio / fade, 0}});
  }
  // A rebuilt table may have fewer gears than before, so the current index is pulled back into
  // range.
  currentGear = std::clamp(currentGear, 0, n - 1);
  generatedMaxspeed_ = maxspeed;
  // The unclamped count is stored because EngineStep compares it with totalGears; storing the
  // clamped one would rebuild the table in each step for a setting such as 20.
  generatedGears_ = totalGears;
}

Coroutine CarControllerV3::ChangeGear(int gear) {
  // While this is set, no other shift starts and EngineStep cuts the throttle.
  changingGear = true;
  co_await WaitForSeconds{gearShiftingDelay};
  // Clamped after the wait, since the table may have been rebuilt smaller in the meantime.
  currentGear = std::clamp(gear, 0, static_cast<int>(gears.size()) - 1);
  changingGear = false;
}

// Inputs and tuning are plain fields anyone may write; a non-finite value is refused and
// the last good one comes back.
void CarControllerV3::SanitizeInputs() {
  // The position in this table is also the index into lastGood_, so the size and order of both
  // must match.
  struct Field {
    const char* name;
    float* value;
  } fields[kGuarded] = {{"gasInput", &gasInput},
                        {"brakeInput", &brakeInput},
                        {"steerInput", &steerInput},
                        {"processedSteerInput", &processedSteerInput},
                        {"handbrakeInput", &handbrakeInput},
                        {"boostInput", &boostInput},
                        {"fuelInput", &fuelInput},
                        {"engineTorque", &engineTorque},
                        {"maxspeed", &maxspeed},
                        {"steerAngle", &steerAngle},
                        {"highspeedsteerAngle", &highspeedsteerAngle}};
  for (int i = 0; i < kGuarded; ++i) {
    // A reference, so the refused value is replaced in the field itself: a NaN in gasInput after a
    // good 0.7 turns back into 0.7.
    float& v = *fields[i].value;
    if (std::isfinite(v)) {
      lastGood_[i] = v;
      continue;
    }
    Debug::LogError(std::string("CarControllerV3: refused a non-finite ") + fields[i].name + " on '" +
                    gameObject()->name() + "'");
    v = lastGood_[i];
  }
}

void CarControllerV3::Update() {
  SanitizeInputs();
  FrameBegin();
  if (canControl) {
    if (TakesInput()) {
      Inputs();
      GearBox();
    }
  } else if (!AIController) {
    // Without control a player's car is parked on the handbrake. An AI car is left out, because
    // its own controller writes these fields.
    gasInput = 0;
    brakeInput = 0;
    handbrakeInput = 1;
    boostInput = 1;
  }
  ProcessSteerInput();
  FrameChecks();
  Turbo();
  Sounds();
  Lights();
  WheelAlign();
}

void CarControllerV3::FixedUpdate() {
  if (!rigid) return;
  SanitizeInputs();
  // Runs first because it measures speed for the later steps. Braking then sets the brake torque
  // outright and ESPCheck adds to it, so that check must follow. DriftVariables comes before the
  // steering for counter-steering, and RevLimiter's cut acts on the next EngineStep.
  EngineStep();
  Braking();
  AntiRollBars();
  DriftVariables();
  AfterDriveSteps();
  RevLimiter();
  NOS();
  if (CanSteer()) {
    ApplySteering(FrontLeftWheelCollider);
    ApplySteering(FrontRightWheelCollider);
  }
  AfterSteering();
  SteerHelper();
  TractionHelper();
  ESPCheck();
  DriftTorque();
  UpdateCenterOfMass();
}

// ---- frame steps -----------------------------------------------------------------------------

void CarControllerV3::Inputs() {
  if (AIController || CarSettings::Instance().controllerType != CarSettings::ControllerType::Keyboard) return;
  const float v = VirtualInput::GetAxis("Vertical");
  // One axis serves both pedals: -0.6 gives no gas and 0.6 brake.
  gasInput = Mathf::Clamp01(v);
  brakeInput = Mathf::Clamp01(-v);
  steerInput = Mathf::Clamp(VirtualInput::GetAxis("Horizontal"), -1.0f, 1.0f);
  handbrakeInput = Input::GetKey(KeyCode::Space) ? 1.0f : 0.0f;
  // The held value lies above the 1.5 that NOS asks for and also becomes its torque multiplier.
  boostInput = Input::GetKey(KeyCode::LeftShift) ? 2.5f : 1.0f;
  if (Input::GetKeyDown(KeyCode::L)) lowBeamHeadLightsOn = !lowBeamHeadLightsOn;
}

void CarControllerV3::GearBox() {
  if (!rigid || gears.empty()) return;
  const float forwardSpeed = Vector3::Dot(rigid->velocity(), transform()->forward());
  // Standing, the brake pedal selects reverse and the gas pedal forward again.
  if (direction == 1 && brakeInput > 0.5f && gasInput < 0.1f && speed < 5 && forwardSpeed < 0.5f) {
    // Reverse uses the first gear's curve and stays in it, as no shifts happen while direction is
    // -1.
    direction = -1;
    currentGear = 0;
  } else if (direction == -1 && gasInput > 0.1f && speed < 5) {
    // Until the car is slower than 5, the gas pedal brakes the backward roll, because Braking
    // swaps the pedals in reverse.
    direction = 1;
  }
  if (changingGear || direction == -1) return;
  const int last = static_cast<int>(gears.size()) - 1;
  if (currentGear < last && speed >= gears[static_cast<size_t>(currentGear)].targetSpeedForNextGear && gasInput > 0)
    StartCoroutine(ChangeGear(currentGear + 1));
  else if (currentGear > 0 && speed < gears[static_cast<size_t>(currentGear - 1)].targetSpeedForNextGear * 0.75f)
    StartCoroutine(ChangeGear(currentGear - 1));
}

void CarControllerV3::ProcessSteerInput() { processedSteerInput = steerInput; }

void CarControllerV3::Turbo() {
  if (!useTurbo) {
    turboBoost = 0;
    return;
  }
  // Boost aims at up to 30, reached at full gas and maximum revolutions. The easing below closes
  // about 8% of the gap per frame at 60 frames a second.
  const float target = Mathf::Clamp01(gasInput * engineRPM / std::max(maxEngineRPM, 1.0f)) * 30.0f;
  turboBoost = Mathf::Lerp(turboBoost, target, Time::deltaTime() * 5);
}

void CarControllerV3::Sounds() {
  const float rpm01 = Mathf::Clamp01(engineRPM / std::max(maxEngineRPM, 1.0f));
  engineSoundPitch = engineRunning ? Mathf::Lerp(0.8f, 2.0f, rpm01) : 0;
  engineSoundVolume = engineRunning ? Mathf::Lerp(0.35f, 1.0f, gasInput) : 0;
  windSoundVolume = Mathf::Clamp01(speed / std::max(maxspeed, 1.0f));
  brakeSoundVolume = Mathf::Clamp01(brakeInput * speed / 100.0f);
  float skid = 0;
  for (WheelCollider* w : AllWheels()) {
    WheelHit hit;
    // The wheel that slips most sets the level, so one skidding wheel is heard even when the
    // others grip.
    if (w && w->GetGroundHit(hit)) skid = std::max(skid, std::max(std::fabs(hit.forwardSlip), std::fabs(hit.sidewaysSlip)));
  }
  // Slip up to 0.25 is silent; a slip of 0.6 gives a volume of 0.35.
  skidSoundVolume = Mathf::Clamp01(skid - 0.25f);
  if (engineSoundSource) {
    engineSoundSource->setVolume(engineSoundVolume);
    // The pitch is 0 with the engine off, so the source keeps its last one and is silenced by
    // volume alone.
    if (engineRunning) engineSoundSource->setPitch(engineSoundPitch);
  }
  if (windSoundSource) windSoundSource->setVolume(windSoundVolume);
  if (skidSoundSource) skidSoundSource->setVolume(skidSoundVolume);
}

void CarControllerV3::Lights() {
  if (indicatorsOn == IndicatorsOn::Off) {
    // Starting again from 0 makes the next signal begin with its lit half-second.
    indicatorTimer_ = 0;
    indicatorLightsOn = false;
    return;
  }
  indicatorTimer_ += Time::deltaTime();
  indicatorLightsOn = std::fmod(indicatorTimer_, 1.0f) < 0.5f;
}

void CarControllerV3::WheelAlign() {
  Align(FrontLeftWheelCollider, FrontLeftWheelTransform);
  Align(FrontRightWheelCollider, FrontRightWheelTransform);
  Align(RearLeftWheelCollider, RearLeftWheelTransform);
  Align(RearRightWheelCollider, RearRightWheelTransform);
}

// ---- physics steps ---------------------------------------------------------------------------

float CarControllerV3::ComputeSpeed() { return rigid ? rigid->velocity().magnitude() * 3.6f : 0.0f; }

void CarControllerV3::EngineStep() {
  const float dt = Time::fixedDeltaTime();
  speed = ComputeSpeed();
  // Interpolates from the saved full lock, not from the last result, so the angle recovers when
  // the car slows. With 20 and 10 degrees and a reference speed of 80, a speed of 40 gives 15.
  steerAngle = Mathf::Lerp(orgSteerAngle, highspeedsteerAngle, speed / std::max(highspeedsteerAngleAtspeed, 1.0f));
  // Has to happen before gears is indexed below; the rebuild also brings currentGear into range.
  if (maxspeed != generatedMaxspeed_ || totalGears != generatedGears_ || gears.empty()) GenerateTorqueCurve();

  // Down-force grows with speed.
  rigid->AddForce(transform()->up() * (-downForce * rigid->velocity().magnitude()));

  // Revolutions follow the driven wheels through the gear; the clutch slips at a launch
  // and while shifting, letting the engine rev with the gas.
  const auto wheels = AllWheels();
  float wheelRpm = 0, radius = 0;
  int driven = 0;
  for (WheelCollider* w : wheels)
    if (w && Driven(w)) {
      // The absolute value lets wheels turning backwards raise the revolutions too.
      wheelRpm += std::fabs(w->rpm());
      radius += w->radius();
      ++driven;
    }
  if (driven > 0) {
    wheelRpm /= static_cast<float>(driven);
    radius /= static_cast<float>(driven);
  }
  const Gear& gear = gears[static_cast<size_t>(currentGear)];
  // Wheel turns per minute times circumference, converted to km/h: 500 rpm on a 0.35 m radius is
  // about 66.
  const float wheelKmh = wheelRpm * 2 * Mathf::PI * radius / 60.0f * 3.6f;
  // At half the gear's top speed a 1000 to 6000 engine aims at 3500. The result is not capped, so
  // overrunning a gear passes the maximum, which RevLimiter watches for.
  float target = minEngineRPM + (maxEngineRPM - minEngineRPM) * wheelKmh / std::max(gear.maxSpeed, 1.0f);
  const float pedal = direction == 1 ? gasInput : brakeInput;
  // At speed 4 with the pedal down the clutch slips by 0.6, so the pedal has more say than the
  // wheels. From 10 upwards it is closed except during a shift.
  clutchInput = changingGear ? 1.0f : (speed < 10 ? (1.0f - speed / 10.0f) * pedal : 0.0f);
  target = Mathf::Lerp(target, minEngineRPM + pedal * (maxEngineRPM - minEngineRPM), clutchInput);
  if (!engineRunning) target = 0;
  engineRPM = Mathf::Lerp(engineRPM, target, dt * 10.0f / std::max(engineInertia, 0.1f));

  // Torque on the driven wheels.
  float throttle = pedal * fuelInput;
  if (!engineRunning || cutGas || changingGear) throttle = 0;
  // The boost counts while NOS is active and cannot lower the torque.
  const float nos = usingNOS ? std::max(1.0f, boostInput) : 1.0f;
  float total = engineTorque * gear.torqueCurve.Evaluate(speed) * throttle * nos * static_cast<float>(direction);
  if ((direction == 1 && speed >= maxspeed) || (direction == -1 && speed >= maxReverseSpeed)) total = 0;
  if (!MotorTorqueAllowed()) total = 0;
  const float rear = Mathf::Clamp01(biasedWheelTorque / 100.0f);
  TCSAct = false;
  for (WheelCollider* w : wheels) {
    if (!w) continue;
    const bool front = w == FrontLeftWheelCollider.get() || w == FrontRightWheelCollider.get();
    float share = 0;
    switch (wheelTypeChoise) {
      case WheelType::FWD: share = front ? 0.5f : 0.0f; break;
      case WheelType::RWD: share = front ? 0.0f : 0.5f; break;
      case WheelType::AWD: share = 0.25f; break;
      // With a bias of 60 each rear wheel gets 0.3 and each front wheel 0.2, so the shares still
      // add up to 1.
      case WheelType::BIASED: share = (front ? 1.0f - rear : rear) * 0.5f; break;
    }
    float torque = total * share;
    WheelHit hit;
    // Multiplying the slip by the torque's sign makes wheelspin positive in reverse as well.
    if (TCS && torque != 0 && w->GetGroundHit(hit) && hit.forwardSlip * Mathf::Sign(torque) > TCSThreshold) {
      // With strength 1 and threshold 0.2, a slip of 0.5 leaves 40% of the torque.
      torque *= Mathf::Clamp01(1.0f - TCSStrength * (std::fabs(hit.forwardSlip) - TCSThreshold) * 2.0f);
      TCSAct = true;
    }
    w->setMotorTorque(torque);
  }
}

void CarControllerV3::Braking() {
  const float pedal = direction == 1 ? brakeInput : gasInput;
  ABSAct = false;
  for (WheelCollider* w : AllWheels()) {
    if (!w) continue;
    float torque = brakeTorque * pedal;
    WheelHit hit;
    if (ABS && pedal > ABSThreshold && w->GetGroundHit(hit) && hit.forwardSlip < -ABSThreshold) {
      torque = 0;  // the wheel is locking: let it roll for a step
      ABSAct = true;
    }
    const bool rear = w == RearLeftWheelCollider.get() || w == RearRightWheelCollider.get();
    // The handbrake works on the rear wheels and takes the larger torque, not the sum. Coming
    // after the ABS release, it can still lock them.
    if (rear) torque = std::max(torque, brakeTorque * handbrakeInput);
    w->setBrakeTorque(torque);
  }
}

void CarControllerV3::AntiRollBars() {
  auto bar = [this](WheelCollider* left, WheelCollider* right, float stiffness) {
    if (!left || !right || stiffness == 0) return;
    // Gives the suspension's extension, from about 0 when compressed to 1 when hanging. With
    // radius 0.35 and travel 0.2, ground 0.45 below the centre gives 0.5; a wheel in the air
    // counts as 1.
    auto travel = [](WheelCollider* w, bool& grounded) {
      WheelHit hit;
      grounded = w->GetGroundHit(hit);
      if (!grounded || w->suspensionDistance() <= 0) return 1.0f;
      const float y = w->transform()->InverseTransformPoint(hit.point).y - w->center().y;
      return (-y - w->radius()) / w->suspensionDistance();
    };
    bool gl = false, gr = false;
    const float tl = travel(left, gl), tr = travel(right, gr);
    // When the left side is more extended the force is positive: the left is pressed down and the
    // right, compressed side lifted. A wheel off the ground gets no push.
    const float force = (tl - tr) * stiffness;
    if (gl) rigid->AddForceAtPosition(left->transform()->up() * -force, left->transform()->position());
    if (gr) rigid->AddForceAtPosition(right->transform()->up() * force, right->transform()->position());
  };
  bar(FrontLeftWheelCollider, FrontRightWheelCollider, antiRollFrontHorizontal);
  bar(RearLeftWheelCollider, RearRightWheelCollider, antiRollRearHorizontal);
}

void CarControllerV3::DriftVariables() {
  float slip = 0;
  int n = 0;
  for (WheelCollider* w : {RearLeftWheelCollider.get(), RearRightWheelCollider.get()}) {
    WheelHit hit;
    if (w && w->GetGroundHit(hit)) {
      slip += hit.sidewaysSlip;
      ++n;
    }
  }
  // This is the mean signed sideways slip of the grounded rear wheels, not degrees. ApplySteering
  // adds it to the steering input when counter-steering is on.
  driftAngle = n ? slip / static_cast<float>(n) : 0.0f;
  driftingNow = std::fabs(driftAngle) > 0.25f;
}

void CarControllerV3::RevLimiter() {
  if (!useRevLimiter) {
    cutGas = false;
    return;
  }
  // For a 6000 maximum the gas is cut at 6300 and returns below 6000. In between the last state
  // holds, which prevents rapid switching.
  if (engineRPM >= maxEngineRPM * 1.05f)
    cutGas = true;
  else if (engineRPM < maxEngineRPM)
    cutGas = false;
}

void CarControllerV3::NOS() {
  const float dt = Time::fixedDeltaTime();
  if (useNOS && engineRunning && boostInput > 1.5f && gasInput > 0.5f && NoS > 5) {
    usingNOS = true;
    NoS = std::max(0.0f, NoS - NoSConsumption * dt);
    noSIdle_ = 0;
    return;
  }
  usingNOS = false;
  if (NoS >= 100) return;
  noSIdle_ += dt;
  // Refilling waits for an unbroken rest of NoSRegenerateTime, as any use resets the timer, and
  // runs at two thirds of the consumption rate.
  if (noSIdle_ >= NoSRegenerateTime) NoS = std::min(100.0f, NoS + NoSConsumption / 1.5f * dt);
}

void CarControllerV3::ApplySteering(WheelCollider* wheel) {
  if (!wheel) return;
  const float input = processedSteerInput + (applyCounterSteering ? driftAngle : 0.0f);
  // The clamp keeps counter-steering added to full input within the wheel's lock.
  wheel->setSteerAngle(Mathf::Clamp(steerAngle * input, -steerAngle, steerAngle));
}

void CarControllerV3::SteerHelper() {
  if (!steeringHelper || !rigid) return;
  for (WheelCollider* w : AllWheels()) {
    WheelHit hit;
    if (!w || !w->GetGroundHit(hit)) return;  // only with all four on the ground
  }
  const float yaw = transform()->eulerAngles().y;
  // The difference goes the short way round, so a turn from 359 to 1 degree counts as 2. After a
  // jump the old heading is stale, because airborne steps return early, and the 10 degree limit
  // below ignores such a leap.
  const float turned = Mathf::DeltaAngle(oldRotation_, yaw);
  if (std::fabs(turned) < 10) {
    // The velocity follows the heading a little, so the car goes where it points.
    rigid->setVelocity(Quaternion::AngleAxis(turned * steerHelperLinearVelStrength, Vector3::up()) * rigid->velocity());
  }
  oldRotation_ = yaw;
  // Without steering, the yaw settles.
  Vector3 w = rigid->angularVelocity();
  // Full steering gives no damping. Hands off, with strength 0.1 and a 0.02 s step, 1% of the yaw
  // rate goes per step.
  const float settle = Mathf::Clamp01(steerHelperAngularVelStrength * (1.0f - std::fabs(processedSteerInput)) *
                                      Time::fixedDeltaTime() * 5.0f);
  if (settle > 0) {
    w.y *= 1.0f - settle;
    rigid->setAngularVelocity(w);
  }
}

void CarControllerV3::TractionHelper() {
  if (!tractionHelper || !rigid) return;
  const Vector3 v = rigid->velocity();
  float slide = 0;
  // At walking pace the direction of travel says little, so the slide counts as 0 and the front
  // grip returns to its stored value.
  if (v.magnitude() * 3.6f > 5) {
    const Vector3 flat = Vector3::ProjectOnPlane(v, transform()->up());
    slide = std::fabs(Vector3::SignedAngle(transform()->forward(), flat, transform()->up()));
    // Driving straight backwards measures 180 degrees, which becomes no slide at all.
    if (slide > 90) slide = 180 - slide;  // reversing
  }
  // A sliding car loses a little front grip, so it does not spin round.
  const float s = orgFrontSidewaysStiffness_ * Mathf::Clamp01(1.0f - tractionHelperStrength * slide / 10.0f);
  // With strength 0.1, a slide of 20 degrees leaves 80% of the stored stiffness.
  SetSidewaysStiffness(FrontLeftWheelCollider, s);
  SetSidewaysStiffness(FrontRightWheelCollider, s);
}

void CarControllerV3::ESPCheck() {
  // Cleared before the ESP test, so the flags read false when the aid is switched off.
  ESPAct = underSteering = overSteering = false;
  if (!ESP) return;
  auto slip = [](WheelCollider* a, WheelCollider* b) {
    float s = 0;
    int n = 0;
    for (WheelCollider* w : {a, b}) {
      WheelHit hit;
      if (w && w->GetGroundHit(hit)) {
        s += hit.sidewaysSlip;
        ++n;
      }
    }
    return n ? s / static_cast<float>(n) : 0.0f;
  };
  const float front = slip(FrontLeftWheelCollider, FrontRightWheelCollider);
  const float rear = slip(RearLeftWheelCollider, RearRightWheelCollider);
  underSteering = std::fabs(front) > ESPThreshold;
  overSteering = std::fabs(rear) > ESPThreshold;
  ESPAct = underSteering || overSteering;
  auto addBrake = [this](WheelCollider* w, float amount) {
    // Added on top of what Braking set in this step. Braking overwrites it in the next one, so the
    // extra torque does not build up.
    if (w) w->setBrakeTorque(w->brakeTorque() + brakeTorque * ESPStrength * amount);
  };
  // The tail slides out: brake the front wheel on the side it slides to.
  if (overSteering) addBrake(rear < 0 ? FrontLeftWheelCollider.get() : FrontRightWheelCollider.get(), std::fabs(rear));
  // The nose pushes on: brake the rear wheel on the inside of the turn.
  if (underSteering)
    addBrake(processedSteerInput >= 0 ? RearRightWheelCollider.get() : RearLeftWheelCollider.get(), std::fabs(front));
}

void CarControllerV3::DriftTorque() {
  if (CarSettings::Instance().behaviorType != CarSettings::BehaviorType::Drift || !RearLeftWheelCollider) return;
  if (RearLeftWheelCollider->isGrounded())
    rigid->AddRelativeTorque(Vector3::up() * (processedSteerInput * gasInput), ForceMode::Acceleration);
}

void CarControllerV3::UpdateCenterOfMass() {
  if (!COM || !rigid) return;
  // A marker inside the car is placed from its local chain, which reads the same every step;
  // going out to the world and back would wobble with the car's distance from the origin.
  Vector3 local = Vector3::zero();
  Transform* car = transform();
  Transform* at = COM.get();
  // Climbs from the marker to the car, applying scale, rotation and offset at each level. Running
  // out of parents means the marker is outside the car, and the world position is used instead.
  for (; at && at != car; at = at->parent())
    local = at->localPosition() + at->localRotation() * Vector3::Scale(at->localScale(), local);
  rigid->setCenterOfMass(at == car ? local : car->InverseTransformPoint(COM->position()));
}

void CarControllerV3::OnCollisionEnter(const Collision& c) {
  if (!useDamage) return;
  const float force = c.relativeVelocity.magnitude();
  // The threshold is compared with the relative speed at impact; weaker hits leave the count and
  // the last contact untouched.
  if (force < minimumCollisionForce) return;
  ++collisionCount;
  lastCollisionForce = force;
  if (c.contactCount() > 0) lastContactPoint = c.contacts[0].point;
  // A hit at 10 m/s with a damageRadius of 0.5 adds 0.05, and the total stops at maximumDamage.
  damage = std::min(maximumDamage, damage + force * 0.01f * damageRadius);
}

}  // namespace eng
