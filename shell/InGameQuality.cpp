/*
 * Stores the level first, applies it to the engine, then redraws the marks from the stored value,
 * so they show what was saved.
 */
#include "shell/InGameQuality.h"

#include "platform/engine/Application.h"
#include "platform/ui/canvas/Image.h"

using namespace eng;

namespace {

void Mark(const Ref<GameObject>& go, bool on) {
  if (!go) return;
  if (auto* image = go->GetComponent<Image>()) image->setEnabled(on);
}

}  // namespace

void InGameQuality::Choose(int level) {
  PlayerPrefs::SetInt("QualityLevel", level);
  QualitySettings::SetQualityLevel(level);
  ToggleButtonAlpha();
}

void InGameQuality::ToggleButtonAlpha() {
  const int level = PlayerPrefs::GetInt("QualityLevel", 0);
  static const char* const lines[] = {"Quality Level is Low", "Quality Level is Medium", "Quality Level is High"};
  // Must come before the array is indexed: a stored 5 would read past the three lines.
  if (level < 0 || level > 2) return;
  Debug::Log(lines[level]);
  Mark(low, level == 0);
  Mark(medium, level == 1);
  Mark(high, level == 2);
}
