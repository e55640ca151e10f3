#pragma once
// Mesa's software rasteriser draws on threads of its own ("llvmpipe-0",
// "llvmpipe-1", ...). On a machine with few cores those threads and the main
// thread outnumber the cores, and the scheduler often runs two rasteriser
// threads on one core (they wake each other at the end of every batch of
// work) while another core idles: frames then take a scheduler time slice
// longer. Giving each rasteriser thread a core of its own, with the main
// thread free on all of them, keeps them apart.
#include <vector>

namespace vt::app {

// The core for each of `threads` rasteriser threads, given the cores the
// process may run on: one each in turn, when the cores are few (at most
// kMaxSpreadCores) and the rasteriser and main threads outnumber them;
// otherwise none (the scheduler places them).
inline constexpr int kMaxSpreadCores = 4;
std::vector<int> PlanRasteriserCores(int threads, const std::vector<int>& allowedCores);

// How many threads the software rasteriser draws on: LP_NUM_THREADS when it
// is set to a number, else one for each core the process may run on (as
// Mesa counts them).
int ExpectedRasteriserThreads();

// Whether the window gets a depth buffer (WindowConfig::depthBuffer). With
// more than kMaxDepthlessThreads software-rasteriser threads a race mostly
// runs at full resolution, where drawing the 3D pass straight into the
// window saves a copy of the frame and a wait for the 3D pass before it
// (about 1.2 ms of a 9 ms frame on 15 threads); with fewer it mostly runs at
// half, where stretching the 3D pass onto a window without one takes the
// rasteriser's fast path (1.5 to 3 ms a frame cheaper on two threads). A GPU
// draws either way at no cost worth counting.
inline constexpr int kMaxDepthlessThreads = 4;
bool WindowDepthBufferFor(int rasteriserThreads);

// Finds the process's rasteriser threads and pins them as planned. Returns
// how many were pinned (0 with no such threads, a plan of none, or a system
// that refuses).
int SpreadRasteriserThreads();

}  // namespace vt::app
