// SPDX-License-Identifier: MIT
// The per-monitor functions came with Windows 10: they are looked up when the
// program runs, not imported, so that the program still starts on Windows 7.
#include "Win32Dpi.h"

namespace tk::win32 {

namespace {

template <typename Function>
Function* user32(const char* name)
{
    return reinterpret_cast<Function*>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

using GetDpiForSystemFn = UINT WINAPI();
using GetDpiForWindowFn = UINT WINAPI(HWND);
using AdjustForDpiFn = BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT);
using ParametersForDpiFn = BOOL WINAPI(UINT, UINT, void*, UINT, UINT);

const auto getDpiForSystem = user32<GetDpiForSystemFn>("GetDpiForSystem");
const auto getDpiForWindow = user32<GetDpiForWindowFn>("GetDpiForWindow");
const auto adjustForDpi = user32<AdjustForDpiFn>("AdjustWindowRectExForDpi");
const auto parametersForDpi = user32<ParametersForDpiFn>("SystemParametersInfoForDpi");

} // namespace

UINT systemDpi()
{
    if (getDpiForSystem)
        return getDpiForSystem();
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? UINT(dpi) : 96;
}

UINT windowDpi(HWND window) { return getDpiForWindow ? getDpiForWindow(window) : systemDpi(); }

RECT frameFor(RECT client, DWORD style, bool menu, DWORD exStyle, UINT dpi)
{
    if (adjustForDpi)
        adjustForDpi(&client, style, menu, exStyle, dpi);
    else
        AdjustWindowRectEx(&client, style, menu, exStyle);
    return client;
}

LOGFONTW messageFont(UINT dpi)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (parametersForDpi && parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        return metrics.lfMessageFont;
    // Without per-monitor metrics the system's are at the system's DPI.
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, int(dpi), int(systemDpi()));
    return metrics.lfMessageFont;
}

} // namespace tk::win32
