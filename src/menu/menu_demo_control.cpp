#include "menu/menu_demo_control.h"

#include "platform/core/log.h"

namespace vt {

void MenuDemoControl::Awake() { Instance = this; }

void MenuDemoControl::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void MenuDemoControl::set_moregame(bool shown) {
  Debug::Log(std::string("MenuDemoControl.set_moregame(") + (shown ? "true" : "false") +
             "): the menu controller is not built yet");
}

}  // namespace vt
