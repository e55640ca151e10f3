/*
 * Opens an SDL window with an OpenGL context and wraps the SDL calls for its size, full-screen
 * state and swap. Open starts video if it is not yet running, sets the context attributes, then
 * fills the new object step by step; a failure on the way returns null, and the half-built
 * object's destructor frees what it already holds. The other methods hand window_ straight to SDL
 * without checking it, so they count on Open having succeeded.
 */
#include "app/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/core/log.h"

namespace vt::app {

std::unique_ptr<GameWindow> GameWindow::Open(const WindowConfig& config, std::string* error) {
  // Reads SDL's error text at once, before another SDL call can replace it, and gives nullptr so
  // that a failing step is a single return.
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return fail("no display could be opened (set DISPLAY, or SDL_VIDEODRIVER=offscreen)");
  // SDL falls back to drivers that show nothing (offscreen, dummy) when no
  // display answers; those count only when asked for by SDL_VIDEODRIVER.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // The driver name can be null, which std::string must not be built from.
  std::string name = driver ? driver : "";
  if ((name == "offscreen" || name == "dummy" || name == "evdev") && !(asked && *asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // No SDL call failed here, so the message is written without fail(), which would append an
    // unrelated SDL text.
    if (error) *error = "no display could be opened (set DISPLAY, or SDL_VIDEODRIVER=offscreen for an unseen window)";
    return nullptr;
  }
  // These must be set before the window is created: SDL picks the window's pixel format and the
  // context version from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, config.depthBuffer ? 24 : 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  std::unique_ptr<GameWindow> w(new GameWindow);
  w->window_ =
      SDL_CreateWindow("Vantorra", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
  if (!w->window_) return fail("the window could not be opened");
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return fail("no OpenGL 3.3 core context");
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // The interval applies to the current context, hence after SDL_GL_MakeCurrent.
  if (SDL_GL_SetSwapInterval(config.vsync ? 1 : 0) != 0)
    Debug::Log(std::string("window: the swap interval stays as the driver has it (") + SDL_GetError() + ")");
  SDL_SetWindowMinimumSize(w->window_, 160, 120);
  return w;
}

GameWindow::~GameWindow() {
  // The context goes before the window it was made on; either can be null after a failed Open.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

void GameWindow::Size(int* width, int* height) const { SDL_GetWindowSize(window_, width, height); }

void GameWindow::DrawableSize(int* width, int* height) const { SDL_GL_GetDrawableSize(window_, width, height); }

bool GameWindow::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void GameWindow::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Debug::LogWarning(std::string("window: full screen could not be switched: ") + SDL_GetError());
}

void GameWindow::Swap() { SDL_GL_SwapWindow(window_); }

std::string GameWindow::glVersion() const {
  // glGetString needs a current context; a null answer becomes an empty string.
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return v ? v : "";
}

}  // namespace vt::app
