// SPDX-License-Identifier: MIT
// Owners for the Windows handles the backend creates, each with the call that
// releases it, so that a handle is freed however its owner goes.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace tk::win32 {

template <auto release>
struct Releaser {
    template <typename Handle>
    void operator()(Handle handle) const
    {
        release(handle);
    }
};

template <typename Handle, auto release>
using Owned = std::unique_ptr<std::remove_pointer_t<Handle>, Releaser<release>>;

using Brush = Owned<HBRUSH, DeleteObject>;
using Bitmap = Owned<HBITMAP, DeleteObject>;
using Font = Owned<HFONT, DeleteObject>;
using Accelerators = Owned<HACCEL, DestroyAcceleratorTable>;
using OwnedMenu = Owned<HMENU, DestroyMenu>; // until a window takes it over
using MemoryDC = Owned<HDC, DeleteDC>;

// A window's device context, given back to that window: of its client area,
// or of the whole window with its frame.
class WindowDC {
public:
    enum Area { client, wholeWindow };
    explicit WindowDC(HWND hwnd, Area area = client)
        : hwnd(hwnd), dc(area == client ? GetDC(hwnd) : GetWindowDC(hwnd))
    {
    }
    ~WindowDC()
    {
        if (dc)
            ReleaseDC(hwnd, dc);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc; }

private:
    HWND hwnd;
    HDC dc;
};

// A file; INVALID_HANDLE_VALUE, not null, is what a failed open gives.
struct FileCloser {
    void operator()(HANDLE file) const
    {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
};
using File = std::unique_ptr<void, FileCloser>;

} // namespace tk::win32
