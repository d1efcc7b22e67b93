// SPDX-License-Identifier: MIT
#include "Win32MessageLoop.h"

#include <windows.h>

#include "Win32Window.h"

namespace tk::win32 {

namespace {

bool isInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
        || (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

void dispatchMessage(MSG& message)
{
    Win32Window* window = Win32Window::owning(message.hwnd);
    // A window that a modal one has disabled takes no keys and no clicks,
    // not even its shortcuts. Windows sends it none; Wine with no window
    // manager may still send it what the X server gives it.
    if (window && isInput(message.message) && !IsWindowEnabled(GetAncestor(message.hwnd, GA_ROOT)))
        return;
    if (window && window->preTranslate(message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

} // namespace

std::optional<int> runMessages(const std::function<bool()>& goOn)
{
    MSG message{};
    while (goOn()) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0)
            return int(message.wParam); // WM_QUIT's
        dispatchMessage(message);
    }
    return std::nullopt;
}

} // namespace tk::win32
