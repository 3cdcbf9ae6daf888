#pragma once
// Scene 0, "Start": the bootstrap with the persistent services template, a camera, and the
// menu stack with the login menu, the message dialog and the busy overlay, drawn on overlay
// canvases and worked with mouse or touch.
#include <string>

#include "platform/engine/Engine.h"

namespace scenes {

inline constexpr int kStartSceneIndex = 0;
// The game's id on the backend (the kit's GameID).
inline constexpr int kGameId = 4711;
// The template of the persistent services object.
inline constexpr const char* kServicesTemplate = "DontDestroyClasses";
// The referral service's key for this app.
inline constexpr const char* kReferralAppKey = "vz-9810-referral";

// Scene settings the command line may change before the scene loads.
struct StartSceneSettings {
  static inline bool developerMode = false;  // the bootstrap's `test`: the engine log stays on
};

void RegisterStart(eng::Engine& engine);
// The persistent services template alone (tests that need the kit without the scene).
void RegisterServicesTemplate(eng::Engine& engine);
// The scene's content, as RegisterStart's builder makes it.
void BuildStartScene();

}  // namespace scenes
