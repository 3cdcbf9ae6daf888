// The hole drift of the car controller: phases of sideways pushes and yaw kicks, and the
// side-force shake that runs beside them.
#include <cmath>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "run/car/QVD_CarControllerV3.h"

using namespace eng;

namespace {

void SetSuspension(const Ref<WheelCollider>& w, float d) {
  if (w) w->setSuspensionDistance(d);
}

}  // namespace

// Every value other than "Right" turns into "Right", the empty string included, so the result is
// one of the two sides whatever comes in.
std::string QVD_CarControllerV3::changeDirectionHole(const std::string& holeDirection) {
  return holeDirection == "Right" ? "Left" : "Right";
}

void QVD_CarControllerV3::changeDirection() { directionDistract = changeDirectionHole(directionDistract); }

void QVD_CarControllerV3::distracting() {
  distracted = true;
  slip = 6;
  // Put back in full before each skid, because shaking() divides forcePower; clearing
  // forceNotChange lets it do so once more.
  forcePower = forcePowerConst;
  forceNotChange = false;
  distractTime = 0;
  lastDirection = 0;
  SetSuspension(RearLeftWheelCollider, 0.15f);
  SetSuspension(FrontLeftWheelCollider, 0.15f);
  StartCoroutine(distracts());
  // 220 steps of 0.008 s take at least 1.76 s, so the shake normally ends before the phases of
  // distracts() do.
  StartCoroutine(shaking(220, "Left"));
}

// Runs the phases one after another: each gets its own distract() coroutine with an end time, and
// this one waits out the same span. With the default tuning that is 2.4 s for the first four
// phases plus about 0.73 s of wobble. `distracted` stays true until the last wait is over.
Coroutine QVD_CarControllerV3::distracts() {
  struct Phase {
    const char* name;
    float seconds;
  };
  const float f = finalDistractTime;
  const Phase phases[] = {
      {"distactToopositeHoleDirection", toOpositeHoleDirectionTime},
      {"firstStrightDrift", firstStrigntdrift},
      {"distactToHoleDirection", toHoleDirectionTime},
      {"secondStrightDrift", secondStrigntdrift},
      {"finalDistractoposite", f},
      {"finalDistract", f},
      {"finalDistractoposite", f * 0.5f},
      {"finalDistract", f * 0.5f},
      {"finalDistractoposite", f / 3},
      {"finalDistract", f / 3},
  };
  int i = 0;
  for (const Phase& p : phases) {
    if (i++ == 4) slip /= 6;  // the closing wobble steers with a gain of 1
    StartCoroutine(distract(Time::time() + p.seconds, p.name));
    co_await WaitForSeconds{p.seconds};
  }
  distracted = false;
}

// The strings are held by value because the coroutine outlives the call that started it. The side
// is read once here, so a later change of directionHole reaches the following phases but not this
// one.
Coroutine QVD_CarControllerV3::distract(float endTime, std::string typeAnimation) {
  const std::string d = directionHole;
  const std::string other = changeDirectionHole(d);
  for (;;) {
    // Waiting comes before the first push, so a phase of 0.2 / 3 = 0.067 s gets one push at about
    // 0.04 s and has run out by the next check.
    co_await WaitForSeconds{0.04f};
    if (!(Time::time() < endTime)) co_return;
    if (typeAnimation == "distactToopositeHoleDirection")
      distractIt(d, 2 * anglePower, "", false, distractQuantity);
    else if (typeAnimation == "firstStrightDrift")
      distractIt(d, anglePower / 150, "1", false, distractQuantity);
    else if (typeAnimation == "distactToHoleDirection")
      distractIt(other, 2 * anglePower, "", false, 0.5f * distractQuantity);
    else if (typeAnimation == "secondStrightDrift")
      distractIt(other, anglePower / 150, "2", false, 0.5f * distractQuantity);
    else if (typeAnimation == "finalDistractoposite")
      distractIt(d, 0.75f * anglePower, "", true, 0);
    else if (typeAnimation == "finalDistract")
      distractIt(other, 0.75f * anglePower, "", true, 0);
    else
      co_return;
  }
}

void QVD_CarControllerV3::distractIt(const std::string& direction, float angle, const std::string& whichStrightDrift,
                                     bool finalDistract, float disQuantity) {
  if (!rigid) return;
  const bool right = direction == "Right";
  const bool left = direction == "Left";
  // The closing wobble skips this block and changes the yaw alone; its quantity of 0 would
  // otherwise cancel the sideways speed.
  if (!direction.empty() && !finalDistract && (right || left)) {
    // Sideways in the car's own frame; forward and vertical speeds are kept.
    Vector3 local = transform()->InverseTransformDirection(rigid->velocity());
    local.x = right ? disQuantity : -disQuantity;
    rigid->setVelocity(transform()->TransformDirection(local));
  }
  if (!right && !left) return;
  Vector3 av = rigid->angularVelocity();
  const bool tagged = !whichStrightDrift.empty();
  // An untagged "Right" yaws by -angle and an untagged "Left" by +angle; a tag swaps the signs.
  // Only the presence of the tag counts, so "1" and "2" act alike.
  av.y = (tagged == right) ? angle : -angle;
  rigid->setAngularVelocity(av);
}

Coroutine QVD_CarControllerV3::shaking(int quantity, std::string direction) {
  for (;;) {
    // Happens once per skid, when the count drops to 99: 40000 / 1.3 leaves about 30769 for the
    // remaining steps.
    if (quantity < biggerForce && !forceNotChange) {
      forceNotChange = true;
      if (decreaseforce != 0) forcePower /= decreaseforce;
    }
    // Counting down from 220 with perShaking 7, the side flips at 217, 210 and so on. The zero
    // test guards the modulo.
    if (perShaking != 0 && quantity % perShaking == 0) direction = changeDirectionHole(direction);
    forceToVehichle(direction);
    co_await WaitForSeconds{shakingTime};
    quantity -= 1;
    if (quantity < 1) {
      // The shake, not distracts(), ends the raised suspension that distracting() set, and it
      // writes fixed distances.
      SetSuspension(RearLeftWheelCollider, 0.12f);
      SetSuspension(FrontLeftWheelCollider, 0.1f);
      co_return;
    }
  }
}

void QVD_CarControllerV3::forceToVehichle(const std::string& direction) {
  if (!rigid) return;
  if (direction == "Right")
    rigid->AddForce(transform()->right() * forcePower);
  else if (direction == "Left")
    rigid->AddForce(-transform()->right() * forcePower);
}
