// The vantorra program: every run without a window here, the game in a
// window through vantorra-window (see app/program.h).
#include <iostream>
#include <string>
#include <vector>

#include "app/program.h"

int main(int argc, char** argv) {
  return vt::app::RunProgram(std::vector<std::string>(argv + 1, argv + argc),
                             [argv](const vt::app::Options&) { return vt::app::HandToWindowProgram(argv, std::cerr); });
}
