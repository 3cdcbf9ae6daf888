/*
 * Keeps a stored count of play charges and refills it from elapsed UTC time, so waits go on while
 * the game is closed. Awake settles which keeper stays, Start loads the stamp and period, and from
 * then on CountTimer runs each frame: it first lets IsChestReady credit whole periods, then writes
 * the countdown. The count is read through PrefsManager each time instead of being held here. The
 * stamp lives both in lastChestOpen and in PlayerPrefs, and Stamp writes the two together with the
 * period.
 */
#include "shell/charges/GameChargeTimer.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "shell/PrefsManager.h"

using namespace eng;

Ref<GameChargeTimer> GameChargeTimer::instance;

namespace {
constexpr const char* kStampKey = "LastChestOpen";
constexpr const char* kPeriodKey = "TimeToChest";
}  // namespace

// Counts in units of 1/10,000,000 s and shifts them to year 1; a system clock before 1970 is held
// at the 1970 value.
std::uint64_t GameChargeTimer::NowTicks() {
  if (clock) return clock();
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(since);
  return kUnixEpochTicks + static_cast<std::uint64_t>(std::max<std::int64_t>(0, ticks.count()));
}

std::optional<std::uint64_t> GameChargeTimer::ParseStamp(std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be digits: "12a" stops before the end and gives none, as does a number too
  // large for 64 bits.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string GameChargeTimer::CountdownText(double ms) {
  const long long total = ms <= 0 ? 0 : std::llround(ms / 1000.0);
  char text[48];
  std::snprintf(text, sizeof text, "%lldh %02lldm %02llds", total / 3600, (total % 3600) / 60, total % 60);
  return text;
}

void GameChargeTimer::Awake() {
  DontDestroyOnLoad(gameObject());
  // The default of 0 leaves a missing key missing, so the HasKey test further down can still tell
  // a first launch and grant the full six.
  if (PlayerPrefs::GetInt("LeftGames", 0) > kSlots) PrefsManager::setLeftgames(kSlots);
  if (instance && instance.get() != this) {
    // The kept keeper draws into this scene from now on.
    instance->Adopt(*this);
    Destroy(gameObject());
    return;
  }
  instance = Ref<GameChargeTimer>(this);
  if (!PlayerPrefs::HasKey("LeftGames")) PrefsManager::setLeftgames(kSlots);
  setChargeQuantity();
  timeToWait = roundTime;
}

void GameChargeTimer::Adopt(GameChargeTimer& other) {
  shownSecond_ = -1;  // a new label: draw it at once
  chargeTimer = other.chargeTimer;
  leftGames = other.leftGames;
  chargeSprites = other.chargeSprites;
  chargeEffectOn = other.chargeEffectOn;
  ChargeEffectOff = other.ChargeEffectOff;
  // The icons and labels above are replaced even by empty references, since they belong to the
  // scene now shown; the two sprites are replaced only when the new scene brings its own.
  if (other.timerOn) timerOn = other.timerOn;
  if (other.timerOff) timerOff = other.timerOff;
  setChargeQuantity();
  ShowCount();
  // Fills the new label at once instead of leaving it as the scene wrote it until the next Update.
  CountTimer();
}

void GameChargeTimer::Start() {
  if (instance.get() != this) return;
  const std::string stored = PlayerPrefs::GetString(kStampKey, "");
  if (PlayerPrefs::HasKey(kStampKey)) {
    if (auto ticks = ParseStamp(stored)) {
      lastChestOpen = *ticks;
    } else {
      Debug::Log("LastChestOpen is not a tick count: the refill clock starts again");
      // Zero stands for "no stamp"; IsChestReady below then takes a fresh one if charges are
      // missing.
      lastChestOpen = 0;
    }
  }
  const int count = PrefsManager::leftgames();
  timeToWait = roundTime;
  // A stored period belongs to a wait under way, so it is ignored when the set is full and the
  // scene's period applies.
  if (PlayerPrefs::HasKey(kPeriodKey) && count < kSlots) {
    const float period = PlayerPrefs::GetFloat(kPeriodKey, 0);
    if (period > 0) timeToWait = period;
    else Debug::Log("TimeToChest is not above 0: the scene's refill period applies");
  }
  // Credits the time that passed while the game was not running, before the count is shown.
  IsChestReady();
  ShowCount();
}

void GameChargeTimer::ShowCount() {
  const int count = PrefsManager::leftgames();
  if (leftGames) leftGames->setText(std::to_string(count));
  if (count >= kSlots && chargeTimer) chargeTimer->setText("");
}

// The running wait comes first, then the scene's period. CountTimer asks on each frame while
// charges are missing, so the refusal is logged only once.
std::optional<double> GameChargeTimer::Period() {
  if (timeToWait > 0) return timeToWait;
  if (roundTime > 0) return roundTime;
  if (!refusedLogged_) {
    Debug::Log("The refill period is not above 0: charges do not refill");
    refusedLogged_ = true;
  }
  return std::nullopt;
}

void GameChargeTimer::Stamp(std::uint64_t now) {
  lastChestOpen = now;
  PlayerPrefs::SetString(kStampKey, std::to_string(now));
  // Saved beside the stamp so that Start can resume the same wait after a restart.
  PlayerPrefs::SetFloat(kPeriodKey, timeToWait > 0 ? timeToWait : roundTime);
  PlayerPrefs::Save();
}

// Credits all whole periods since the stamp in one go. With 2 charges, a period of 600000 ms and
// 25 minutes gone, periods is 2 and the count becomes 4; the 5 minutes left over are dropped by
// the new stamp. The result is still false there, because only a full set gives true.
bool GameChargeTimer::IsChestReady() {
  int count = PrefsManager::leftgames();
  if (count >= kSlots) return false;
  const std::uint64_t now = NowTicks();
  // No stamp, or one from the future (the clock was set back): no time has passed.
  if (lastChestOpen == 0 || lastChestOpen > now) {
    Stamp(now);
    return false;
  }
  const auto period = Period();
  if (!period) return false;
  const std::uint64_t elapsed = now - lastChestOpen;
  const double elapsedMs = static_cast<double>(elapsed / kTicksPerMs);
  if (*period - elapsedMs > 0) return false;
  const auto periodTicks = static_cast<std::uint64_t>(*period * kTicksPerMs);
  // A period shorter than one tick truncates to 0 and must not be divided by.
  const std::uint64_t periods = periodTicks ? elapsed / periodTicks : 0;
  // The minimum is taken in 64 bits before narrowing, so a very long absence cannot overflow the
  // int.
  count = static_cast<int>(std::min<std::uint64_t>(kSlots, count + periods));
  PrefsManager::setLeftgames(count);
  if (count >= kSlots && chargeTimer) chargeTimer->setText("");
  // No real second is -1, so the next CountTimer is sure to rewrite the label.
  shownSecond_ = -1;
  // Time beyond the whole periods is not carried over.
  timeToWait = roundTime;
  Stamp(now);
  setChargeQuantity();
  ShowCount();
  Debug::Log("LeftGames time");
  return count >= kSlots;
}

void GameChargeTimer::setChargeQuantity() {
  // Clamped because the count is used as an array bound; with 4 held, icons 0 to 3 are lit and 4
  // and 5 are dark.
  const int n = std::clamp(PrefsManager::leftgames(), 0, kSlots);
  for (int i = 0; i < n; ++i) {
    if (chargeSprites[i]) chargeSprites[i]->setSprite(timerOn);
    if (chargeEffectOn[i]) chargeEffectOn[i]->Play();
  }
  for (int i = kSlots - 1; i >= n; --i) {
    if (chargeSprites[i]) chargeSprites[i]->setSprite(timerOff);
    if (ChargeEffectOff[i]) ChargeEffectOff[i]->Stop();
  }
}

void GameChargeTimer::FirstRun() {
  const auto period = Period();
  timeToWait = period ? static_cast<float>(*period) : 0;
  Stamp(NowTicks());
  DecreaseVideoCharge();
}

void GameChargeTimer::NewRun() {
  // A set with no stamp (an older build's file) starts its clock now.
  if (lastChestOpen == 0) Stamp(NowTicks());
  DecreaseVideoCharge();
}

// Shows the last held charge as spent without changing the stored count: with 4 held, icon 3 goes
// dark. With none held there is no slot to index, so it returns.
void GameChargeTimer::DecreaseVideoCharge() {
  const int n = std::clamp(PrefsManager::leftgames(), 0, kSlots);
  if (n < 1) return;
  const int slot = n - 1;
  if (chargeEffectOn[slot]) chargeEffectOn[slot]->Play();
  if (ChargeEffectOff[slot]) ChargeEffectOff[slot]->Play();
  if (chargeSprites[slot]) chargeSprites[slot]->setSprite(timerOff);
}

void GameChargeTimer::CountTimer() {
  if (PrefsManager::leftgames() > kSlots - 1) return;
  // Must come before the countdown is worked out, since a refill restarts the stamp and period
  // that the lines below read.
  if (IsChestReady()) return;
  const auto period = Period();
  if (!period || !chargeTimer) return;
  const std::uint64_t now = NowTicks();
  // The ticks are unsigned, so a stamp later than now would wrap to a huge elapsed time; it counts
  // as 0 instead.
  const double elapsedMs = now > lastChestOpen ? static_cast<double>((now - lastChestOpen) / kTicksPerMs) : 0;
  // The label changes once a second; the other frames leave it alone.
  const double left = *period - elapsedMs;
  const long long second = left <= 0 ? 0 : std::llround(left / 1000.0);
  // Both must match: a different label does not yet hold the text, even when the second is the
  // same.
  if (second == shownSecond_ && chargeTimer.get() == shownLabel_) return;
  shownSecond_ = second;
  shownLabel_ = chargeTimer.get();
  chargeTimer->setText(CountdownText(left));
}

void GameChargeTimer::RechargeGame() {
  PrefsManager::setLeftgames(PrefsManager::leftgames() + 1);
  setChargeQuantity();
}

void GameChargeTimer::CheckCharge(float time) {
  const auto period = Period();
  if (!period) return;
  const int periods = static_cast<int>(time / (roundTime > 0 ? roundTime / 1000.0 : *period / 1000.0));
  PrefsManager::setLeftgames(5 - periods);
}

void GameChargeTimer::CollectChests() {
  const auto period = Period();
  if (!period) return;
  const std::uint64_t now = NowTicks();
  if (lastChestOpen == 0 || lastChestOpen > now) return;
  const auto periodTicks = static_cast<std::uint64_t>(*period * kTicksPerMs);
  if (!periodTicks || now - lastChestOpen <= periodTicks) return;
  const std::uint64_t factor = (now - lastChestOpen) / periodTicks;
  giveThatCharge(static_cast<int>(std::min<std::uint64_t>(factor, kSlots)));
  // The stamp keeps the part of a period not yet used.
  lastChestOpen = now - (now - lastChestOpen) % periodTicks;
  PlayerPrefs::SetString(kStampKey, std::to_string(lastChestOpen));
  PlayerPrefs::Save();
}

void GameChargeTimer::giveThatCharge(int factor) {
  Debug::Log("time Enter factor " + std::to_string(factor));
  for (int i = 1; i <= factor; ++i) {
    Debug::Log("time Enter " + std::to_string(i));
    // Once six are held the remaining rounds only log, so the count does not pass the limit here.
    if (PrefsManager::leftgames() > kSlots - 1) continue;
    PrefsManager::setLeftgames(PrefsManager::leftgames() + 1);
    if (PrefsManager::leftgames() >= kSlots && chargeTimer) chargeTimer->setText("");
    timeToWait = roundTime;
    Stamp(NowTicks());
    setChargeQuantity();
  }
}
