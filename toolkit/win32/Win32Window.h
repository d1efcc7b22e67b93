// The Windows backend's window, as the message loops see it.
#pragma once

#include <windows.h>

namespace tk::win32 {

// Hands a message to the window it is for, after the window's menu shortcuts
// and dialog keys (Tab, Enter) have had their say.
void dispatchMessage(MSG& message);

} // namespace tk::win32
