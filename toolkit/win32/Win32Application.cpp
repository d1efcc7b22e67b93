// SPDX-License-Identifier: MIT
// The Windows run time: common controls, the windows, the message loop, the
// failure report and the end of the program.
#include <windows.h>

#include <commctrl.h>

#include "../Platform.h"
#include "Win32MessageLoop.h"
#include "Win32Utf16.h"
#include "Win32Window.h"

namespace tk::platform {

namespace {

class Win32RunTime final : public RunTime {
public:
    Win32RunTime()
    {
        INITCOMMONCONTROLSEX controls{};
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_STANDARD_CLASSES;
        InitCommonControlsEx(&controls);
        // An earlier run's end, still queued, is not this run's.
        MSG stale;
        while (PeekMessageW(&stale, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    int run() override
    {
        return *win32::runMessages([] { return true; });
    }
};

} // namespace

std::unique_ptr<RunTime> startRunTime() { return std::make_unique<Win32RunTime>(); }

std::unique_ptr<WindowCore> createWindow(const Layout& layout) { return std::make_unique<win32::Win32Window>(layout); }

void showFailure(const std::string& caption, const std::string& message) noexcept
{
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err && err != INVALID_HANDLE_VALUE) {
        const std::string line = message + "\n";
        DWORD written;
        WriteFile(err, line.data(), DWORD(line.size()), &written, nullptr);
    }
    HWND owner = GetActiveWindow();
    MessageBoxW(owner, win32::wide(message).c_str(), win32::wide(caption).c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND | (owner ? 0 : MB_TASKMODAL));
}

void quit(int status) noexcept { PostQuitMessage(status); }

} // namespace tk::platform
