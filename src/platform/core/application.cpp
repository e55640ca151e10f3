/*
 * Asks the current engine to quit, unless none exists or one already did.
 */
#include "platform/core/application.h"

#include "platform/core/engine.h"

namespace vt {

void Application::Quit() {
  Engine* e = Engine::Current();
  if (!e || e->quitRequested()) return;
  e->log().Write(LogLevel::Info, "application: quit");
  e->Quit();
}

}  // namespace vt
