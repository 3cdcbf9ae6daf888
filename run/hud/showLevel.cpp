/*
 * Converts a points total into a level and a bar fill, then shows both. getLevel is the inverse of
 * LevelStart, so a change to the level curve must be made in both, and in the level length used by
 * Progress.
 */
#include "run/hud/showLevel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/Text.h"
#include "platform/ui/widgets/UILabel.h"
#include "shell/UserDataInit.h"

using namespace eng;

namespace {

// 5000 × (L - 1)(L - 2) / 2 + 5000 without overflowing: saturated at the int range.
long long LevelStart(long long level) {
  const long long k = (level - 1) * (level - 2) / 2;  // |level| <= 2^31 keeps this in range
  // Comparing before multiplying keeps huge levels at INT_MAX. Level 4 gives k = 3 and a start of
  // 20000.
  if (k > (static_cast<long long>(INT_MAX) - 5000) / 5000) return INT_MAX;
  return k * 5000 + 5000;
}

void SetText(GameObject* go, const std::string& text) {
  if (auto* t = go->GetComponent<Text>())
    t->setText(text);
  else if (auto* l = go->GetComponent<UILabel>())
    l->setText(text);
}

}  // namespace

int showLevel::getLevel(int score) {
  // This also keeps the square root below from getting a negative number.
  if (score < 5000) return 1;
  const float f = static_cast<float>(score - 4375);
  // 20000 gives sqrt(15625) = 125, then (125 + 75) / 50 = 4, the level that starts there.
  return static_cast<int>((std::sqrt(f) + 75.0f) / 50.0f);
}

int showLevel::scoreM(int level) { return static_cast<int>(LevelStart(level)); }

float showLevel::Progress(int s) {
  if (s < 5000) return std::max(0, s) / 5000.0f;
  const long long L = getLevel(s);
  const long long num = static_cast<long long>(s) - LevelStart(L);
  // L is at least 2 here, so this is not zero. 15000 is level 3: 5000 points past its start of
  // 10000, out of 10000, fills half.
  const long long den = 5000 * (L - 1);
  // The clamp also absorbs float rounding in getLevel close to a level border.
  return std::clamp(static_cast<float>(num) / static_cast<float>(den), 0.0f, 1.0f);
}

void showLevel::Show(int s) {
  if (GameObject* v = GameObject::Find("ValueResult")) SetText(v, std::to_string(getLevel(s)));
  if (_slider) _slider->setFillAmount(Progress(s));
}

void showLevel::SetLevel() {
  if (!UserDataInit::instance) return;
  Show(UserDataInit::instance->onlineTotalScore);
}

void showLevel::SetLevelOpponent(int s) {
  Show(s);
  const long long L = getLevel(s);
  const long long lo = LevelStart(L), hi = LevelStart(L + 1);
  Debug::Log("score " + std::to_string(s));
  Debug::Log("min " + std::to_string(lo));
  Debug::Log("max " + std::to_string(hi));
  Debug::Log("length " + std::to_string(hi - lo));
  // Without a bar the logged fill is computed afresh.
  Debug::Log(gameObject()->name() + std::to_string(_slider ? _slider->fillAmount() : Progress(s)));
}
