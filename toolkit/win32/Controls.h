// SPDX-License-Identifier: MIT
// The two controls of the program's own, on top of Windows' standard ones.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "Handles.h"

namespace tk::win32 {

// What a picture box shows: its picture, on the window's ground. The window
// owns it; the box reaches it through its GWLP_USERDATA.
struct PictureBoxState {
    // Fails, as a control does, if Windows gives no memory DC.
    explicit PictureBoxState(HBRUSH ground);
    // The new picture in the frame and the old one out; false if Windows
    // will not take it.
    bool hold(Bitmap next);

    Bitmap picture;
    // The picture stays selected in here from one refresh to the next: one
    // of the same size is decoded straight into it, and the box is painted
    // from it. Making a DC and selecting a bitmap each refresh cost trips to
    // Wine's server and to X every few seconds. Declared after the picture,
    // so it goes first and lets go of it.
    MemoryDC frame;
    HBRUSH ground;
    UINT dpi = 96; // the picture is drawn at the screen's scale
    bool focused = false;
    // A band of the picture on its way in, as the screen's four-byte pixels:
    // kept, so that no refresh allocates it again.
    std::vector<std::uint8_t> band;
};

// Paints the whole box: picture, ground and focus mark.
void paintPicture(HWND box, HDC dc, const PictureBoxState& state);

// The picture box: its picture at its own size in the top-left corner,
// clipped by the box; to screen readers an image named by its window text.
LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A subclass of the edit control: its line in the middle of its height, its
// context menu in Italian whatever the system's language, and its name for
// screen readers. Its reference data is
// the layout's Control, which outlives the window.
LRESULT CALLBACK TextBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR control);

// A picture in the top-left corner at the screen's scale: its own size at
// 96 dpi, twice it at 192 dpi. Whole scales keep the pixels sharp. Gives
// the rectangle drawn, empty with no picture.
RECT drawAtCorner(HDC dc, HBITMAP bitmap, UINT dpi);
// The same, from a memory DC that holds the picture.
RECT drawAtCorner(HDC dc, HDC source, SIZE size, UINT dpi);

} // namespace tk::win32
