#pragma once
// The two prompt rows of the football screens: game prompts and coach prompts.
#include <functional>
#include <string>
#include <vector>

#include "devtools/football/PopupRow.h"

class PopUpContent {};

class PopupController : public eng::MonoBehaviour {
 public:
  static inline eng::Ref<PopupController> Instance;

  eng::Ref<PopupRow> GamePrompts;
  eng::Ref<PopupRow> CoachPrompts;
  PopUpContent Content;

  void Awake() override { Instance = this; }
  void ShowGamePrompt(const std::string& message, std::int32_t autoHide) {
    if (GamePrompts) GamePrompts->Show(message, autoHide);
  }
  void ShowCoachPrompt(const std::string& message, std::int32_t autoHide) {
    if (CoachPrompts) CoachPrompts->Show(message, autoHide);
  }
  void HidePanel() {}
  // Nothing is ever deferred here, so this always holds.
  bool PopupsStatus() const { return deferred_.empty(); }

 private:
  std::vector<std::function<void()>> deferred_;
};
