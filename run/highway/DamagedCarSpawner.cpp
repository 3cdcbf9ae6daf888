/*
 * Puts smoke columns and rows of wreck chunks on the road ahead, and reveals a wreck's parts one
 * after another. In a solo run two repeating timers do the work: one clears and creates smoke, the
 * other starts a row with a random choice of chunks. Online those timers stay off, and a row
 * begins with a call that names its chunks and is measured from the leading car. Chunks are
 * existing objects that get moved and switched on, while smoke is instantiated and destroyed.
 */
#include "run/highway/DamagedCarSpawner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "online/ArrangePlayers.h"
#include "online/room/ServerHandler.h"
#include "run/highway/RoadManager.h"
#include "run/car/ZEP_PlayerHandler.h"

using namespace eng;

namespace {

constexpr float kChunkY = -0.8f;
constexpr float kSoloRowDelay = 10, kSoloRowStep = 3, kOnlineRowStep = 2;
constexpr float kSmokeSpeed = 125, kRowSpeed = 200;  // km/h the car must be above
constexpr float kSmokeBehind = 150;  // m behind the car a smoke column is removed
const float kSmokeX[4] = {-18, 19, -50, 45};

bool Online() { return ServerHandler::instance && ServerHandler::instance->multiplayer; }

// Each call draws from a generator of its own, seeded from the run's random source, so a
// deterministic run replays.
std::mt19937 NewGenerator() { return std::mt19937(Engine::current().NextRandom()); }

int Between(std::mt19937& rnd, int lo, int hi) {  // inclusive
  return std::uniform_int_distribution<int>(lo, hi)(rnd);
}

// The z of the leading car of the race: the bot road's leader in a bot race, else the
// standings' first place.
bool LeadingCarZ(float& z, std::string& why) {
  if (ServerHandler::instance && ServerHandler::instance->botMode) {
    GameObject* first = RoadManager::instance ? RoadManager::instance->getFirstCar() : nullptr;
    if (!first) {
      why = "the bot road has no leading car";
      return false;
    }
    z = first->transform()->position().z;
    return true;
  }
  if (!ArrangePlayers::instance || ArrangePlayers::instance->sortedPos.empty()) {
    why = "the standings hold no car";
    return false;
  }
  z = ArrangePlayers::instance->sortedPos.front();
  // A value that is not finite would spread into distance and from there into the position of each
  // chunk in the row.
  if (!std::isfinite(z)) {
    why = "the leader's position is no number";
    return false;
  }
  return true;
}

}  // namespace

// ---- spawner -------------------------------------------------------------------------------

void DamagedCarSpawner::Awake() {
  // A duplicate leaves before registering anything; Start checks the instance again in case it
  // still runs on the duplicate.
  if (instance && instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  RegisterMethod("SmokeObjectSpawner", [this] { SmokeObjectSpawner(); });
  RegisterMethod("LowLevelChunksSpawn", [this] { LowLevelChunksSpawn(); });
}

void DamagedCarSpawner::OnDestroy() {
  // The check keeps a duplicate's destruction from clearing the reference to the real spawner.
  if (instance.get() == this) instance.reset();
}

void DamagedCarSpawner::Start() {
  if (instance.get() != this || Online() || !gameObject()->activeInHierarchy()) return;
  InvokeRepeating("SmokeObjectSpawner", 1, 10);
  InvokeRepeating("LowLevelChunksSpawn", 20, 30);
}

// Draws without replacement: the value leaves the list, so one list cannot yield the same entry
// twice. From {0, 1, 2}, drawing position 1 returns 1 and leaves {0, 2}. An empty list gives -1.
int DamagedCarSpawner::GetUniqueRand(std::mt19937& rnd, std::vector<int>& list) {
  if (list.empty()) return -1;
  const int i = Between(rnd, 0, static_cast<int>(list.size()) - 1);
  const int v = list[static_cast<size_t>(i)];
  list.erase(list.begin() + i);
  return v;
}

// With the car at z 1000, columns at 850 or less are destroyed. Entries whose object is already
// gone are dropped too.
void DamagedCarSpawner::RemoveSmokeBehind(float carZ) {
  std::erase_if(smokes_, [carZ](const Ref<GameObject>& s) {
    if (!s) return true;
    if (s->transform()->position().z > carZ - kSmokeBehind) return false;
    Destroy(s.get());
    return true;
  });
}

void DamagedCarSpawner::SmokeObjectSpawner() {
  ZEP_PlayerHandler* ph = ZEP_PlayerHandler::Instance();
  // Clearing comes before the speed check, so old smoke goes even when the car is too slow for new
  // smoke.
  if (ph) RemoveSmokeBehind(ph->transform()->position().z);
  if (!ph || !(ph->speed > kSmokeSpeed) || smokePrefab.empty()) return;
  std::mt19937 rnd = NewGenerator();
  const int index = Between(rnd, 0, static_cast<int>(smokePrefab.size()) - 1);
  const int ahead = Between(rnd, 400, 499);
  // The slot indexes kSmokeX, so this range must follow the size of that table.
  const int slot = Between(rnd, 0, 3);
  const float z = ph->transform()->position().z + static_cast<float>(ahead);
  if (GameObject* smoke = Instantiate(smokePrefab[static_cast<size_t>(index)], Vector3(kSmokeX[slot], 0, z),
                                      Quaternion::identity()))
    smokes_.emplace_back(smoke);
}

void DamagedCarSpawner::LowLevelChunksSpawn() {
  if (isBigObjectSpawning || isHoleObjectSpawning) return;
  ZEP_PlayerHandler* ph = ZEP_PlayerHandler::Instance();
  if (!ph || !(ph->speed > kRowSpeed)) return;
  // The longest row, seven chunks, sets its last one about 28 s after this call (10 + 6 x 3), just
  // inside the 30 s repeat.
  StartCoroutine(LowLevelChunksSpawnRoutine(kSoloRowDelay));
}

void DamagedCarSpawner::Place(GameObject* chunk, float z) {
  if (!chunk) return;
  // The move comes before the activation so that whatever reacts to being enabled already sees the
  // new place.
  chunk->transform()->setPosition({0, kChunkY, z});
  chunk->SetActive(true);
}

Coroutine DamagedCarSpawner::LowLevelChunksSpawnRoutine(float delay) {
  co_await WaitForSeconds{delay};
  // The car is looked up after the wait because it may have gone meanwhile, and its position must
  // be current.
  ZEP_PlayerHandler* ph = ZEP_PlayerHandler::Instance();
  if (!ph) co_return;
  std::mt19937 rnd = NewGenerator();
  // Only the start is measured from the car; later chunks keep a fixed spacing from it, however
  // the car moves during the row.
  float z = ph->transform()->position().z + distanceToCar;
  std::vector<int> candidates(lowLevelChunks.size());
  for (size_t i = 0; i < candidates.size(); ++i) candidates[i] = static_cast<int>(i);
  const int n = Between(rnd, 2, 7);
  for (int k = 0; k < n; ++k) {
    const int pick = GetUniqueRand(rnd, candidates);
    if (pick < 0) break;  // every chunk is out already
    Place(lowLevelChunks[static_cast<size_t>(pick)].get(), z);
    z += distanceToNextChunkLow + safeDistanceToNextChank;
    co_await WaitForSeconds{kSoloRowStep};
  }
}

void DamagedCarSpawner::LowLevelChunksSpawnMultiplayer(float /*time*/, int range0, const std::vector<int>& prefabIndex) {
  float lead = 0;
  std::string why;
  if (!LeadingCarZ(lead, why)) {
    Debug::LogWarning("LowLevelChunksSpawnMultiplayer: no row, " + why);
    return;
  }
  distance = lead + distanceToCar;
  StartCoroutine(MultiplayerRow(range0, prefabIndex));
}

// The indices are taken by value because the coroutine runs on after its caller has returned, when
// a reference could dangle.
Coroutine DamagedCarSpawner::MultiplayerRow(int range0, std::vector<int> prefabIndex) {
  co_await NextFrame{};
  const int count = static_cast<int>(lowLevelChunks.size());
  for (int i = 0; i < range0; ++i) {
    // Checked step by step, so a short list still places what it names: a range of 3 with two
    // indices puts out two chunks, then warns and stops.
    if (i >= static_cast<int>(prefabIndex.size())) {
      Debug::LogWarning("LowLevelChunksSpawnMultiplayer: the row names " + std::to_string(prefabIndex.size()) +
                        " chunks, not " + std::to_string(range0));
      co_return;
    }
    const int index = prefabIndex[static_cast<size_t>(i)];
    // A bad index ends the row here instead of being skipped; chunks already placed stay.
    if (index < 0 || index >= count) {
      Debug::LogWarning("LowLevelChunksSpawnMultiplayer: chunk " + std::to_string(index) + " is not one of the " +
                        std::to_string(count) + " chunks");
      co_return;
    }
    Place(lowLevelChunks[static_cast<size_t>(index)].get(), distance);
    distance += distanceToNextChunkLow + safeDistanceToNextChank;
    co_await WaitForSeconds{kOnlineRowStep};
  }
}

// ---- wreck chunk ---------------------------------------------------------------------------

void DamagedCarPrefabHandler::Awake() {
  // Saves each part's starting pose in its marker, for OnEnable to restore. Unequal lists are
  // paired up to the shorter one.
  const size_t n = std::min(objects.size(), positions.size());
  for (size_t i = 0; i < n; ++i)
    if (objects[i] && positions[i]) {
      Transform* part = objects[i]->transform();
      positions[i]->SetPositionAndRotation(part->position(), part->rotation());
    }
}

void DamagedCarPrefabHandler::OnEnable() {
  const size_t n = std::min(objects.size(), positions.size());
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!objects[i]) continue;
    // Parts are hidden before they are put back, so the reset is not seen. A part without a marker
    // is hidden as well but keeps its current pose.
    objects[i]->SetActive(false);
    if (i < n && positions[i])
      objects[i]->transform()->SetPositionAndRotation(positions[i]->position(), positions[i]->rotation());
  }
  StartCoroutine(ShowParts());
}

Coroutine DamagedCarPrefabHandler::ShowParts() {
  for (size_t i = 0; i < objects.size(); ++i) {
    // An empty entry still costs its 0.3 s, so ten entries always take about 3 s.
    co_await WaitForSeconds{0.3f};
    if (objects[i]) objects[i]->SetActive(true);
  }
}
