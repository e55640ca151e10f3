#pragma once
// Input for tests that drive a real WindowRun: the display set-up and a
// left click sent as SDL's own events.
#include <SDL.h>

#include <cstdlib>

#include "app/window_run.h"
#include "platform/ui/canvas.h"

namespace vt::test {

// No X server: Mesa renders into SDL's offscreen windows through EGL; no sound device.
inline void UseOffscreenWindowWithoutDisplay() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// Moves to, presses and releases the left button at a canvas point, as SDL
// reports it (window pixels from the top-left), one event a frame as a real
// click spans frames.
inline void ClickCanvas(app::WindowRun& run, Vec2 canvas) {
  int w = 0, h = 0;
  run.window().Size(&w, &h);
  const Vec2 screen = CanvasViewport::For({static_cast<float>(w), static_cast<float>(h)}).CanvasToScreen(canvas);
  const int x = static_cast<int>(screen.x), y = static_cast<int>(static_cast<float>(h) - screen.y);
  for (Uint32 type : {static_cast<Uint32>(SDL_MOUSEMOTION), static_cast<Uint32>(SDL_MOUSEBUTTONDOWN),
                      static_cast<Uint32>(SDL_MOUSEBUTTONUP)}) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
    run.Frame(1 / 60.f);
  }
}

}  // namespace vt::test
