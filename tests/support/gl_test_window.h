#pragma once
// A hidden window with an OpenGL 3.3 core context for renderer tests (Mesa's
// software rasteriser under Xvfb, or SDL's offscreen driver without a
// display). Made once per test program; tests skip when it cannot be made.
#include <SDL.h>

#include <cstdlib>
#include <string>

namespace vt::test {

class GlTestWindow {
 public:
  // The shared window, made current; null (with the reason) when there is none.
  static GlTestWindow* Get(std::string* why) {
    static GlTestWindow w;
    if (!w.context_) {
      if (why) *why = w.error_;
      return nullptr;
    }
    SDL_GL_MakeCurrent(w.window_, w.context_);
    return &w;
  }
  int width() const { return 640; }
  int height() const { return 360; }

 private:
  GlTestWindow() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error_ = SDL_GetError();
      return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("test", 0, 0, width(), height(), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_) context_ = SDL_GL_CreateContext(window_);
    if (!context_) error_ = SDL_GetError();
  }
  ~GlTestWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
  }
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::string error_;
};

}  // namespace vt::test
