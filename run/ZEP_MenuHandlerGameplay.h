#pragma once
// The in-run menu's actions (options, pause, restart, leave).
#include <array>

#include "platform/engine/EngineAll.h"

class ZEP_MenuHandlerGameplay : public eng::MonoBehaviour {
 public:
  // Cleared by the charge controller when a run starts.
  static inline bool dontStop = false;

  // The scene's handler (found again once the cached one is destroyed); never makes one.
  static ZEP_MenuHandlerGameplay* Instance() {
    if (!cached_)
      if (auto* e = eng::Engine::currentOrNull()) cached_ = e->FindObjectOfType<ZEP_MenuHandlerGameplay>();
    return cached_.get();
  }

  // Health lamps and cracked-glass overlays per health step, driven by the car.
  std::array<eng::Ref<eng::GameObject>, 6> DamageLamps;
  std::array<eng::Ref<eng::GameObject>, 4> DamageGlassSpeed, DamageGlassOranium, DamageGlassBoost;

 private:
  static inline eng::Ref<ZEP_MenuHandlerGameplay> cached_;
};
