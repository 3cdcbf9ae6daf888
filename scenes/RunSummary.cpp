/*
 * Observe compares the run's current values with those kept from the previous call and prints the
 * differences, so it has to be called every frame. Its steps are ordered: speed is summed,
 * starting values are taken when the car first appears, gains are printed, and the end is latched
 * last. Finish makes one more Observe call, then prints totals from the same fields.
 */
#include "scenes/RunSummary.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/PlayerPrefs.h"
#include "run/hud/GUIController.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/car/ZEP_PlayerHandler.h"

namespace scenes {

const char* EndStateName(int state) {
  switch (static_cast<ZEP_GameplayHandler::GameOverState>(state)) {
    case ZEP_GameplayHandler::GameOverState::OutOfBattery: return "OutOfBattery";
    case ZEP_GameplayHandler::GameOverState::GameOver: return "GameOver";
    case ZEP_GameplayHandler::GameOverState::Win: return "Win";
    case ZEP_GameplayHandler::GameOverState::Explosion: return "Explosion";
  }
  // A value that matches no case ends up here.
  return "none";
}

void RunSummary::Observe(const eng::Engine& engine) {
  ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
  if (!run) return;
  const double t = engine.time();
  ZEP_PlayerHandler* car = run->playerHandler.get();
  // Speed is weighted by elapsed time, so uneven frames don't skew the mean: 2 s at 100 km/h and 1
  // s at 50 give 250 / 3, about 83.3. A second call at the same game time adds nothing.
  if (!ended_ && t > lastTime_) {
    // Game time before the car is there counts at standstill, as the distance does.
    const double kmh = car && std::isfinite(car->speed) ? std::max(0.0f, car->speed) : 0.0;
    speedSum_ += kmh * (t - lastTime_);
    speedTime_ += t - lastTime_;
    lastTime_ = t;
  }
  if (car && !spawned_) {
    spawned_ = true;
    const auto p = car->transform()->position();
    std::fprintf(out_, "spawn: %s at (%.2f, %.2f, %.2f), %.2f s\n", car->gameObject()->name().c_str(), p.x, p.y, p.z, t);
    // Taking the starting values here keeps the car's initial charge, boosts and coins from being
    // printed as pickups.
    energy_ = ZEP_PlayerHandler::totalEnergy;
    boosts_ = car->boost;
    coins_ = car->totalCoins;
  }
  // The stored level starts at 0, so a run that begins there prints no line until the level
  // changes.
  if (run->gameLevel != level_) {
    level_ = run->gameLevel;
    std::fprintf(out_, "level %d at %.2f s (top speed %.0f km/h)\n", level_, t,
                 level_ >= 0 && level_ < static_cast<int>(run->levelSpeed.size()) ? run->levelSpeed[level_] : 0.0f);
  }
  if (car && !ended_) {
    const float z = car->transform()->position().z;
    // A battery adds 33 at once; draining only ever lowers it.
    if (ZEP_PlayerHandler::totalEnergy > energy_ + 1) std::fprintf(out_, "pickup: Battery at z %.0f, %.2f s\n", z, t);
    if (car->boost > boosts_) std::fprintf(out_, "pickup: Boost at z %.0f, %.2f s\n", z, t);
    float gained = car->totalCoins - coins_;
    // The HUD pays a bonus for each whole kilometre: that is no pickup.
    if (const GUIController* hud = GUIController::instance.get(); hud && hud->lastInt > paidKm_) {
      paidKm_ = hud->lastInt;
      // The bonus is capped by the coins really gained. With a bonus of 100, a gain of 150 prints
      // 100 as bonus and leaves 50 as a pickup.
      const float bonus = std::min(gained, hud->speedScoreKilometer);
      if (bonus > 0) std::fprintf(out_, "bonus: %+.0f points for km %d, %.2f s\n", bonus, paidKm_, t);
      gained -= std::max(0.0f, bonus);
    }
    if (gained > 0) std::fprintf(out_, "pickup: %+.0f points at z %.0f, %.2f s\n", gained, z, t);
    // Refreshed after losses too, so the next gain is measured from the latest value.
    energy_ = ZEP_PlayerHandler::totalEnergy;
    boosts_ = car->boost;
    coins_ = car->totalCoins;
  }
  // Comes after the pickup checks so that gains in the final frame are still printed.
  if (!ended_ && run->runEnded()) {
    ended_ = true;
    endState_ = EndStateName(static_cast<int>(run->endState()));
    endTime_ = t;
    std::fprintf(out_, "end: %s at %.2f s, score %d, best %d\n", endState_.c_str(), t, run->roundScore,
                 eng::PlayerPrefs::GetInt("BestScore", 0));
  }
}

void RunSummary::Finish(const eng::Engine& engine) {
  if (finished_) return;
  Observe(engine);
  ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
  // Without a handler the summary isn't marked as printed, so a later call can still print it.
  if (!run) return;
  finished_ = true;
  if (!spawned_) std::fprintf(out_, "spawn: none\n");
  ZEP_PlayerHandler* car = run->playerHandler.get();
  // The HUD's distance comes first, then one worked out from the car, and zero when neither
  // exists.
  const double km = GUIController::instance ? GUIController::instance->distanceDBL
                                            : (car ? run->DistanceCounter(car->gameObject()) : 0.0);
  std::fprintf(out_,
               "summary: end %s, score %d, best %d, distance %.3f km, level %d, time %.2f s, battery %.1f, "
               "mean speed %.1f km/h\n",
               endState_.c_str(), run->roundScore, eng::PlayerPrefs::GetInt("BestScore", 0), km, run->gameLevel,
               ended_ ? endTime_ : engine.time(), ZEP_PlayerHandler::totalEnergy, meanSpeed());
}

}  // namespace scenes
