#pragma once
// A free-chest button with its own countdown: usable once msToWait seconds (despite the name)
// have passed since it was last opened, then not again until the wait has passed once more.
// Its stamp is UTC ticks under its own key, "FreeChestOpen", never the play charges' refill
// stamp. Without a stored stamp the chest is ready. Main thread only.
#include <cstdint>

#include "platform/engine/EngineAll.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/Text.h"

class TimerScript : public eng::MonoBehaviour {
 public:
  static constexpr const char* kStampKey = "FreeChestOpen";

  eng::Ref<eng::Button> ChestButton;
  eng::Ref<eng::Text> chestTimer;
  std::uint64_t lastChestOpen = 0;
  float msToWait = 300;  // seconds
  float secondsLeft = 0;

  void Start() override;
  void Update() override;
  bool IsChestReady();
  void ClickChest();
  void AddSeconds() { msToWait += 30; }
};
