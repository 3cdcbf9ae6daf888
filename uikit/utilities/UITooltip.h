#pragma once
// The game's tooltip: the toolkit's, playing audioClip through the SoundManager every time
// its text is set (an empty text, which hides it, too).
#include <memory>
#include <string>

#include "platform/scene/AudioClip.h"
#include "platform/ui/controls/UITooltip.h"

class UITooltip : public eng::UITooltip {
 public:
  std::shared_ptr<eng::AudioClip> audioClip;

  void SetText(const std::string& tooltipText) override;
};
