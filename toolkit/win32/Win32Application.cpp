// The Windows run time: the windows it keeps loaded, the message loop, the
// failure report and the end of the program.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "../Application.h"
#include "../Dispatch.h"
#include "Text.h"
#include "Win32Window.h"

namespace tk {

namespace {
std::vector<std::unique_ptr<win32::Win32Window>> loaded;
std::vector<std::unique_ptr<win32::Win32Window>> unloaded;
} // namespace

namespace win32 {

Win32Window& adopt(std::unique_ptr<Win32Window> window)
{
    loaded.push_back(std::move(window));
    return *loaded.back();
}

std::vector<Win32Window*> loadedWindows()
{
    std::vector<Win32Window*> windows;
    for (auto& w : loaded)
        windows.push_back(w.get());
    return windows;
}

void release(Win32Window& window)
{
    auto it = std::find_if(loaded.begin(), loaded.end(), [&](auto& w) { return w.get() == &window; });
    if (it != loaded.end()) {
        unloaded.push_back(std::move(*it));
        loaded.erase(it);
    }
}

void reap(Win32Window& window)
{
    auto it = std::find_if(unloaded.begin(), unloaded.end(), [&](auto& w) { return w.get() == &window; });
    if (it == unloaded.end())
        return;
    std::unique_ptr<Win32Window> dead = std::move(*it);
    unloaded.erase(it);
    dead->destroy();
    dead.reset();
    if (loaded.empty() && !ending())
        end(0);
}

} // namespace win32

Window& load(const Layout& layout) { return win32::adopt(std::make_unique<win32::Win32Window>(layout)); }

struct Application::Impl {};

Application::Application() : impl(std::make_unique<Impl>())
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
}

Application::~Application()
{
    loaded.clear();
    unloaded.clear();
}

int Application::run()
{
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        if (!win32::Win32Window::preTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    return int(message.wParam);
}

namespace platform {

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

} // namespace platform

} // namespace tk
