/*
 * Runs the dependency check, carries its status to the main thread, and there either starts crash
 * reporting or logs an error and stops.
 */
#include "shell/telemetry/InitCrashlytics.h"

#include "platform/engine/MainThread.h"
#include "platform/services/Analytics.h"

using namespace eng;

void InitCrashlytics::Start() {
  ServiceFamily::CheckAndFixDependenciesAsync([](DependencyStatus status) {
    // Neither lambda captures the component, so it may be destroyed before the check answers.
    MainThread::Post([status] {
      if (status != DependencyStatus::Available) {
        Debug::LogError(std::string("Could not resolve all crash reporting dependencies: ") +
                        DependencyStatusName(status));
        return;
      }
      CrashReporting::Start();
    });
  });
}
