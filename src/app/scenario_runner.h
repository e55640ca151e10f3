#pragma once
// Runs a scenario script against a headless engine: one command a line
// (see HelpText for the list). Output is one JSON line per printing command.
#include <deque>
#include <functional>
#include <iosfwd>
#include <string>

#include "platform/core/engine.h"
#include "platform/input/key_code.h"

namespace vt::app {

class ScenarioRunner {
 public:
  static constexpr float kFrame = 1.f / 60.f;
  static constexpr int kScriptError = 2;
  // How long wait-scene and wait-active wait when not told.
  static constexpr double kWaitSeconds = 600;

  ScenarioRunner(Engine& engine, std::ostream& out, std::ostream& err);
  ~ScenarioRunner();
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;

  // 0 when every line ran; kScriptError (with a message on `err` naming the
  // line) at the first line that cannot.
  int RunFile(const std::string& path);
  int RunText(const std::string& text, const std::string& sourceName = "script");

 private:
  // Empty on success, else what went wrong.
  std::string RunCommand(const std::string& line);
  std::string Click(const std::string& path);
  std::string PrintState(const std::string& path);
  void PrintFocused();
  void PrintShared();
  void PrintTree();
  void PrintPref(const std::string& key);
  void PrintLog(const std::string& text);
  void Frames(long long n);
  // Presses and releases a key over two frames.
  void TapKey(KeyCode key);
  // Steps frames until `reached(what)` (the first word of `args`), for at
  // most the seconds given after it (default kWaitSeconds).
  std::string WaitUntil(const std::string& command, const std::string& args,
                        const std::function<bool(const std::string&)>& reached);

  Engine& engine_;
  std::ostream& out_;
  std::ostream& err_;
  int sinkId_ = 0;
  std::deque<std::string> log_;  // the newest lines, for the log command
};

// The object at a path of names from a scene root, active or not.
GameObject* FindByPath(Engine& engine, const std::string& path);

}  // namespace vt::app
