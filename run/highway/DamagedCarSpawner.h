#pragma once
// Hazards placed ahead of the car: wreck chunks re-placed in short rows (timed by the spawner
// in a solo run, sent by the room online) and smoke columns beside the road.
#include <random>
#include <vector>

#include "platform/engine/EngineAll.h"

class DamagedCarSpawner : public eng::MonoBehaviour {
 public:
  // The scene's spawner; a second copy destroys its own object. Cleared when destroyed.
  static inline eng::Ref<DamagedCarSpawner> instance;

  // ---- scene values ----
  std::vector<eng::Ref<eng::GameObject>> lowLevelChunks;  // the wreck chunks, re-placed in rows
  std::vector<eng::PrefabRef> smokePrefab;                // smoke column templates
  float distanceToCar = 0;            // ahead of the car to the first chunk of a row, m
  float distanceToNextChunkLow = 0;   // spacing between the chunks of a row, m
  float safeDistanceToNextChank = 0;  // added to each step, m
  bool isBigObjectSpawning = false, isHoleObjectSpawning = false;  // block the solo rows
  float distance = 0;  // z of the next chunk of an online row

  // A row sent by the room: `range0` chunks, chunk i being lowLevelChunks[prefabIndex[i]],
  // ahead of the leading car from the next frame on, one every 2 s. `time` is not used. A row
  // stops at the end of `prefabIndex` or at an index outside the chunk list.
  void LowLevelChunksSpawnMultiplayer(float time, int range0, const std::vector<int>& prefabIndex);
  // The two timed solo actions (also callable directly).
  void SmokeObjectSpawner();
  void LowLevelChunksSpawn();
  // Draws one entry of `list` and removes it; -1 for an empty list.
  static int GetUniqueRand(std::mt19937& rnd, std::vector<int>& list);

  // The solo row: after `delay` s, 2 to 7 distinct chunks ahead of the car, one every 3 s.
  eng::Coroutine LowLevelChunksSpawnRoutine(float delay);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  eng::Coroutine MultiplayerRow(int range0, std::vector<int> prefabIndex);
  void Place(eng::GameObject* chunk, float z);
  // Smoke columns far behind the car go, so a long run's scene does not keep growing.
  void RemoveSmokeBehind(float carZ);

  std::vector<eng::Ref<eng::GameObject>> smokes_;  // the columns standing, oldest first
};

// On each wreck chunk: its parts drop into place one after another whenever it is switched on.
class DamagedCarPrefabHandler : public eng::MonoBehaviour {
 public:
  std::vector<eng::Ref<eng::GameObject>> objects;  // the wreck's parts
  std::vector<eng::Ref<eng::Transform>> positions;  // one marker per part

  void Awake() override;
  void OnEnable() override;

 private:
  eng::Coroutine ShowParts();
};
