// The vantorra program: every run without a window here, the game in a
// window through vantorra-window (see app/program.h).
#include <malloc.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/program.h"

int main(int argc, char** argv) {
  // A run here is a short batch: the allocator keeps what it was given
  // instead of handing large blocks back to the system and faulting fresh
  // pages in for the next ones (a race's start builds and frees many).
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  return vt::app::RunProgram(std::vector<std::string>(argv + 1, argv + argc),
                             [argv](const vt::app::Options&) { return vt::app::HandToWindowProgram(argv, std::cerr); });
}
