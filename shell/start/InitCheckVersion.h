#pragma once
// The start scene's bootstrap. On creation it registers itself and makes the persistent
// services object (once per process: later start-scene loads find it by the name
// "DontDestroyClasses"); on its first frame it switches the engine log by `test` and sends a
// signed-in player through the profile build to the main menu scene ("NewMenu"), or opens the
// login menu for everybody else; it answers the Escape key with the exit question.
//
// On the process's first start the version check (CheckVersion) routes a signed-in player.
// A stored sign-in the server no longer knows signs the player out and opens the login menu.
// "NewMenu" is loaded only when it is not already the active scene, and a Retry while a build
// is pending is ignored. Main thread only.
#include "backend/kit/Singleton.h"
#include "platform/engine/EngineAll.h"

class InitCheckVersion : public KelvraSDK::Singleton<InitCheckVersion> {
 public:
  bool test = false;  // developer mode: the engine log is on only when set
  static inline eng::Ref<InitCheckVersion> instance;
  eng::PrefabRef DontDestroyObj;  // the persistent services object's template

  static constexpr const char* kServicesName = "DontDestroyClasses";
  static constexpr const char* kMainMenuScene = "NewMenu";

  void Awake() override;
  void Start() override;
  void Update() override;

  void LoadMainScene();
  void CloseGame();

 private:
  bool dialogOpenAtKeyDown_ = false;
  bool madeServices_ = false;  // this load made the persistent services object
};
