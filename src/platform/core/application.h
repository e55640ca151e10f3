#pragma once
// The application as the game sees it: quitting from game code.
namespace vt {

struct Application {
  // Quits the current engine's application once: the quit event reaches every
  // component and the frame's writes are committed (Engine::Quit); the window
  // closes after this frame. Later calls do nothing.
  static void Quit();
};

}  // namespace vt
