// SPDX-License-Identifier: MIT
// What a screen reader learns of a window beyond what Windows works out for
// itself: Windows' own accessible object for the window, with a role, a name
// or a description of the program's in place of its own; and the announcer,
// the child window through which the program says something at once.
#pragma once

#include <windows.h>

#include <oleacc.h> // the ROLE_SYSTEM_ values

#include <string>

namespace tk::win32 {

struct Annotation {
    LONG role = 0;            // a ROLE_SYSTEM_ value; 0 keeps Windows' own
    std::wstring name;        // empty keeps Windows' own
    std::wstring description; // empty keeps Windows' own
};

// The answer to WM_GETOBJECT: the annotated object for the client area, and
// 0 (Windows' own objects) for anything else or if it cannot be made.
LRESULT answerGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam, const Annotation& annotation) noexcept;

// The announcer's window procedure. What a screen reader is told to say at
// once, wherever the focus is: an object of the alert role whose name is the
// window's text, raising the alert event, which Windows' screen readers
// speak for a window that has no focus as for one that has it. It takes no
// room and paints nothing.
LRESULT CALLBACK AnnouncerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace tk::win32
