// A window of the Windows backend: a top-level window whose client area
// holds standard controls at fixed places, with its menu, accelerators and
// timers. Follows the usual pattern: `this` in GWLP_USERDATA, and one flat
// switch of typed handlers.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../Layout.h"
#include "../Schedule.h"
#include "../Window.h"

namespace tk::win32 {

class Win32Window final : public Window {
public:
    explicit Win32Window(const Layout& layout);
    ~Win32Window() override;

    void on(std::string_view name, std::function<void()> handler) override;
    bool visible(std::string_view control) const override;
    void setVisible(std::string_view control, bool visible) override;
    std::string text(std::string_view control) const override;
    void setText(std::string_view control, std::string_view text) override;
    void setPicture(std::string_view control, std::string_view rootRelativePath) override;
    void show() override;
    void showModal() override;
    void unload() override;

    HWND handle() const { return hwnd; }
    void destroy();

    // The program's window that `any` belongs to, if it is one of ours.
    static Win32Window* owning(HWND any);
    // Menu shortcuts and keyboard navigation, before a message is dispatched.
    static bool preTranslate(MSG& message);

private:
    struct Child {
        std::string name;
        Kind kind;
        Twips place; // from the client area's corner, frames resolved
        HWND hwnd;
        int id;
    };

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(int id, int code);
    void OnTimer();
    void OnPaint();
    void OnActivate(bool active);
    void OnDpiChanged(UINT newDpi, const RECT& suggested);
    LRESULT OnCtlColor(HDC dc);

    HMENU createMenus(const Layout& layout);
    void createControls(const Layout& layout);
    void freeResources();
    void place();
    void fitClientArea();
    void arm();
    void fire(const std::string& name);
    const Child& child(std::string_view name) const;

    HWND hwnd = nullptr;
    Twips client;
    UINT dpi = 96;
    COLORREF backgroundColour;
    HBRUSH background = nullptr;
    bool ownsBackground = false;
    HBITMAP picture = nullptr;
    HFONT font = nullptr;
    HACCEL accelerators = nullptr;
    HWND lastFocus = nullptr;
    std::vector<HWND> disabled; // by this window, while it is modal
    std::vector<Child> children;
    std::vector<HWND> tabOrder;
    std::map<int, std::string> commands;
    std::map<std::string, std::function<void()>, std::less<>> handlers;
    Schedule schedule;
    std::vector<std::string> timerNames;
    std::shared_ptr<bool> open = std::make_shared<bool>(true);
};

// The windows the toolkit keeps loaded (Win32Application.cpp).
Win32Window& adopt(std::unique_ptr<Win32Window> window);
std::vector<Win32Window*> loadedWindows();
void release(Win32Window& window);
void reap(Win32Window& window);

} // namespace tk::win32
