// SPDX-License-Identifier: MIT
// The two controls of the program's own, on top of Windows' standard ones.
#pragma once

#include <windows.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "../Platform.h"
#include "Handles.h"

namespace tk {
class CheckedBmp;
}

namespace tk::win32 {

// What a picture box shows: the file on show, read afresh whenever the box
// is painted, on the window's ground. The box keeps no pixels of its own:
// the window's surface holds what it shows, so a pet that lives for hours
// holds no second half megabyte, and a refresh writes each pixel once on
// its way to the screen. The window owns it; the box reaches it through
// its GWLP_USERDATA.
struct PictureBoxState {
    std::optional<platform::PictureFile> source{}; // of the picture on show
    HBRUSH ground{};
    UINT dpi = 96; // the picture is drawn at the screen's scale
    bool focused = false;
    // A band of the picture on its way in, as the screen's four-byte pixels:
    // kept, so that no refresh allocates it again.
    std::vector<std::uint8_t> band{};
    // A paint's failure to read the file, on its way to the dispatcher.
    std::exception_ptr failure{};
};

// Paints the whole box through `dc` from a checked picture, read as it is
// drawn: picture, ground and focus mark. False if Windows cannot decode it.
bool paintPicture(HWND box, HDC dc, CheckedBmp& bmp, PictureBoxState& state);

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

} // namespace tk::win32
