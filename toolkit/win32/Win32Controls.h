// SPDX-License-Identifier: MIT
// The two controls of the program's own, on top of Windows' standard ones:
// the picture box (Win32PictureBox.cpp) and the text box (Win32TextBox.cpp).
#pragma once

#include <windows.h>

#include "Win32Handles.h"

namespace tk {
struct CheckedBmp;
struct Control;
}

namespace tk::win32 {

// What a picture box holds: the picture it was last given, until it is given
// another, drawn on the window's ground. A paint draws that picture and
// reads no file, so no focus mark, restore or new scale can fail or change
// what is shown. The window owns it; the box reaches it through its
// GWLP_USERDATA.
struct PictureBoxState {
    Bitmap held{}; // none before the first picture
    HBRUSH ground{};
    UINT dpi = 96; // the picture is drawn at the screen's scale
    bool focused = false;
};

// A checked picture as a bitmap for a box to hold, null if Windows cannot
// make it: plain pixels copied by the check's own loop into a bitmap of the
// screen's format; any other through Windows' decoder.
Bitmap plainBitmap(const CheckedBmp& bmp);
Bitmap decodedBitmap(const CheckedBmp& bmp);

// The picture box: its picture at its own size in the top-left corner,
// clipped by the box; to screen readers an image named by its window text.
LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// What a text box keeps: the edit control's own procedure, which it
// subclasses the plain way, the layout's Control (which outlives the
// window), and its caret's rest. The window owns it; the box reaches it
// through its GWLP_USERDATA.
struct TextBoxState {
    WNDPROC edit = nullptr;
    const Control* control = nullptr;
    bool rests = false;           // the caret is drawn still
    bool armed = false;           // the rest timer runs
    bool inputSinceArmed = false; // a key or click came since it was armed
    DWORD lastInput = 0;          // GetTickCount() then
};

// Makes an edit control the text box: its line in the middle of its height,
// its context menu in Italian whatever the system's language, its name for
// screen readers, its caret resting after a while without typing.
void makeTextBox(HWND edit, TextBoxState& state);
// The text box's timer that rests its caret; the edit control's own timers
// have small numbers.
constexpr UINT_PTR caretRestTimer = 0xC0FE;

// A picture in the top-left corner at the screen's scale: its own size at
// 96 dpi, twice it at 192 dpi. Whole scales keep the pixels sharp. Gives
// the rectangle drawn, empty with no picture.
RECT drawAtCorner(HDC dc, HBITMAP bitmap, UINT dpi);

} // namespace tk::win32
