#pragma once
// The engine log: plain lines with a severity, switchable on and off, with sinks that
// tests use to capture what was written.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogType { Log, Warning, Error };

class Debug {
 public:
  using Sink = std::function<void(LogType, const std::string&)>;

  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void Write(LogType type, std::string_view message);

  // The engine logger's switch (the start scene turns it off in release builds).
  static bool logEnabled();
  static void setLogEnabled(bool on);

  // Also echo every line to stderr (the game's --log flag), even while the switch is off.
  static void setEcho(bool on);

  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Captures every log line written while it lives (for tests and the headless summary).
class LogCapture {
 public:
  struct Line {
    LogType type;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  int Count(std::string_view fragment) const;
  std::string Joined() const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<Line> lines_;
};

}  // namespace eng
