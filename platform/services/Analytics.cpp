/*
 * Turns analytics calls into route lines and JSON lines in a file, and logged errors into lines of
 * a second file. Events go through Send, which writes at once while collection is on and otherwise
 * holds the line until SetAnalyticsCollectionEnabled(true) writes the held ones in order. That
 * state is a plain static with no lock, while the dependency checks' threads have a mutex of their
 * own.
 */
#include "platform/services/Analytics.h"

#include <fstream>
#include <mutex>
#include <thread>

#include "platform/data/Json.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Route.h"

namespace eng {

namespace {

struct AnalyticsState {
  bool enabled = false;
  int timeout = 1800;
  std::vector<std::string> waiting;
};
AnalyticsState& State() {
  static AnalyticsState s;
  return s;
}

std::mutex& ChecksMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::jthread>& Checks() {
  static std::vector<std::jthread> threads;
  return threads;
}

// One line appended to a file of the data folder (nothing without one).
void Append(const char* file, const std::string& line) {
  // Looked up for each line, so a folder set later is picked up by the next one.
  const std::string& dir = Application::persistentDataPath();
  if (dir.empty()) return;
  std::ofstream out(dir + "/" + file, std::ios::app | std::ios::binary);
  out << line << '\n';
}

int crashSink = 0;
// Set while a report is being written; an error logged during that write would otherwise re-enter
// the sink.
bool inCrashSink = false;

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

void ServiceFamily::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  // Copied here, so changing checkResult later does not alter a check already started.
  const DependencyStatus result = checkResult;
  Route::Event(std::string("analytics: dependency check ") + DependencyStatusName(result));
  // Has to come before the lock below: JoinChecks takes the same non-recursive mutex.
  JoinChecks();  // the earlier ones answered long ago
  std::lock_guard lock(ChecksMutex());
  Checks().emplace_back([done = std::move(done), result] {
    if (done) done(result);
  });
}

void ServiceFamily::JoinChecks() {
  // The threads are swapped out under the lock and joined after it is released, so the mutex is
  // not held for as long as a callback runs.
  std::vector<std::jthread> threads;
  {
    std::lock_guard lock(ChecksMutex());
    threads.swap(Checks());
  }
  for (auto& t : threads)
    if (t.joinable()) t.join();
}

void Analytics::SetAnalyticsCollectionEnabled(bool on) {
  AnalyticsState& s = State();
  s.enabled = on;
  Route::Event(std::string("analytics: collection ") + (on ? "on" : "off"));
  // Switching off leaves the held lines alone; they stay for the next switch on.
  if (!on) return;
  for (const auto& line : s.waiting) Append("analytics.jsonl", line);
  s.waiting.clear();
}

void Analytics::SetSessionTimeoutDuration(int seconds) {
  State().timeout = seconds;
  Route::Event("analytics: session timeout " + std::to_string(seconds) + " s");
}

void Analytics::Send(std::string line) {
  AnalyticsState& s = State();
  if (s.enabled)
    Append("analytics.jsonl", line);
  else
    s.waiting.push_back(std::move(line));  // kept until the start completes
}

void Analytics::LogEvent(std::string_view name) {
  Route::Event("analytics: " + std::string(name));
  Json event = {{"event", std::string(name)}};
  Send(DumpJson(event));
}

void Analytics::LogEvent(std::string_view name, std::string_view parameter, double value) {
  // std::to_string gives six decimals, so 2.5 shows as "2.500000" on the route line, while the
  // JSON keeps the number itself.
  Route::Event("analytics: " + std::string(name) + " " + std::string(parameter) + "=" + std::to_string(value));
  Json event = {{"event", std::string(name)}, {std::string(parameter), value}};
  Send(DumpJson(event));
}

// A plain int converts equally well to double and to std::int64_t, so callers must pass the exact
// type or the call is ambiguous.
void Analytics::LogEvent(std::string_view name, std::string_view parameter, std::int64_t value) {
  Route::Event("analytics: " + std::string(name) + " " + std::string(parameter) + "=" + std::to_string(value));
  Json event = {{"event", std::string(name)}, {std::string(parameter), value}};
  Send(DumpJson(event));
}

bool Analytics::collectionEnabled() { return State().enabled; }
int Analytics::sessionTimeoutSeconds() { return State().timeout; }
std::size_t Analytics::waiting() { return State().waiting.size(); }

// Held lines are dropped unwritten and the timeout returns to 1800; crash reporting and running
// checks are not touched.
void Analytics::Reset() { State() = AnalyticsState{}; }

void CrashReporting::Start() {
  // A nonzero id means the sink is in place, so a second Start adds none and an error is not
  // reported twice.
  if (crashSink) return;
  Route::Event("crash reporting: started");
  crashSink = Debug::AddSink([](LogType type, const std::string& text) {
    if (type != LogType::Error || inCrashSink) return;
    inCrashSink = true;
    Append("crashes.jsonl", DumpJson(Json{{"error", text}}));
    inCrashSink = false;
  });
}

void CrashReporting::Stop() {
  if (!crashSink) return;
  Debug::RemoveSink(crashSink);
  crashSink = 0;
}

bool CrashReporting::started() { return crashSink != 0; }

}  // namespace eng
