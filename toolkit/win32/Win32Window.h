// SPDX-License-Identifier: MIT
// A window of the Windows backend: a top-level window whose client area holds
// standard controls at fixed places, with its menu bar (Win32Menus.h) and
// one timer. `this` lives in GWLP_USERDATA, messages go to one flat switch of
// typed handlers, and every handle has an owner.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "../WindowCore.h"
#include "Win32Controls.h"
#include "Win32Dpi.h"
#include "Win32Handles.h"

namespace tk::win32 {

// The top-level window. Its owner lets go of `this` before destroying it, so
// that no message reaches an object half torn down.
struct WindowDestroyer {
    void operator()(HWND hwnd) const
    {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
};
using TopWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

class Win32Window final : public WindowCore {
public:
    explicit Win32Window(const Layout& layout);

    // The program's window that `any` belongs to, if it is one of ours.
    static Win32Window* owning(HWND any);
    bool preTranslate(MSG& message);

protected:
    bool nativeVisible(std::size_t i) const override;
    void setNativeVisible(std::size_t i, bool visible) override;
    std::string nativeText(std::size_t i) const override;
    void setNativeText(std::size_t i, std::string_view text) override;
    bool holdPlainPicture(std::size_t box, const CheckedBmp& bmp) override;
    bool holdDecodedPicture(std::size_t box, const CheckedBmp& bmp) override;
    bool hold(std::size_t box, Bitmap picture);
    void setAccessibleName(std::size_t i, std::string_view name) override;
    void askForAttention(bool ask) override;
    void announce(std::string_view text) override;
    void focus(std::size_t i) override;
    bool hasFocus(std::size_t i) const override { return GetFocus() == children[i].hwnd; }
    void showNative() override;
    void runModal() override;
    void hideNative() override;
    void armClock(std::chrono::milliseconds wait) override;
    void stopClock() override;
    void removeLater() override;

private:
    struct Child {
        HWND hwnd;
        Twips place;                            // from the client area's corner, frames resolved
        std::unique_ptr<PictureBoxState> state; // picture boxes only
        std::unique_ptr<TextBoxState> text;     // text boxes only
    };

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(int id, int code);
    void OnTimer();
    void OnPaint();
    void OnActivate(bool active);
    void OnDpiChanged(UINT newDpi, const RECT& suggested);
    LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
    LRESULT OnCtlColor(HDC dc);

    HWND hwnd() const { return window.get(); }
    void createControls();
    void place();
    void fitClientArea();

    UINT dpi = systemDpi();
    COLORREF backgroundColour;
    Brush background;
    Bitmap picture; // the window's own, from the resources
    Font font;
    Accelerators accelerators;
    HWND lastFocus = nullptr;
    HWND announcer = nullptr; // a child, made at the first text to say
    UINT clockWait = 0; // of the clock's Windows timer; 0 while it is stopped
    std::vector<HWND> disabled; // by this window, while it is modal
    std::map<int, std::string_view> commands; // control and menu ids to names
    std::vector<Child> children;              // the layout's controls, in its order
    TopWindow window; // last: destroyed first, with its controls and menu, before what they use
};

} // namespace tk::win32
