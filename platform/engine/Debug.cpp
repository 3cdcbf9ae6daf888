/*
 * Sends a log line to stderr when echo is on and to the registered sinks when logging is on. One
 * mutex guards the switches and the sink list. LogCapture is such a sink: it registers on
 * construction, stores the lines it is given and unregisters on destruction.
 */
#include "platform/engine/Debug.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {

struct LogState {
  std::mutex mutex;
  bool enabled = true;
  bool echo = false;
  int nextId = 1;
  std::vector<std::pair<int, Debug::Sink>> sinks;
};

// Built on first use, so logging from another file's static initialisers finds it ready.
LogState& state() {
  static LogState s;
  return s;
}

const char* prefix(LogType t) {
  switch (t) {
    case LogType::Warning: return "[warning] ";
    case LogType::Error: return "[error] ";
    default: return "";
  }
}

}  // namespace

void Debug::Log(std::string_view m) { Write(LogType::Log, m); }
void Debug::LogWarning(std::string_view m) { Write(LogType::Warning, m); }
void Debug::LogError(std::string_view m) { Write(LogType::Error, m); }

void Debug::Write(LogType type, std::string_view message) {
  auto& s = state();
  std::vector<Sink> sinks;
  std::string text(message);
  {
    std::lock_guard lock(s.mutex);
    // The echo (--log) prints whatever the switch says; the sinks follow the switch.
    if (s.echo) std::fprintf(stderr, "%s%s\n", prefix(type), text.c_str());
    if (!s.enabled) return;
    // The loop below works on a copy, so a sink may add or remove sinks while it runs; the change
    // counts from the next line logged.
    sinks.reserve(s.sinks.size());
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  // Sinks run outside the lock so they may log themselves.
  for (auto& sink : sinks) sink(type, text);
}

bool Debug::logEnabled() {
  std::lock_guard lock(state().mutex);
  return state().enabled;
}
void Debug::setLogEnabled(bool on) {
  std::lock_guard lock(state().mutex);
  state().enabled = on;
}
void Debug::setEcho(bool on) {
  std::lock_guard lock(state().mutex);
  state().echo = on;
}

int Debug::AddSink(Sink sink) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Debug::RemoveSink(int id) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

LogCapture::LogCapture() {
  // The sink captures this, so the object has to stay at one address while registered.
  id_ = Debug::AddSink([this](LogType t, const std::string& text) { lines_.push_back({t, text}); });
}
LogCapture::~LogCapture() { Debug::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts lines, not occurrences: a line holding the fragment twice adds one.
int LogCapture::Count(std::string_view fragment) const {
  int n = 0;
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

std::string LogCapture::Joined() const {
  std::string out;
  for (auto& l : lines_) {
    out += prefix(l.type);
    out += l.text;
    out += '\n';
  }
  return out;
}

}  // namespace eng
