// Frame times of a race in the window: median and 99th percentile of the
// wall time of whole frames (events, game, physics, drawing, swap) with the
// autopilot driving through traffic, at 1280x720 by default, and the CPU
// time of all the process's threads a frame (less sensitive to other
// processes on the same cores). Run it under Xvfb (or
// SDL_VIDEODRIVER=offscreen) to measure Mesa's software rasteriser.
//
// With --no-mirrors the bus's side mirrors are switched off (the mirror case:
// run it with and without).
//
//   frame_time_bench [--level N] [--multiplayer] [--frames N] [--warmup N] [--window WxH] [--no-mirrors] [--split]
//                    [--screenshot FILE]
//
// --screenshot saves the last measured frame as a PNG: the frames step by a
// fixed 1/60 s with a fixed seed, so two builds show the same moment of the
// same race (compare pictures before and after a change to the drawing).
//
// --split waits for the GPU after the 3D pass and after the interface to
// time each; the waits cost the frame its overlap of game and drawing, so
// frame times are measured without it.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/screenshot.h"
#include "app/window_run.h"
#include "platform/core/game_object.h"
#include "platform/render/gl_renderer.h"
#include "race/mirror_script.h"

namespace {

// CPU time of the whole process (the game and the rasteriser's threads).
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// CPU time of the calling thread alone (the game's: events, game, physics,
// and the driver's vertex work and binning, which run on the drawing thread).
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int frames = 900, warmup = 180;
  bool mirrors = true, split = false;
  std::string screenshot;
  std::vector<std::string> gameArgs;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--frames" && i + 1 < args.size())
      frames = std::max(10, std::atoi(args[++i].c_str()));
    else if (args[i] == "--warmup" && i + 1 < args.size())
      warmup = std::max(0, std::atoi(args[++i].c_str()));
    else if (args[i] == "--no-mirrors")
      mirrors = false;
    else if (args[i] == "--split")
      split = true;
    else if (args[i] == "--screenshot" && i + 1 < args.size())
      screenshot = args[++i];
    else
      gameArgs.push_back(args[i]);
  }
  vt::app::ParseResult parsed = vt::app::ParseCommandLine(gameArgs);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "frame_time_bench: %s\n", parsed.error.c_str());
    return 2;
  }
  vt::app::Options options = parsed.options;
  options.autopilot = true;
  options.offline = true;
  options.window.vsync = false;
  options.window.pauseOnFocusLoss = false;
  if (!options.seed) options.seed = 1;
  if (!options.dataDir) options.dataDir = (std::filesystem::temp_directory_path() / "vantorra-frame-bench").string();

  vt::app::WindowRun run(options, /*startRace=*/true);
  if (!run.ok()) {
    std::printf("frame_time_bench: skipped, no window: %s\n", run.error().c_str());
    return 0;
  }
  run.renderer().setFinishEachFrame(split);
  for (int i = 0; i < warmup; ++i) run.Frame(1 / 60.f);
  int mirrorCount = 0;
  for (const auto& o : run.engine().objects())
    if (auto* m = o->GetComponent<vt::MirrorCameraScript>()) {
      m->setEnabled(mirrors);
      if (o->activeInHierarchy()) ++mirrorCount;  // not the templates'
    }

  std::vector<double> ms, cpuMs, mainCpuMs;
  std::vector<double> sceneMs, uiMs;
  std::vector<int> triangles, drawn, mirrorPasses, uiRedrawn, uiShown;
  std::map<float, int> framesAtScale;  // the automatic choice may move during the run
  ms.reserve(frames);
  vt::Picture picture;
  for (int i = 0; i < frames; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    const double c0 = ProcessCpuMs(), m0 = ThreadCpuMs();
    const bool last = !screenshot.empty() && i + 1 == frames;
    if (!run.Frame(1 / 60.f, last ? &picture : nullptr)) break;
    glFinish();  // what the swap queued is drawn before the clock stops
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    cpuMs.push_back(ProcessCpuMs() - c0);
    mainCpuMs.push_back(ThreadCpuMs() - m0);
    const vt::RenderStats& st = run.renderer().stats();
    triangles.push_back(st.scene.triangles);
    drawn.push_back(st.scene.drawn);
    mirrorPasses.push_back(st.scene.targetRenders);
    uiRedrawn.push_back(st.uiTilesRedrawn);
    uiShown.push_back(st.uiTilesShown);
    ++framesAtScale[st.renderScale];
    sceneMs.push_back(st.sceneMs);
    uiMs.push_back(st.renderMs - st.sceneMs);
  }
  if (ms.empty()) return 1;
  if (!screenshot.empty()) {
    std::string error;
    if (picture.width == 0 || !vt::app::WritePng(screenshot, picture, &error)) {
      std::fprintf(stderr, "frame_time_bench: no screenshot: %s\n",
                   error.empty() ? "the run ended early" : error.c_str());
      return 1;
    }
  }
  auto at = [](std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
  };
  std::sort(triangles.begin(), triangles.end());
  std::sort(drawn.begin(), drawn.end());
  std::sort(mirrorPasses.begin(), mirrorPasses.end());
  std::sort(uiRedrawn.begin(), uiRedrawn.end());
  std::sort(uiShown.begin(), uiShown.end());
  int w = 0, h = 0;
  run.window().DrawableSize(&w, &h);
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf("frame_time_bench: %dx%d, level %d%s, %s, %s%s%s, 3D at %.2f of the resolution%s%s\n", w, h,
              options.level, options.multiplayer ? " multiplayer" : "", SDL_GetCurrentVideoDriver(),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), threads ? ", LP_NUM_THREADS=" : "",
              threads ? threads : "", run.renderer().stats().renderScale, options.window.renderScale ? "" : " (auto)",
              run.renderer().stats().sceneInWindow ? ", straight into the window" : "");
  std::printf("frames %zu: median %.2f ms, p99 %.2f ms, max %.2f ms; visible triangles median %d, max %d\n", ms.size(),
              at(ms, 0.5), at(ms, 0.99), at(ms, 1.0), triangles[triangles.size() / 2], triangles.back());
  std::printf(
      "CPU of all threads a frame: median %.2f ms, p99 %.2f ms; of the main thread: median %.2f ms, p99 %.2f ms\n",
      at(cpuMs, 0.5), at(cpuMs, 0.99), at(mainCpuMs, 0.5), at(mainCpuMs, 0.99));
  if (split)
    std::printf("of which 3D scene: median %.2f ms, p99 %.2f ms; interface: median %.2f ms, p99 %.2f ms\n",
                at(sceneMs, 0.5), at(sceneMs, 0.99), at(uiMs, 0.5), at(uiMs, 0.99));
  std::printf("meshes drawn a frame: median %d, max %d\n", drawn[drawn.size() / 2], drawn.back());
  std::printf("interface tiles a frame: redrawn median %d, max %d; shown median %d\n", uiRedrawn[uiRedrawn.size() / 2],
              uiRedrawn.back(), uiShown[uiShown.size() / 2]);
  std::printf("frames by 3D scale:");
  for (const auto& [scale, count] : framesAtScale) std::printf(" %.2f x %d", scale, count);
  std::printf("\n");
  std::printf("mirrors %s (%d): passes a frame median %d, max %d\n", mirrors ? "on" : "off", mirrorCount,
              mirrorPasses[mirrorPasses.size() / 2], mirrorPasses.back());
  return 0;
}
