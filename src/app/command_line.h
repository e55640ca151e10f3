#pragma once
// The program's command line.
#include <optional>
#include <string>
#include <vector>

namespace vt::app {

struct Options {
  bool help = false;
  bool headless = false;
  std::optional<unsigned long long> seed;
  std::optional<std::string> dataDir;
  bool offline = false;
  std::optional<long long> frames;
  std::optional<std::string> script;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was understood
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
// Every flag and every script command.
std::string HelpText();

}  // namespace vt::app
