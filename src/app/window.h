#pragma once
// The game's window: SDL2 video, a resizable window and an OpenGL 3.3 core
// context on it. Full screen is the desktop's resolution (no mode change).
#include <memory>
#include <string>

struct SDL_Window;

namespace vt::app {

struct WindowConfig {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  // Wait for the display's refresh on each swap. Where the driver refuses
  // (turning it off under Xvfb fails) the window carries on as it is.
  bool vsync = true;
  // Never shown: an offscreen window (benchmarks, tests).
  bool hidden = false;
  // A depth buffer, so that the renderer can draw the 3D pass straight into
  // the window at full resolution; without one, the 3D pass always goes to a
  // target of its own, which a software rasteriser puts on the window on its
  // fast path for screen-aligned rectangles (see GlRenderer).
  bool depthBuffer = false;
};

class GameWindow {
 public:
  // Starts SDL's video and opens the window with its context, current on
  // this thread. Null, with the reason in `error`, when there is no display
  // or no OpenGL 3.3.
  static std::unique_ptr<GameWindow> Open(const WindowConfig& config, std::string* error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  SDL_Window* sdl() const { return window_; }
  // In the units of mouse positions (points).
  void Size(int* width, int* height) const;
  // In framebuffer pixels.
  void DrawableSize(int* width, int* height) const;
  bool fullscreen() const;
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
  void Swap();
  // The OpenGL version the context gives ("4.5 (Core Profile) Mesa ...").
  std::string glVersion() const;

 private:
  GameWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace vt::app
