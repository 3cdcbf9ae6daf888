#pragma once
// The play-charge keeper: shows the charges as six icons, runs the refill clock (one charge
// back per whole refill period, up to six) and shows the time to the next charge. The first
// keeper is kept for the whole process; a later one (the main menu scene made again after a
// run) hands its scene's icons and labels to the kept one and destroys itself, so the kept
// keeper always draws into the menu on screen.
//
// The refill stamp "LastChestOpen" is the decimal text of a tick count (100 ns units since
// 0001-01-01) of the UTC clock, so changing the device's time zone or its clock backwards
// never refills the set: a stamp in the future counts as no time passed and is taken again,
// and a missing or unreadable stamp with fewer than six charges is taken now. Every stamp and
// every refill reaches the disk at once. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/EngineAll.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/Text.h"

class GameChargeTimer : public eng::MonoBehaviour {
 public:
  static constexpr int kSlots = 6;
  static constexpr std::uint64_t kTicksPerMs = 10000;
  // Ticks from 0001-01-01 to 1970-01-01.
  static constexpr std::uint64_t kUnixEpochTicks = 621355968000000000ull;

  static eng::Ref<GameChargeTimer> instance;
  // The refill period of the running wait, in milliseconds.
  static inline float timeToWait = 0;
  // The UTC clock in ticks; tests set their own.
  static inline std::function<std::uint64_t()> clock;
  static std::uint64_t NowTicks();
  // "LastChestOpen"'s text as ticks; none when it is not a plain decimal number.
  static std::optional<std::uint64_t> ParseStamp(std::string_view text);
  // The countdown text of `ms` milliseconds left, from the nearest whole second, so the
  // minutes and seconds always agree: 3725.2 s is "1h 02m 05s", 119.7 s "0h 02m 00s".
  static std::string CountdownText(double ms);

  eng::Ref<eng::Text> chargeTimer;
  std::uint64_t lastChestOpen = 0;
  float roundTime = 0;  // the refill period in milliseconds (scene data)
  std::array<eng::Ref<eng::ParticleSystem>, kSlots> chargeEffectOn, ChargeEffectOff;
  std::array<eng::Ref<eng::Image>, kSlots> chargeSprites;
  std::shared_ptr<eng::Sprite> timerOn, timerOff;
  eng::Ref<eng::Text> leftGames;  // optional

  void Awake() override;
  void Start() override;
  // Only the kept keeper counts: a later copy lives on until the end of its first frame.
  void Update() override {
    if (instance.get() == this) CountTimer();
  }

  // The refill check; true when six charges are held after it.
  bool IsChestReady();
  // Redraws the icons from the count.
  void setChargeQuantity();
  // The run-start stamp: FirstRun when the count is 6 (starts the refill clock), NewRun
  // otherwise (the running clock goes on). The charge itself is spent by the run.
  void FirstRun();
  void NewRun();
  void DecreaseVideoCharge();
  void CountTimer();
  // Controls may be bound to these; none of the game's flows calls them.
  void RechargeGame();
  void CheckCharge(float time);
  void CollectChests();
  void giveThatCharge(int factor);

 private:
  // The period in force, or none (logged once) when neither the stored one nor roundTime is
  // above 0.
  std::optional<double> Period();
  void Stamp(std::uint64_t now);
  void ShowCount();
  // Takes over a later keeper's scene references.
  void Adopt(GameChargeTimer& other);
  bool refusedLogged_ = false;
  long long shownSecond_ = -1;
  const eng::Text* shownLabel_ = nullptr;  // compared only, never followed
};
