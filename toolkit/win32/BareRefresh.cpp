// SPDX-License-Identifier: MIT
// The yardstick of the refresh benchmark, not part of the game: the least a
// refresh can cost on Win32. A bare window whose box, on every tick of a
// 1 ms timer, reads a picture file whole afresh and is given pixels already
// in the screen's format, all at once, through the box's own DC. No check,
// no conversion, no accessible name. Two files in turn, COUNT times, then
// it ends.
// Usage: bare-refresh COUNT FILE FILE
#include <windows.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int width = 404, height = 340; // the game's pictures

struct Refresh {
    int count = 0, done = 0;
    const wchar_t* files[2]{};
    std::vector<BYTE> file = std::vector<BYTE>(1 << 20);
    std::vector<BYTE> pixels = std::vector<BYTE>(std::size_t(width) * height * 4, 0xC0);
    HWND box = nullptr;
};

Refresh refresh;

void OnTimer(HWND window)
{
    Refresh& r = refresh;
    if (r.done == r.count) {
        DestroyWindow(window);
        return;
    }
    HANDLE f = CreateFileW(r.files[r.done % 2], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        DWORD got = 0;
        ReadFile(f, r.file.data(), DWORD(r.file.size()), &got, nullptr);
        CloseHandle(f);
    }
    r.pixels[std::size_t(r.done % 1000) * 4] ^= 0xFF; // something new to show each time
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(r.box);
    SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, r.pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(r.box, dc);
    ++r.done;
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
    if (__argc < 4)
        return 2;
    refresh.count = _wtoi(__wargv[1]);
    refresh.files[0] = __wargv[2];
    refresh.files[1] = __wargv[3];
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"BareRefresh";
    RegisterClassW(&wc);
    WNDCLASSW box{};
    box.style = CS_OWNDC;
    box.lpfnWndProc = DefWindowProcW;
    box.hInstance = instance;
    box.lpszClassName = L"BareRefreshBox";
    RegisterClassW(&box);
    HWND window = CreateWindowExW(0, L"BareRefresh", L"Covarella", WS_OVERLAPPEDWINDOW, 126, 17, 460, 440, nullptr,
                                  nullptr, instance, nullptr);
    refresh.box = CreateWindowExW(0, L"BareRefreshBox", L"", WS_CHILD | WS_VISIBLE, 19, 53, width, height, window,
                                  nullptr, instance, nullptr);
    ShowWindow(window, show);
    SetTimer(window, 1, 1, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
