// The vantorra program: the game in a window, or headless.
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/headless_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  vt::app::ParseResult parsed = vt::app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::cerr << "vantorra: " << parsed.error << "\n";
    return 2;
  }
  if (parsed.options.help) {
    std::cout << vt::app::HelpText();
    return 0;
  }
  if (!parsed.options.headless)
    std::cerr << "vantorra: this build has no window yet; running headless (see --help)\n";
  return vt::app::RunHeadless(parsed.options);
}
