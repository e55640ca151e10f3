#pragma once
// The engine log: plain lines to every sink of the current engine
// (stderr by default, a file in windowed runs, a capture in tests).
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

enum class LogLevel { Info, Warning, Error };

class Logger {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;
  Logger();
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;
  void Write(LogLevel level, std::string_view line);
  // Returns an id for RemoveSink.
  int AddSink(Sink sink);
  void RemoveSink(int id);
  void SetStderr(bool on) { stderr_ = on; }
  // The least level that reaches stderr (Info: every line). The file and the
  // sinks get every line whatever this says.
  void SetStderrLevel(LogLevel least) { stderrLevel_ = least; }
  // Put before every stderr line, e.g. "vantorra: "; then "error: " or
  // "warning: " by level.
  void SetStderrPrefix(std::string prefix) { prefix_ = std::move(prefix); }
  // Appends every line to a file (opened in append mode); empty path closes it.
  bool SetFile(const std::string& path);

 private:
  struct Entry {
    int id;
    Sink sink;
  };
  std::vector<Entry> sinks_;
  int nextId_ = 1;
  bool stderr_ = true;
  LogLevel stderrLevel_ = LogLevel::Info;
  std::string prefix_;
  std::FILE* file_ = nullptr;
};

// The engine's log facade, in the engine's own words.
struct Debug {
  static void Log(std::string_view line);
  static void LogWarning(std::string_view line);
  static void LogError(std::string_view line);
};

// Collects the lines written to the current engine's log while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;

 private:
  std::vector<std::string> lines_;
  int id_ = 0;
  Logger* logger_ = nullptr;
};

}  // namespace vt
