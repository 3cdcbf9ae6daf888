/*
 * Plays the sound, given a manager and a clip, then passes the text on.
 */
#include "uikit/utilities/UITooltip.h"

#include "devtools/sound/SoundManager.h"

void UITooltip::SetText(const std::string& tooltipText) {
  if (SoundManager* sound = SoundManager::Instance(); sound && audioClip) sound->PlaySFX(audioClip);
  eng::UITooltip::SetText(tooltipText);
}
