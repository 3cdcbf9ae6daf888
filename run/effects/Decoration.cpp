/*
 * Scenery that moves by itself: a crowd texture stepped through its sheet, switches that hide road
 * objects, simple followers and rotators, and a meteor shower. In the shower, GetCubeInfoTest
 * measures its box, then draws a place, tilt and speed for each spawn, and AstroidMoverTest copies
 * that speed through the shared instance and falls with it. AstroidTest works from the player's
 * car instead, placing an object ahead of it when the player enters its trigger.
 */
#include "run/effects/Decoration.h"

#include <algorithm>
#include <string>

#include "platform/physics/Collider.h"
#include "run/car/ZEP_PlayerHandler.h"

using namespace eng;

// ---- StadiumCrowd ---------------------------------------------------------------------------

StadiumCrowd::StadiumCrowd() {
  // Animate sends these messages by name, so the strings here and there must stay the same.
  RegisterMethod("MoveOffset", [this] { MoveOffset(); });
  RegisterMethod("ResetOffset", [this] { ResetOffset(); });
}

void StadiumCrowd::Awake() { share = this; }

void StadiumCrowd::OnDestroy() {
  if (share.get() == this) share = nullptr;
}

void StadiumCrowd::Start() { StartCoroutine(Animate()); }

Coroutine StadiumCrowd::Animate() {
  columnCounter = rowCounter = 0;
  for (;;) {
    // A zero or negative frame time would spin the routine within one frame.
    co_await WaitForSeconds{std::max(speedFrame, 1) / 1000.0f};
    // Once canAnimate goes off, ResetOffset keeps stepping until the first cell is showing, so the
    // crowd does not freeze in mid-move.
    if (canAnimate) SendMessage("MoveOffset");
    else if (canReset) SendMessage("ResetOffset");
  }
}

void StadiumCrowd::MoveOffset() {
  // An empty sheet has no cells to step through.
  if (columnCount <= 0 || rowCount <= 0) return;
  // The offset is taken before the counters advance, so the cell shown is the one the previous
  // call prepared. With 4 columns and 2 rows, a counter reaching 4 wraps the column to 0 and moves
  // to row 1; at 8 both are back at 0.
  xOffset = static_cast<float>(columnCounter) / static_cast<float>(columnCount);
  yOffset = static_cast<float>(rowCounter) / static_cast<float>(rowCount);
  canReset = true;
  counter += 1;
  columnCounter = (columnCounter + 1) % columnCount;
  rowCounter = (counter / columnCount) % rowCount;
  for (auto& m : materials)
    if (m) m->setMainTextureOffset({xOffset, yOffset});
}

void StadiumCrowd::ResetOffset() {
  // MoveOffset sets canReset again on each step, so the flag clears one call after the first cell
  // has come up.
  if (xOffset == 0 && yOffset == 0) canReset = false;
  else MoveOffset();
}

// ---- HighwayObjectsController ---------------------------------------------------------------

namespace {

// Find returns active objects only, so hiding one lets the next pass reach another of the same
// name. For the same reason, turning a flag back on does not bring hidden objects back.
void HideFirst(const char* name, int times) {
  for (int i = 0; i < times; ++i)
    if (GameObject* go = GameObject::Find(name)) go->SetActive(false);
}

}  // namespace

void HighwayObjectsController::Update() {
  if (!holes) HideFirst("obstacle", 20);
  if (!smokes) {
    for (int i = 0; i < 10; ++i) {
      HideFirst("ps_fire", 1);
      HideFirst("ps_Smoke", 1);
    }
  }
  if (!plants) HideFirst("Plants", 10);
  if (_chunks) _chunks->SetActive(chunks);
  for (auto& g : _gauges)
    if (g) g->SetActive(gauges);
}

// ---- followers and rotators -----------------------------------------------------------------

void Depth::FixedUpdate() {
  if (depth) depth->transform()->setPosition({xPos, yPos, transform()->position().z + zOffset});
}

void DepthScript::Update() {
  if (!camera) return;
  const Vector3 p = transform()->position();
  transform()->setPosition({p.x, p.y, camera->transform()->position().z + 10});
}

void Distance::Update() {
  if (startPoint && carObject)
    distance = Vector3::Distance(startPoint->transform()->position(), carObject->transform()->position()) / 100;
}

// The angle is kept here and not read back each frame, because Euler angles read from a rotation
// can come back as a different, equivalent triple.
void Rotate::Start() { angle = transform()->eulerAngles(); }

void Rotate::Update() {
  angle.y += 100 * Time::deltaTime();
  transform()->setEulerAngles(angle);
}

void RepositionArrow::Update() {
  if (Target) transform()->setPosition(Target->position());
}

// ---- the meteor shower ----------------------------------------------------------------------

void GetCubeInfoTest::Awake() {
  if (instance && instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
}

void GetCubeInfoTest::OnDestroy() {
  // A duplicate destroyed by Awake must not clear the reference to the box that stays.
  if (instance.get() == this) instance = nullptr;
}

void GetCubeInfoTest::Start() {
  const Vector3 s = transform()->localScale();
  const Vector3 p = transform()->position();
  // One unit above the box's top: a box at y 20 with height 4 gives 23. Using the scale as the
  // size assumes a one-unit cube, unrotated and with no scaled parent.
  const Vector3 centre(p.x, p.y + s.y / 2 + 1, p.z);
  if (centerPoint) centerPoint->transform()->setPosition(centre);
  minX = centre.x - s.x / 2;
  maxX = centre.x + s.x / 2;
  minZ = centre.z - s.z / 2;
  maxZ = centre.z + s.z / 2;
  posY = centre.y;
  numberOfAstroids = Random::Range(minAstroidRange, maxAstroidRange);
  StartCoroutine(Shower());
}

Coroutine GetCubeInfoTest::Shower() {
  // The box's end is scheduled up front: 5 meteors 2 s apart spawn at 0, 2, 4, 6 and 8 s, and the
  // box goes at 10 s.
  Destroy(gameObject(), timeToNextAstroid * static_cast<float>(numberOfAstroids));
  for (int i = 0; i < numberOfAstroids; ++i) {
    posX = Random::Range(minX, maxX);
    posZ = Random::Range(minZ, maxZ);
    const float tilt = Random::Range(minDirectionRange, maxDirectionRange);
    // Drawn before the spawn because AstroidMoverTest reads it in its Start; the next pass
    // overwrites it.
    speed = Random::Range(minSpeedRange, maxSpeedRange);
    if (Astroids.empty()) Debug::LogWarning("GetCubeInfoTest: no meteor templates");
    else {
      // The integer Range leaves out its upper bound, so the index stays below the size.
      const PrefabRef& t = Astroids[static_cast<size_t>(Random::Range(0, static_cast<int>(Astroids.size())))];
      if (t) Instantiate(t, {posX, posY, posZ}, Quaternion::Euler(0, 0, tilt));
    }
    co_await WaitForSeconds{timeToNextAstroid};
    Debug::Log(std::to_string(speed));
  }
}

void AstroidMoverTest::Start() {
  if (GetCubeInfoTest::instance) speed = GetCubeInfoTest::instance->speed;
}

// Translate moves along the object's own axes, so the tilt given at the spawn becomes a slanted
// fall.
void AstroidMoverTest::Update() { transform()->Translate(Vector3(0, -1, 0) * (speed * Time::deltaTime())); }

void AstroidMoverTest::OnTriggerEnter(Collider* other) {
  if (other && other->CompareTag("Player")) Destroy(gameObject());
}

AstroidTest::AstroidTest() { RegisterMethod("FindCarObject", [this] { FindCarObject(); }); }

void AstroidTest::Start() { Invoke("FindCarObject", 1); }

void AstroidTest::FindCarObject() {
  if (ZEP_PlayerHandler* p = ZEP_PlayerHandler::Instance()) playerCar = p->gameObject();
}

// The lead grows with speed and shrinks with the handler: at 100 km/h a handler of 50 gives 100 /
// 0.5, which is 200 units ahead of the car.
void AstroidTest::PlayerCarInformation() {
  if (!playerCar) return;
  auto* ph = playerCar->GetComponent<ZEP_PlayerHandler>();
  carSpeed = ph ? ph->speed : 0;
  carPosition = playerCar->transform()->position().z;
  // A zero handler would put the meteor at infinity: drop it at the car instead.
  zPosition = zPositionHandler != 0 ? carPosition + carSpeed / (zPositionHandler / 100) : carPosition;
}

void AstroidTest::OnTriggerEnter(Collider* other) {
  if (!other || !other->CompareTag("Player")) return;
  // Refreshed at the moment of contact, so the lead uses the car's current speed and place.
  PlayerCarInformation();
  if (playerCar && astroidPoints) Instantiate(astroidPoints, {0, 0, zPosition}, Quaternion::identity());
}
