/*
 * Moves a pickup further along z by a random distance that can grow with the current level's
 * speed, then activates it. The pool instance is looked up on demand and cached.
 */
#include "run/ZEP_CoinsPooling.h"

#include <random>

#include "run/ZEP_GameplayHandler.h"

using namespace eng;

Ref<ZEP_CoinsPooling> ZEP_CoinsPooling::_Instance;

ZEP_CoinsPooling* ZEP_CoinsPooling::Instance() {
  if (!_Instance && Engine::currentOrNull()) _Instance = FindObjectOfType<ZEP_CoinsPooling>();
  return _Instance.get();
}

void ZEP_CoinsPooling::SetNewPos(GameObject* pickup) {
  if (!pickup) return;
  // Each call draws from a generator of its own, seeded from the run's random source so a
  // deterministic run still replays.
  std::mt19937 rng(Engine::current().NextRandom());
  auto between = [&rng](int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hiExclusive - 1)(rng);
  };
  // Stays 0 without a run or with a level outside the table; Battery and Boost then get d = 0,
  // while HundredCoins still draws 0 to 199.
  int L = 0;
  if (auto* run = ZEP_GameplayHandler::Instance()) {
    const int level = run->gameLevel;
    if (level >= 0 && level < static_cast<int>(run->levelSpeed.size())) L = static_cast<int>(run->levelSpeed[level]);
  }
  int d = 0;
  if (pickup->CompareTag("Battery")) d = between(static_cast<int>(L * 1.8f), 3 * L);
  else if (pickup->CompareTag("Boost")) d = between(static_cast<int>(L * 1.4f), 2 * L);
  else if (pickup->CompareTag("HundredCoins")) d = between(L / 2, L + 200);
  const int a = between(300, 600);
  const int x = between(-6, 6);
  const int m = between(1, 3);
  Vector3 p = pickup->transform()->position();
  // The upper bounds are exclusive, so m is 1 or 2. With d 200, m 2 and a 400 the pickup moves 800
  // along z.
  pickup->transform()->setPosition({static_cast<float>(x), p.y, p.z + static_cast<float>(d * m + a)});
  pickup->SetActive(true);
}

void ZEP_CoinsPooling::OnDestroy() {
  // Destroying a duplicate leaves the cached instance in place.
  if (_Instance.get() == this) _Instance.reset();
}
