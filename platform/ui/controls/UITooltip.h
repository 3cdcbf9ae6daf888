#pragma once
// The toolkit's one tooltip: ShowText with a text shows it (at the last event's position),
// with an empty text hides it; it fades (and scales) in and out at appearSpeed. A game may
// derive its own and override SetText (the first step of every show or hide).
#include <string>

#include "platform/engine/MonoBehaviour.h"

namespace eng {

class UILabel;
class UIWidget;

class UITooltip : public MonoBehaviour {
 public:
  Ref<UILabel> text;
  Ref<UIWidget> background;
  float appearSpeed = 10;
  bool scalingTransitions = true;

  static UITooltip* instance();
  static bool isVisible();
  static void ShowText(const std::string& tooltipText);
  static void Show(const std::string& tooltipText) { ShowText(tooltipText); }
  static void Hide() { ShowText(std::string()); }

  virtual void SetText(const std::string& tooltipText);
  float currentAlpha() const { return current_; }
  float targetAlpha() const { return target_; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  void Apply(float alpha);

  float current_ = 0;
  float target_ = 0;
};

}  // namespace eng
