// SPDX-License-Identifier: MIT
#include "Win32Window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "../../assets/resource.h"
#include "../BmpCheck.h"
#include "../Dispatch.h"
#include "../Failure.h"
#include "../Platform.h"
#include "../ToPixels.h"
#include "Win32Accessible.h"
#include "Win32Controls.h"
#include "Win32Dpi.h"
#include "Win32Menus.h"
#include "Win32MessageLoop.h"
#include "Win32Utf16.h"

namespace tk::win32 {

namespace {

constexpr wchar_t windowClass[] = L"CovarellaWindow";
constexpr wchar_t pictureClass[] = L"CovarellaPicture";
constexpr wchar_t announcerClass[] = L"CovarellaAnnouncer";
constexpr UINT reapMessage = WM_APP + 1;
constexpr UINT_PTR clockTimer = 1;
constexpr int firstControlId = 100;
constexpr int firstMenuId = 1000;
// No WS_CLIPCHILDREN: a group box paints only its line, and the window must
// paint the ground inside it.
constexpr DWORD topStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD topExStyle = WS_EX_CONTROLPARENT;

HINSTANCE instance() { return GetModuleHandleW(nullptr); }

// How each kind of control is made.
struct ControlClass {
    const wchar_t* name;
    DWORD exStyle;
    DWORD style;
};

ControlClass classOf(Kind kind)
{
    switch (kind) {
    case Kind::Button: return {WC_BUTTONW, 0, WS_TABSTOP | BS_PUSHBUTTON};
    case Kind::TextBox: return {WC_EDITW, WS_EX_CLIENTEDGE, WS_TABSTOP | ES_AUTOHSCROLL};
    case Kind::Frame: return {WC_BUTTONW, 0, WS_CLIPSIBLINGS | BS_GROUPBOX};
    case Kind::PictureBox: return {pictureClass, 0, WS_TABSTOP | WS_CLIPSIBLINGS}; // its edge its own
    }
    throw std::logic_error("tipo di controllo sconosciuto");
}

void registerClass(const wchar_t* name, WNDPROC procedure, HICON icon, UINT style = 0)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance();
    wc.hIcon = icon;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    if (!RegisterClassExW(&wc))
        throw std::runtime_error("impossibile registrare la classe di finestra");
}

// Gives input back to the windows a modal window took it from, those that
// are still there.
void enableAgain(const std::vector<HWND>& windows)
{
    for (HWND h : windows)
        if (IsWindow(h))
            EnableWindow(h, TRUE);
}

} // namespace

Win32Window::Win32Window(const Layout& layout)
    : WindowCore(layout),
      backgroundColour(layout.background.value_or(GetSysColor(COLOR_BTNFACE))),
      background(CreateSolidBrush(backgroundColour))
{
    static const bool registered = [] {
        registerClass(windowClass, WindowProc, LoadIconW(instance(), MAKEINTRESOURCEW(IDI_COVARELLA)));
        registerClass(pictureClass, PictureProc, nullptr);
        registerClass(announcerClass, AnnouncerProc, nullptr);
        return true;
    }();
    (void)registered;

    if (layout.picture != EmbeddedPicture::none) {
        const int id = layout.picture == EmbeddedPicture::title ? IDB_TITLE : IDB_ABOUT;
        picture.reset(static_cast<HBITMAP>(
            LoadImageW(instance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        if (!picture)
            throw std::runtime_error("impossibile caricare l'immagine della finestra \"" + std::string(layout.caption)
                                     + "\"");
    }

    MenuBar menus = makeMenuBar(layout, firstMenuId, commands);
    accelerators = std::move(menus.accelerators);
    OwnedMenu& bar = menus.bar;
    const Twips& client = layout.client;
    const int left = toPixels(client.left, dpi), top = toPixels(client.top, dpi);
    const RECT outer = frameFor({left, top, left + toPixels(client.width, dpi), top + toPixels(client.height, dpi)},
                                topStyle, bar != nullptr, topExStyle, dpi);
    CreateWindowExW(topExStyle, windowClass, wide(layout.caption).c_str(), topStyle, outer.left, outer.top,
                    outer.right - outer.left, outer.bottom - outer.top, nullptr, bar.get(), instance(), this);
    if (!window)
        throw std::runtime_error("impossibile creare la finestra \"" + std::string(layout.caption) + "\"");
    bar.release(); // the window's now, destroyed with it
    // On a screen of its own DPI, the window is placed by that screen's.
    dpi = windowDpi(hwnd());

    createControls();
    place();
    startTimers();
}

void Win32Window::createControls()
{
    int id = firstControlId;
    for (const Control& c : layout().controls) {
        Twips place = c.place;
        if (!c.parent.empty()) {
            // Controls inside a frame are its siblings in Windows, placed over it.
            const Twips& frame = children.at(indexOf(c.parent)).place;
            place.left += frame.left;
            place.top += frame.top;
        }
        const ControlClass kind = classOf(c.kind);
        const std::string_view text = c.kind == Kind::PictureBox ? c.accessibleName : c.text;
        HWND h = CreateWindowExW(kind.exStyle, kind.name, wide(text).c_str(),
                                 WS_CHILD | kind.style | (c.visible ? WS_VISIBLE : 0), 0, 0, 0, 0, hwnd(),
                                 reinterpret_cast<HMENU>(INT_PTR(id)), instance(), nullptr);
        if (!h)
            throw std::runtime_error("impossibile creare il controllo " + std::string(c.name));
        Child& child = children.emplace_back(Child{h, place, nullptr, nullptr});
        if (c.kind == Kind::TextBox) {
            child.text = std::make_unique<TextBoxState>(TextBoxState{.control = &c});
            makeTextBox(h, *child.text);
        }
        if (c.kind == Kind::PictureBox) {
            child.state = std::make_unique<PictureBoxState>(PictureBoxState{.ground = background.get()});
            SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(child.state.get()));
        }
        commands.emplace(id++, c.name);
    }

    // Windows tabs through the controls in their stacking order; frames go
    // to the bottom so that what they hold is drawn over them.
    HWND after = HWND_TOP;
    for (std::string_view name : layout().tabOrder) {
        HWND h = children[indexOf(name)].hwnd;
        SetWindowPos(h, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = h;
    }
    for (std::size_t i = 0; i < children.size(); ++i)
        if (control(i).kind == Kind::Frame)
            SetWindowPos(children[i].hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Places the window's client area and every control for the current DPI.
void Win32Window::place()
{
    const LOGFONTW face = messageFont(dpi);
    Font next(CreateFontIndirectW(&face));
    for (const Child& c : children) {
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        if (c.state) {
            c.state->dpi = dpi; // before the box is placed: its edge grows with the scale
            flags |= SWP_FRAMECHANGED;
        }
        SetWindowPos(c.hwnd, nullptr, toPixels(c.place.left, dpi), toPixels(c.place.top, dpi),
                     toPixels(c.place.width, dpi), toPixels(c.place.height, dpi), flags);
        SendMessageW(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(next.get()), TRUE);
    }
    font = std::move(next); // the old one only once no control uses it
    for (const Child& c : children)
        if (c.state)
            InvalidateRect(c.hwnd, nullptr, TRUE);
    InvalidateRect(hwnd(), nullptr, TRUE);
    fitClientArea();
}

// Makes the client area exactly the layout's, whatever the frame and menu
// bar turned out to take (a menu bar may wrap, for one).
void Win32Window::fitClientArea()
{
    const Twips& client = layout().client;
    const int left = toPixels(client.left, dpi), top = toPixels(client.top, dpi);
    const int width = toPixels(client.width, dpi), height = toPixels(client.height, dpi);
    // Placing the window can change its frame (a menu bar wraps onto a second
    // row when the window gets narrower), so the client area is measured
    // again after each move. It settles by the second; the bound keeps a
    // frame that never settles from holding the program up.
    constexpr int mostMoves = 3;
    for (int move = 0; move < mostMoves; ++move) {
        RECT inner, outer;
        GetClientRect(hwnd(), &inner);
        POINT corner{0, 0};
        ClientToScreen(hwnd(), &corner);
        GetWindowRect(hwnd(), &outer);
        const int dx = left - corner.x, dy = top - corner.y;
        const int dw = width - inner.right, dh = height - inner.bottom;
        if (!dx && !dy && !dw && !dh)
            return;
        SetWindowPos(hwnd(), nullptr, outer.left + dx, outer.top + dy, outer.right - outer.left + dw,
                     outer.bottom - outer.top + dh, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

bool Win32Window::nativeVisible(std::size_t i) const
{
    // The flag as last set, whether or not the window is on screen.
    return GetWindowLongPtrW(children[i].hwnd, GWL_STYLE) & WS_VISIBLE;
}

void Win32Window::setNativeVisible(std::size_t i, bool visible)
{
    ShowWindow(children[i].hwnd, visible ? SW_SHOWNA : SW_HIDE);
}

std::string Win32Window::nativeText(std::size_t i) const
{
    HWND h = children[i].hwnd;
    std::wstring text(GetWindowTextLengthW(h) + 1, L'\0');
    text.resize(GetWindowTextW(h, text.data(), int(text.size())));
    return utf8(text);
}

void Win32Window::setNativeText(std::size_t i, std::string_view text)
{
    HWND h = children[i].hwnd;
    SetWindowTextW(h, wide(text).c_str());
    if (control(i).kind == Kind::TextBox) {
        // The caret after what the program wrote, as on Linux; and a screen
        // reader told that the line now says something else.
        const int end = GetWindowTextLengthW(h);
        SendMessageW(h, EM_SETSEL, end, end);
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, h, OBJID_CLIENT, CHILDID_SELF);
    }
}

bool Win32Window::holdPlainPicture(std::size_t box, const CheckedBmp& bmp) { return hold(box, plainBitmap(bmp)); }

bool Win32Window::holdDecodedPicture(std::size_t box, const CheckedBmp& bmp) { return hold(box, decodedBitmap(bmp)); }

bool Win32Window::hold(std::size_t box, Bitmap picture)
{
    if (!picture)
        return false;
    const Child& c = children[box];
    c.state->held = std::move(picture);
    // On screen before the handler that showed it goes on.
    InvalidateRect(c.hwnd, nullptr, FALSE);
    UpdateWindow(c.hwnd);
    return true;
}

void Win32Window::setAccessibleName(std::size_t i, std::string_view name)
{
    // A picture box's text is its name to Windows' accessibility layer.
    SetWindowTextW(children[i].hwnd, wide(name).c_str());
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, children[i].hwnd, OBJID_CLIENT, CHILDID_SELF);
}

void Win32Window::focus(std::size_t i)
{
    SetFocus(children[i].hwnd);
    lastFocus = children[i].hwnd;
}

void Win32Window::showNative()
{
    ShowWindow(hwnd(), SW_SHOWNORMAL);
    SetForegroundWindow(hwnd());
    UpdateWindow(hwnd());
}

void Win32Window::runModal()
{
    HWND from = GetActiveWindow();
    for (WindowCore* other : loadedWindows())
        if (auto* w = dynamic_cast<Win32Window*>(other); w && w != this && IsWindowEnabled(w->hwnd())) {
            EnableWindow(w->hwnd(), FALSE);
            disabled.push_back(w->hwnd());
        }
    const std::vector<HWND> disabledHere = disabled;
    // The window the user came from owns this one while it is up: Windows
    // keeps it above that window, and out of the taskbar.
    if (from)
        SetWindowLongPtrW(hwnd(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(from));
    show();
    const std::weak_ptr<const void> alive = lifeline();
    if (const std::optional<int> status = runMessages([&] { return !alive.expired() && isLoaded() && !ending(); }))
        PostQuitMessage(*status); // for the loop outside
    // This window may be gone by now: touch nothing of it.
    enableAgain(disabledHere);
    if (IsWindow(from)) {
        SetForegroundWindow(from);
        SetActiveWindow(from);
    }
}

void Win32Window::hideNative()
{
    // A modal window gives the others back their input before it goes, so
    // that Windows activates the one the user came from.
    enableAgain(disabled);
    ShowWindow(hwnd(), SW_HIDE);
}

void Win32Window::armClock(std::chrono::milliseconds wait)
{
    // Windows' timers repeat: one that has just fired comes again after the
    // same wait unasked. So the timer is set only when the wait changes, not
    // on every tick, which would be a call into the system each time; a tick
    // that comes early finds nothing due and sets the wait that is left.
    const UINT elapse = UINT(std::clamp<long long>(wait.count(), USER_TIMER_MINIMUM, 0x7FFFFFFF));
    if (elapse != clockWait)
        clockWait = SetTimer(hwnd(), clockTimer, elapse, nullptr) ? elapse : 0;
}

void Win32Window::stopClock()
{
    KillTimer(hwnd(), clockTimer);
    clockWait = 0;
}

// Safe against a handler that unloads its own window only with care: unlike
// Qt's deleteLater(), a posted message is handled by whichever message loop
// runs next, a nested one too (a modal window's, a message box's). So every
// loop of ours that runs handlers holds the window's lifeline() and checks it
// before it touches the window again: clockFired() in the core, runModal()
// here. Handlers themselves open no loop after unloading their window.
void Win32Window::removeLater() { PostMessageW(hwnd(), reapMessage, 0, 0); }

Win32Window* Win32Window::owning(HWND any)
{
    HWND root = any ? GetAncestor(any, GA_ROOT) : nullptr;
    wchar_t name[64];
    if (!root || !GetClassNameW(root, name, 64) || std::wstring_view(name) != windowClass)
        return nullptr;
    return reinterpret_cast<Win32Window*>(GetWindowLongPtrW(root, GWLP_USERDATA));
}

bool Win32Window::preTranslate(MSG& message)
{
    if (accelerators && TranslateAcceleratorW(hwnd(), accelerators.get(), &message))
        return true;
    return IsDialogMessageW(hwnd(), &message);
}

LRESULT CALLBACK Win32Window::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window.reset(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Destroyed by Windows itself (with the window that owned it, say):
        // there is nothing left to destroy.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        (void)self->window.release();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        // Nothing may unwind into Windows: the failure goes to the one place
        // that reports failures.
        const std::exception_ptr failure = std::current_exception();
        dispatch([failure] { std::rethrow_exception(failure); });
        return 0;
    }
}

LRESULT Win32Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == clockTimer)
            OnTimer();
        return 0;
    case WM_ERASEBKGND: {
        RECT area;
        GetClientRect(hwnd(), &area);
        FillRect(reinterpret_cast<HDC>(wParam), &area, background.get());
        return 1;
    }
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return OnCtlColor(reinterpret_cast<HDC>(wParam));
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_DPICHANGED:
        OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_GETOBJECT:
        return OnGetObject(wParam, lParam);
    case WM_CLOSE:
        unload(); // the close box unloads the window
        return 0;
    case reapMessage:
        reap(*this); // destroys this object
        return 0;
    }
    return DefWindowProcW(hwnd(), message, wParam, lParam);
}

void Win32Window::OnCommand(int id, int code)
{
    if ((id == IDCANCEL || id == IDOK) && closeOnDialogKey()) // Escape, Return
        return;
    if (id == IDOK) {
        // Enter: the focused button is pressed, as in a dialog.
        HWND focused = GetFocus();
        if (auto it = commands.find(GetDlgCtrlID(focused)); it != commands.end() && GetParent(focused) == hwnd()
            && it->first < firstMenuId && control(std::size_t(it->first - firstControlId)).kind == Kind::Button)
            fire(it->second);
        return;
    }
    // WM_COMMAND's code: 0 from a menu item or a button's click (BN_CLICKED),
    // 1 from a shortcut key; any other is a control's notice, not a command.
    constexpr int fromShortcutKey = 1;
    if (code != BN_CLICKED && code != fromShortcutKey)
        return;
    if (auto it = commands.find(id); it != commands.end())
        fire(it->second);
}

// The clock is set again for the next tick (SetTimer replaces it), or stopped
// with the window.
void Win32Window::OnTimer() { clockFired(); }

void Win32Window::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd(), &paint);
    drawAtCorner(dc, picture.get(), dpi);
    EndPaint(hwnd(), &paint);
}

// A window the layout calls a dialog is one to a screen reader, and says
// what its picture says; a main window is a plain frame, as Windows has it.
LRESULT Win32Window::OnGetObject(WPARAM wParam, LPARAM lParam)
{
    if (layout().dialog)
        if (const LRESULT object = answerGetObject(
                hwnd(), wParam, lParam, {ROLE_SYSTEM_DIALOG, {}, wide(layout().description)}))
            return object;
    return DefWindowProcW(hwnd(), WM_GETOBJECT, wParam, lParam);
}

LRESULT Win32Window::OnCtlColor(HDC dc)
{
    SetBkColor(dc, backgroundColour);
    return reinterpret_cast<LRESULT>(background.get());
}

void Win32Window::OnActivate(bool active)
{
    // The control that had the keyboard gets it back.
    if (!active) {
        HWND focus = GetFocus();
        if (focus && GetParent(focus) == hwnd())
            lastFocus = focus;
    } else {
        askForAttention(false); // seen
        if (lastFocus && IsWindow(lastFocus))
            SetFocus(lastFocus);
    }
}

void Win32Window::announce(std::string_view text)
{
    if (!announcer) // a child window: it goes with the window
        announcer = CreateWindowExW(0, announcerClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd(), nullptr,
                                    instance(), nullptr);
    if (!announcer)
        return;
    SetWindowTextW(announcer, wide(text).c_str());
    NotifyWinEvent(EVENT_SYSTEM_ALERT, announcer, OBJID_CLIENT, CHILDID_SELF);
}

// The task bar button flashes, the window stays where it is; Windows stops
// the flashing itself once the window comes to the foreground.
void Win32Window::askForAttention(bool ask)
{
    if (ask && GetForegroundWindow() == hwnd())
        return;
    FLASHWINFO flash{sizeof flash, hwnd(), ask ? DWORD(FLASHW_TRAY | FLASHW_TIMERNOFG) : DWORD(FLASHW_STOP), 0, 0};
    FlashWindowEx(&flash);
}

void Win32Window::OnDpiChanged(UINT newDpi, const RECT& suggested)
{
    dpi = newDpi;
    SetWindowPos(hwnd(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    place();
}

} // namespace tk::win32
