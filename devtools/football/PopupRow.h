#pragma once
// One prompt row: shows one message at a time and queues the rest, each shown once the one
// before it has closed. A positive autoHide closes the row after that many seconds.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/engine/EngineAll.h"
#include "platform/ui/tweens/UIPlayTween.h"
#include "platform/ui/tweens/UITweener.h"
#include "platform/ui/widgets/UILabel.h"

class PopupRow : public eng::MonoBehaviour {
 public:
  bool isVisible = false;
  eng::Ref<eng::UITweener> target;     // plays the closing motion
  eng::Ref<eng::UIPlayTween> Activator;  // opens (forward) and closes (reverse) the row
  eng::Ref<eng::UILabel> Message;

  PopupRow();
  void Show(const std::string& message, std::int32_t autoHide);
  void Hide();
  // Shows waiting for the row to close.
  std::size_t queued() const { return list_.size(); }

 private:
  void Closed();
  std::deque<std::function<void()>> list_;
};
