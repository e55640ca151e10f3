/*
 * Each line goes to as many as three places, in this order: stderr if it is on and the level is
 * high enough, the open file, then the registered sinks. The Debug functions look up the current
 * engine's Logger on every call and fall back to bare stderr when there is no engine. LogCapture
 * is a sink with a lifetime: it registers on that logger when built, keeps the text of the lines
 * but not their levels, and unregisters when destroyed.
 */
#include "platform/core/log.h"

#include <cstdio>

#include "platform/core/engine.h"

namespace vt {

Logger::Logger() = default;

Logger::~Logger() {
  if (file_) std::fclose(file_);
}

void Logger::Write(LogLevel level, std::string_view line) {
  std::string text(line);
  if (stderr_ && static_cast<int>(level) >= static_cast<int>(stderrLevel_)) {
    std::fprintf(stderr, "%s%s%s\n", prefix_.c_str(),
                 level == LogLevel::Error     ? "error: "
                 : level == LogLevel::Warning ? "warning: "
                                              : "",
                 text.c_str());
  }
  if (file_) {
    std::fprintf(file_, "%s\n", text.c_str());
    // Flushed after every line, so the file already holds it if the run stops abruptly.
    std::fflush(file_);
  }
  // Copy: a sink may add or remove sinks.
  auto sinks = sinks_;
  // Because of the copy, a sink removed during this loop still gets the current line, and one
  // added during it starts with the next line.
  for (auto& e : sinks) e.sink(level, text);
}

int Logger::AddSink(Sink sink) {
  sinks_.push_back({nextId_, std::move(sink)});
  // Ids count up and are not handed out again, so a stale id cannot remove a newer sink.
  return nextId_++;
}

void Logger::RemoveSink(int id) {
  std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

bool Logger::SetFile(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  // The old file is closed by now, so an empty path succeeds with file output off. A failed open
  // also leaves it off, but returns false.
  if (path.empty()) return true;
  file_ = std::fopen(path.c_str(), "a");
  return file_ != nullptr;
}

static void WriteCurrent(LogLevel level, std::string_view line) {
  if (Engine* e = Engine::Current()) {
    e->log().Write(level, line);
  } else if (level != LogLevel::Info) {
    // No engine, so no log file: only what a user must see reaches the terminal.
    std::fprintf(stderr, "%s%.*s\n",
                 level == LogLevel::Error     ? "error: "
                 : level == LogLevel::Warning ? "warning: "
                                              : "",
                 static_cast<int>(line.size()), line.data());
  }
}

void Debug::Log(std::string_view line) { WriteCurrent(LogLevel::Info, line); }
void Debug::LogWarning(std::string_view line) { WriteCurrent(LogLevel::Warning, line); }
void Debug::LogError(std::string_view line) { WriteCurrent(LogLevel::Error, line); }

LogCapture::LogCapture() {
  if (Engine* e = Engine::Current()) {
    logger_ = &e->log();
    // The sink holds this object's address, so the capture must stay where it was built; the
    // deleted copy operations keep it there.
    id_ = logger_->AddSink([this](LogLevel, const std::string& l) { lines_.push_back(l); });
  }
}

LogCapture::~LogCapture() {
  // With no engine, or one whose log is at another address, logger_ is only compared and not used.
  if (logger_ && Engine::Current() && &Engine::Current()->log() == logger_) logger_->RemoveSink(id_);
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts lines, not occurrences: a line that holds the text twice adds one.
int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (auto& l : lines_)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace vt
