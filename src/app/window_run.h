#pragma once
// The game in a window: the engine with the OpenGL renderer, the SDL input
// driver and the SDL audio device, stepped with measured frame times.
//
// Each frame: SDL's events (window, keys, mouse, touch, controllers) go to
// the input system, F11 or Alt+Enter toggle full screen, F12 asks for a
// screenshot; the engine steps (and draws); the buffers swap. Losing the
// focus lets go of every key and touch and, unless turned off, pauses the
// application (Engine::SetApplicationPaused), resumed when the focus returns.
//
//   WindowRun run(options, /*startRace=*/true);
//   if (!run.ok()) { std::cerr << run.error(); return 1; }
//   while (run.Frame()) {}
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/command_line.h"
#include "app/window.h"
#include "platform/core/engine.h"
#include "platform/core/picture.h"
#include "platform/core/ref.h"
#include "platform/render/render_scale.h"
#include "replay/replay_player.h"

union SDL_Event;

namespace vt {
class GlRenderer;
class SdlInputDriver;
}  // namespace vt

namespace vt::app {

class WindowRun {
 public:
  // Opens the window and builds the engine, then loads the race scene from
  // the race parameters (level, mode, stake) when `startRace`, else the
  // first scene of the build list. `hidden` keeps the window off screen.
  // With `replay`, the recorded race is loaded instead, to be played back
  // with PlaybackFrame; the window's input then goes to the event hook only.
  WindowRun(const Options& options, bool startRace, bool hidden = false,
            std::optional<replay::Replay> replay = std::nullopt);
  ~WindowRun();
  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;

  bool ok() const { return engine_ != nullptr; }
  // Why the window could not be opened.
  const std::string& error() const { return error_; }

  Engine& engine() { return *engine_; }
  GameWindow& window() { return *window_; }
  GlRenderer& renderer() { return *renderer_; }

  // One frame of `dt` seconds (measured since the last frame when not
  // given). With `capture`, the frame drawn is copied there before the swap.
  // False once the window was closed or the game quit.
  bool Frame(std::optional<float> dt = std::nullopt, Picture* capture = nullptr);
  // One frame of a replay: steps the engine `steps` times, each with the time
  // next() gives (fewer when it gives none); with no step the last picture
  // is drawn again.
  bool PlaybackFrame(int steps, const std::function<std::optional<float>()>& next, Picture* capture = nullptr);
  long long frames() const { return frames_; }
  replay::ReplayPlayer* player() { return player_; }
  // Sees the keyboard, mouse, touch and pad events first; true takes one
  // from the game.
  void setEventHook(std::function<bool(const SDL_Event&)> hook) { eventHook_ = std::move(hook); }
  // Where F12 puts its screenshots.
  std::filesystem::path screenshotFolder() const { return dataFolder_ / "screenshots"; }

 private:
  // SDL's events; false once the window was closed.
  bool PollEvents();
  // Measures the frame's time and sets the render scale; the seconds since the last frame.
  float Measure();
  // Copies the frame drawn to `capture`, saves an asked-for screenshot, swaps.
  void Present(Picture* capture);
  void HandleWindowEvent(const SDL_Event& e);
  void Resized();
  void SetFocus(bool focused);

  Options options_;
  std::string error_;
  std::thread music_;  // makes the music loops while the window and the scene start
  RenderScaleControl renderScale_;
  std::unique_ptr<GameWindow> window_;
  std::unique_ptr<Engine> engine_;
  GlRenderer* renderer_ = nullptr;
  std::unique_ptr<SdlInputDriver> input_;
  replay::ReplayPlayer* player_ = nullptr;
  std::function<bool(const SDL_Event&)> eventHook_;
  std::filesystem::path dataFolder_;
  unsigned long long lastCounter_ = 0;
  unsigned long long frameStart_ = 0;
  double lastBusyMs_ = 0;   // the last frame's work, without waits for the display
  bool swapWaits_ = false;  // the swap waits for the display's refresh (vsync)
  long long frames_ = 0;
  bool screenshotRequested_ = false;
  bool pausedByFocus_ = false;
  bool closed_ = false;
};

// The windowed program: the loop, --frames and --screenshot. Returns the
// exit code (1 when no window can be opened, with the reason on stderr).
int RunWindowed(const Options& options, bool startRace);

}  // namespace vt::app
