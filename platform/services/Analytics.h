#pragma once
// The analytics and crash-reporting services, as local stand-ins. The service family's
// dependency check answers on a worker thread with a settable result. Analytics events sent
// before collection is switched on wait, then go to "analytics.jsonl" in the data folder, one
// JSON object a line; once crash reporting starts, the engine's error lines (caught exceptions
// among them) go to "crashes.jsonl". Every call prints a route line "analytics: ..." or
// "crash reporting: ...". Calls other than the check are made on the main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableOther };
const char* DependencyStatusName(DependencyStatus status);

class ServiceFamily {
 public:
  // What the next checks answer (a test's or tester's setting).
  static inline DependencyStatus checkResult = DependencyStatus::Available;
  // Answers on a worker thread of its own.
  static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
  // Waits for the checks under way (the program's end, a test's clean state).
  static void JoinChecks();
};

class Analytics {
 public:
  static constexpr const char* EventLogin = "login";
  static constexpr const char* EventPostScore = "post_score";
  static constexpr const char* ParameterScore = "score";

  static void SetAnalyticsCollectionEnabled(bool on);
  static void SetSessionTimeoutDuration(int seconds);
  static void LogEvent(std::string_view name);
  static void LogEvent(std::string_view name, std::string_view parameter, double value);
  static void LogEvent(std::string_view name, std::string_view parameter, std::int64_t value);

  static bool collectionEnabled();
  static int sessionTimeoutSeconds();
  static std::size_t waiting();
  // Back to a fresh start: collection off, nothing waiting.
  static void Reset();

 private:
  static void Send(std::string line);
};

class CrashReporting {
 public:
  // From now on every error line of the engine log is a report.
  static void Start();
  static void Stop();
  static bool started();
};

}  // namespace eng
