// SPDX-License-Identifier: MIT
// The screen's dots per inch, per window where Windows can tell (Windows 10
// and later) and for the whole system where it cannot (Windows 7 and 8.1).
#pragma once

#include <windows.h>

namespace tk::win32 {

UINT systemDpi();
UINT windowDpi(HWND window);

// The outer rectangle of a window of `style` whose client area is `client`.
RECT frameFor(RECT client, DWORD style, bool menu, DWORD exStyle, UINT dpi);

// The system's message font, at `dpi`.
LOGFONTW messageFont(UINT dpi);

} // namespace tk::win32
