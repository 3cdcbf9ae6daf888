/*
 * Runs a button that becomes usable again after a wait measured from a stored UTC stamp. Start
 * loads the stamp, Update tests it while the button is disabled, and ClickChest stores a new one
 * and disables the button. Clock and stamp parsing come from GameChargeTimer.
 */
#include "shell/charges/TimerScript.h"

#include <cmath>
#include <cstdio>

#include "shell/charges/GameChargeTimer.h"

using namespace eng;

void TimerScript::Start() {
  ChestButton = Ref<Button>(GetComponent<Button>());
  const auto stamp = GameChargeTimer::ParseStamp(PlayerPrefs::GetString(kStampKey, ""));
  // A missing or unreadable stamp becomes 0, which IsChestReady treats as ready.
  lastChestOpen = stamp.value_or(0);
  chestTimer = Ref<Text>(GetComponentInChildren<Text>());
  if (!IsChestReady() && ChestButton) ChestButton->setInteractable(false);
}

bool TimerScript::IsChestReady() {
  const std::uint64_t now = GameChargeTimer::NowTicks();
  // A stamp in the future (the clock was set back) counts as just opened.
  const std::uint64_t seconds = now > lastChestOpen ? (now - lastChestOpen) / 10000000ull : 0;
  secondsLeft = msToWait - static_cast<float>(seconds);
  if (lastChestOpen == 0 || secondsLeft <= 0) {
    if (chestTimer) chestTimer->setText("Ready!");
    return true;
  }
  return false;
}

void TimerScript::Update() {
  // The button's own state is the flag: once it is interactable, nothing is tested until the next
  // click.
  if (!ChestButton || ChestButton->IsInteractable()) return;
  if (IsChestReady()) {
    ChestButton->setInteractable(true);
    return;
  }
  if (!chestTimer) return;
  // IsChestReady has just refreshed secondsLeft; rounding up keeps a remaining fraction from
  // showing as zero.
  const long long total = static_cast<long long>(std::ceil(secondsLeft));
  char text[48];
  std::snprintf(text, sizeof text, "%lldh %02lldm %02llds ", total / 3600, (total % 3600) / 60, total % 60);
  chestTimer->setText(text);
}

void TimerScript::ClickChest() {
  lastChestOpen = GameChargeTimer::NowTicks();
  Debug::Log(std::to_string(lastChestOpen));
  PlayerPrefs::SetString(kStampKey, std::to_string(lastChestOpen));
  PlayerPrefs::Save();
  if (ChestButton) ChestButton->setInteractable(false);
}
