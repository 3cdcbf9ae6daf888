#pragma once
// Starts analytics on its first frame: the service family's dependency check, then (on the
// main thread) collection on, a 5 s session timeout and the push handlers. The sign-in event
// may be sent before the start completes: the service keeps it until then. A failed check
// leaves collection off and the game runs on. One live controller: a second removes itself.
#include "platform/engine/EngineAll.h"
#include "platform/services/Analytics.h"

class AnalyticsController : public eng::MonoBehaviour {
 public:
  static inline eng::Ref<AnalyticsController> _instance;
  eng::DependencyStatus dependencyStatus = eng::DependencyStatus::UnavailableOther;
  bool firebaseInitialized = false;

  void Awake() override;
  void Start() override;

  void AnalyticsLogin();
  void AnalyticsProgress();
  void AnalyticsScore();
  void InitializeFirebase();

 private:
  void OnDependencies(eng::DependencyStatus status);
};
