#pragma once
// A notification on the Linux desktop, through the session's freedesktop
// notification service.
#include <string>

namespace vt {

// Shows `title` and `text` as a desktop notification of the game. False,
// with the reason in `why`, when there is no session bus or no service
// answers; nothing is shown then.
bool ShowDesktopNotification(const std::string& title, const std::string& text, std::string* why = nullptr);

}  // namespace vt
