// SPDX-License-Identifier: MIT
// The yardstick of the refresh benchmark, not part of the game: the least a
// refresh that holds its picture can cost on Win32. The bare window, with
// its one OK button, and above the button a box that, every PERIOD
// milliseconds, reads a picture file whole afresh into page-aligned memory,
// converts its pixels with the game's own loop into a new DIB section that
// it then holds, and repaints itself from it. No check, no platform decoder,
// no accessible name. Two files in turn, COUNT times, then it ends. The
// files must be plain 24- or 32-bit pictures, as the game's are.
// Usage: bare-refresh COUNT PERIOD FILE FILE
#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <memory>
#include <new>
#include <span>

#include "../PlainHeader.h"
#include "toolkit/PlainPixels.h"

namespace {

constexpr std::size_t page = 4096, most = 1 << 20;

struct Aligned {
    void operator()(std::uint8_t* p) const { ::operator delete[](p, std::align_val_t{page}); }
};

struct Refresh {
    int count = 0, done = 0;
    const wchar_t* files[2]{};
    std::unique_ptr<std::uint8_t[], Aligned> buffer{new (std::align_val_t{page}) std::uint8_t[most]};
    HBITMAP held = nullptr;
    HWND box = nullptr;
};

Refresh refresh;

HBITMAP convert(const tk::BmpHeader& h, std::span<const std::uint8_t> file)
{
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = LONG(h.width);
    format.bmiHeader.biHeight = -LONG(h.height);
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP picture = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &pixels, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (picture)
        tk::copyPlain(h, file, static_cast<std::uint8_t*>(pixels), std::size_t(h.width) * 4);
    return picture;
}

void OnTimer(HWND window)
{
    Refresh& r = refresh;
    if (r.done == r.count) {
        DestroyWindow(window);
        return;
    }
    DWORD size = 0;
    HANDLE f = CreateFileW(r.files[r.done++ % 2], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        ReadFile(f, r.buffer.get(), DWORD(most), &size, nullptr);
        CloseHandle(f);
    }
    const std::span<const std::uint8_t> file(r.buffer.get(), size);
    const std::optional<tk::BmpHeader> header = plainHeader(file);
    HBITMAP picture = header && header->plain() ? convert(*header, file) : nullptr;
    if (!picture) {
        PostQuitMessage(1);
        return;
    }
    if (r.held)
        DeleteObject(r.held);
    r.held = picture;
    InvalidateRect(r.box, nullptr, FALSE);
    UpdateWindow(r.box);
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    if (refresh.held) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, refresh.held);
        BitBlt(dc, 0, 0, 407, 343, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    EndPaint(hwnd, &paint);
    return 0;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER: OnTimer(hwnd); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    const bool controls = __argc > 1 && std::wcscmp(__wargv[1], L"--controls") == 0;
    wchar_t** args = __wargv + controls;
    if (__argc - controls < 5)
        return 2;
    refresh.count = _wtoi(args[1]);
    const UINT period = UINT(_wtoi(args[2]));
    refresh.files[0] = args[3];
    refresh.files[1] = args[4];
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"BareRefresh";
    RegisterClassW(&wc);
    WNDCLASSW box{};
    box.lpfnWndProc = BoxProc;
    box.hInstance = instance;
    box.lpszClassName = L"BareRefreshBox";
    RegisterClassW(&box);
    RECT frame{0, 0, 551, 413}; // the pet window's client area, and a menu bar above it
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, TRUE);
    HWND window = CreateWindowExW(0, L"BareRefresh", L"Covarella", WS_OVERLAPPEDWINDOW, 126, 17,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    auto child = [&](const wchar_t* kind, const wchar_t* text, DWORD style, int x, int y, int width, int height) {
        return CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, window, nullptr,
                               instance, nullptr);
    };
    if (controls) {
        // At the pet window's places, in pixels at 96 dpi.
        HMENU bar = CreateMenu(), exit = CreatePopupMenu(), about = CreatePopupMenu();
        AppendMenuW(exit, MF_STRING, 1, L"&Esci");
        AppendMenuW(about, MF_STRING, 2, L"Informazioni sull' &autore");
        AppendMenuW(bar, MF_POPUP, UINT_PTR(exit), L"&Esci");
        AppendMenuW(bar, MF_POPUP, UINT_PTR(about), L"&Informazioni");
        SetMenu(window, bar); // the window owns it from here on
        child(L"BUTTON", L"", BS_GROUPBOX, 120, 0, 425, 369);
        for (int y : {24, 104, 184, 264, 344})
            child(L"BUTTON", L"Nascita", BS_PUSHBUTTON, 8, y, 81, 41);
        SetFocus(child(L"EDIT", L"ho fame", ES_CENTER | ES_AUTOHSCROLL | WS_BORDER, 120, 376, 425, 33));
        refresh.box = child(L"BareRefreshBox", L"", 0, 128, 16, 407, 343);
    } else {
        refresh.box = child(L"BareRefreshBox", L"", 0, 19, 53, 407, 343);
        child(L"BUTTON", L"OK", BS_PUSHBUTTON, 144, 400, 65, 30);
    }
    ShowWindow(window, show);
    SetTimer(window, 1, period, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    const int status = int(message.wParam);
    if (refresh.held)
        DeleteObject(refresh.held);
    return status;
}
