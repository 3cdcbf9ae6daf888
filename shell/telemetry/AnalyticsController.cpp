/*
 * Brings the analytics services up once their dependencies are confirmed, and offers methods that
 * log sample events. Start requests the check, the answer is posted to the main thread, and
 * OnDependencies then turns collection on, ensures the default push app and starts messaging, in
 * that order. Any status but Available is logged and ends the sequence, leaving
 * firebaseInitialized untouched.
 */
#include "shell/telemetry/AnalyticsController.h"

#include "platform/engine/MainThread.h"
#include "shell/telemetry/InitFirebaseMesseging.h"

using namespace eng;

void AnalyticsController::Awake() {
  if (_instance && _instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  _instance = this;
}

void AnalyticsController::Start() {
  // A duplicate that lost in Awake must not run a second check.
  if (_instance.get() != this) return;
  Ref<AnalyticsController> self(this);
  ServiceFamily::CheckAndFixDependenciesAsync([self](DependencyStatus status) {
    // The answer comes on the check's thread; the services and handlers are the main thread's.
    MainThread::Post([self, status] {
      if (self) self.get()->OnDependencies(status);
    });
  });
}

void AnalyticsController::OnDependencies(DependencyStatus status) {
  dependencyStatus = status;
  if (status != DependencyStatus::Available) {
    Debug::LogError(std::string("Could not resolve all analytics dependencies: ") + DependencyStatusName(status));
    return;
  }
  InitializeFirebase();
  PushMessaging::Current().EnsureDefaultApp();
  // Analytics stays up even when no messaging component is live.
  if (InitFirebaseMesseging* messaging = InitFirebaseMesseging::instance.get()) messaging->initMessaging();
}

void AnalyticsController::InitializeFirebase() {
  Analytics::SetAnalyticsCollectionEnabled(true);
  Analytics::SetSessionTimeoutDuration(5);
  firebaseInitialized = true;
}

void AnalyticsController::AnalyticsLogin() {
  Debug::Log("Logging a login event.");
  Analytics::LogEvent(Analytics::EventLogin);
}

void AnalyticsController::AnalyticsProgress() {
  Debug::Log("Logging a progress event.");
  Analytics::LogEvent("progress", "percent", 0.4);
}

void AnalyticsController::AnalyticsScore() {
  Debug::Log("Logging a post-score event.");
  Analytics::LogEvent(Analytics::EventPostScore, Analytics::ParameterScore, std::int64_t{42});
}
