#include "Win32Window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "../../assets/resource.h"
#include "../BmpCheck.h"
#include "../Dispatch.h"
#include "../Failure.h"
#include "../Pictures.h"
#include "../Twips.h"
#include "Text.h"

namespace tk::win32 {

namespace {

constexpr wchar_t windowClass[] = L"CovarellaWindow";
constexpr wchar_t pictureClass[] = L"CovarellaPicture";
constexpr UINT reapMessage = WM_APP + 1;
constexpr UINT_PTR clockTimer = 1;
constexpr int firstControlId = 100;
constexpr int firstMenuId = 1000;
// No WS_CLIPCHILDREN: a group box paints only its line, and the window must
// paint the ground inside it.
constexpr DWORD topStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD topExStyle = WS_EX_CONTROLPARENT;

HINSTANCE instance() { return GetModuleHandleW(nullptr); }

// A picture at its own size in the top-left corner, never stretched.
void drawAtCorner(HDC dc, HBITMAP bitmap)
{
    if (!bitmap)
        return;
    BITMAP info;
    GetObjectW(bitmap, sizeof info, &info);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

// The picture box: its picture at its own size in the top-left corner,
// clipped by the box. Extra window bytes: the bitmap it owns, then the brush
// of the ground around the picture.
LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT area;
        GetClientRect(hwnd, &area);
        FillRect(dc, &area, reinterpret_cast<HBRUSH>(GetWindowLongPtrW(hwnd, sizeof(LONG_PTR))));
        drawAtCorner(dc, reinterpret_cast<HBITMAP>(GetWindowLongPtrW(hwnd, 0)));
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    case WM_DESTROY:
        DeleteObject(reinterpret_cast<HBITMAP>(SetWindowLongPtrW(hwnd, 0, 0)));
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The text box's context menu, in Italian whatever the system's language.
LRESULT CALLBACK TextBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, TextBoxProc, 0);
    if (message != WM_CONTEXTMENU)
        return DefSubclassProc(hwnd, message, wParam, lParam);

    enum { undo = 1, cut, copy, paste, erase, selectAll };
    DWORD from = 0, to = 0;
    SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    const bool selection = from != to, editable = !(GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_READONLY);
    const bool canPaste = IsClipboardFormatAvailable(CF_UNICODETEXT);
    HMENU menu = CreatePopupMenu();
    auto item = [&](UINT id, const wchar_t* text, bool enabled) {
        AppendMenuW(menu, MF_STRING | (enabled ? 0 : MF_GRAYED), id, text);
    };
    item(undo, L"&Annulla", editable && SendMessageW(hwnd, EM_CANUNDO, 0, 0));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    item(cut, L"&Taglia", editable && selection);
    item(copy, L"&Copia", selection);
    item(paste, L"&Incolla", editable && canPaste);
    item(erase, L"&Elimina", editable && selection);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    item(selectAll, L"&Seleziona tutto", GetWindowTextLengthW(hwnd) > 0);

    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (at.x == -1 && at.y == -1) { // from the keyboard
        at = {0, 0};
        ClientToScreen(hwnd, &at);
    }
    SetFocus(hwnd);
    const UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr);
    DestroyMenu(menu);
    switch (chosen) {
    case undo: SendMessageW(hwnd, EM_UNDO, 0, 0); break;
    case cut: SendMessageW(hwnd, WM_CUT, 0, 0); break;
    case copy: SendMessageW(hwnd, WM_COPY, 0, 0); break;
    case paste: SendMessageW(hwnd, WM_PASTE, 0, 0); break;
    case erase: SendMessageW(hwnd, WM_CLEAR, 0, 0); break;
    case selectAll: SendMessageW(hwnd, EM_SETSEL, 0, -1); break;
    }
    return 0;
}

void registerClass(const wchar_t* name, WNDPROC procedure, int extraBytes, HICON icon)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.cbWndExtra = extraBytes;
    wc.hInstance = instance();
    wc.hIcon = icon;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

RECT frameFor(const RECT& clientRect, bool menu, UINT dpi)
{
    RECT r = clientRect;
    AdjustWindowRectExForDpi(&r, topStyle, menu, topExStyle, dpi);
    return r;
}

std::wstring menuCaption(const MenuItem& item)
{
    std::wstring caption = wide(item.caption);
    if (item.ctrlKey)
        caption += L"\tCtrl+" + std::wstring(1, wchar_t(item.ctrlKey));
    return caption;
}

} // namespace

Win32Window::Win32Window(const Layout& layout)
    : client(layout.client),
      dpi(GetDpiForSystem()),
      backgroundColour(layout.background.value_or(GetSysColor(COLOR_BTNFACE))),
      schedule(Schedule::Clock::now())
{
    static const bool registered = [] {
        registerClass(windowClass, WindowProc, 0, LoadIconW(instance(), MAKEINTRESOURCEW(IDI_COVARELLA)));
        registerClass(pictureClass, PictureProc, 2 * sizeof(LONG_PTR), nullptr);
        return true;
    }();
    (void)registered;

    if (layout.background) {
        background = CreateSolidBrush(backgroundColour);
        ownsBackground = true;
    } else {
        background = GetSysColorBrush(COLOR_BTNFACE);
    }
    if (layout.picture != EmbeddedPicture::none) {
        const int id = layout.picture == EmbeddedPicture::title ? IDB_TITLE : IDB_ABOUT;
        picture = static_cast<HBITMAP>(LoadImageW(instance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    }

    HMENU bar = createMenus(layout);
    const int left = toPixels(client.left, dpi), top = toPixels(client.top, dpi);
    const RECT outer = frameFor({left, top, left + toPixels(client.width, dpi), top + toPixels(client.height, dpi)},
                                bar != nullptr, dpi);
    CreateWindowExW(topExStyle, windowClass, wide(layout.caption).c_str(), topStyle, outer.left, outer.top,
                    outer.right - outer.left, outer.bottom - outer.top, nullptr, bar, instance(), this);
    if (!hwnd) {
        DestroyMenu(bar);
        freeResources();
        throw std::runtime_error("impossibile creare la finestra");
    }
    // On a screen of its own DPI, the window is placed by that screen's.
    dpi = GetDpiForWindow(hwnd);

    createControls(layout);
    place();

    for (const Timer& timer : layout.timers) {
        schedule.add(timer.interval);
        timerNames.emplace_back(timer.name);
    }
    arm();
}

Win32Window::~Win32Window()
{
    destroy();
    freeResources();
}

HMENU Win32Window::createMenus(const Layout& layout)
{
    if (layout.menus.empty())
        return nullptr;
    HMENU bar = CreateMenu();
    std::vector<ACCEL> keys;
    int id = firstMenuId;
    for (const Menu& menu : layout.menus) {
        HMENU dropDown = CreatePopupMenu();
        for (const MenuItem& item : menu.items) {
            AppendMenuW(dropDown, MF_STRING, id, menuCaption(item).c_str());
            if (item.ctrlKey)
                keys.push_back({FVIRTKEY | FCONTROL, WORD(item.ctrlKey), WORD(id)});
            commands.emplace(id++, std::string(item.name));
        }
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(dropDown), wide(menu.caption).c_str());
    }
    if (!keys.empty())
        accelerators = CreateAcceleratorTableW(keys.data(), int(keys.size()));
    return bar;
}

void Win32Window::freeResources()
{
    if (ownsBackground)
        DeleteObject(std::exchange(background, nullptr));
    if (picture)
        DeleteObject(std::exchange(picture, nullptr));
    if (font)
        DeleteObject(std::exchange(font, nullptr));
    if (accelerators)
        DestroyAcceleratorTable(std::exchange(accelerators, nullptr));
}

void Win32Window::destroy()
{
    if (hwnd)
        DestroyWindow(hwnd); // WM_NCDESTROY clears hwnd
}

void Win32Window::createControls(const Layout& layout)
{
    int id = firstControlId;
    for (const Control& c : layout.controls) {
        Twips place = c.place;
        if (!c.parent.empty()) {
            // Controls inside a frame are its siblings in Windows, placed over it.
            const Twips& frame = child(c.parent).place;
            place.left += frame.left;
            place.top += frame.top;
        }
        const DWORD shown = c.visible ? WS_VISIBLE : 0;
        const std::wstring text = wide(c.text);
        HWND h = nullptr;
        switch (c.kind) {
        case Kind::Button:
            h = CreateWindowExW(0, WC_BUTTONW, text.c_str(), WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON | shown, 0, 0, 0, 0,
                                hwnd, reinterpret_cast<HMENU>(INT_PTR(id)), instance(), nullptr);
            break;
        case Kind::TextBox:
            h = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, text.c_str(), WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL | shown,
                                0, 0, 0, 0, hwnd, reinterpret_cast<HMENU>(INT_PTR(id)), instance(), nullptr);
            if (h)
                SetWindowSubclass(h, TextBoxProc, 0, 0);
            break;
        case Kind::Frame:
            h = CreateWindowExW(0, WC_BUTTONW, L"", WS_CHILD | WS_CLIPSIBLINGS | BS_GROUPBOX | shown, 0, 0, 0, 0, hwnd,
                                reinterpret_cast<HMENU>(INT_PTR(id)), instance(), nullptr);
            break;
        case Kind::PictureBox:
            h = CreateWindowExW(WS_EX_STATICEDGE, pictureClass, L"", WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | shown, 0, 0,
                                0, 0, hwnd, reinterpret_cast<HMENU>(INT_PTR(id)), instance(), nullptr);
            SetWindowLongPtrW(h, sizeof(LONG_PTR), reinterpret_cast<LONG_PTR>(background));
            break;
        }
        if (!h)
            throw std::runtime_error("impossibile creare il controllo " + std::string(c.name));
        children.push_back({std::string(c.name), c.kind, place, h, id});
        commands.emplace(id++, std::string(c.name));
    }

    // Windows tabs through the controls in their stacking order; frames go
    // to the bottom so that what they hold is drawn over them.
    HWND after = HWND_TOP;
    for (std::string_view name : layout.tabOrder) {
        HWND h = child(name).hwnd;
        tabOrder.push_back(h);
        SetWindowPos(h, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = h;
    }
    for (const Child& c : children)
        if (c.kind == Kind::Frame)
            SetWindowPos(c.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Places the window's client area and every control for the current DPI.
void Win32Window::place()
{
    if (font)
        DeleteObject(font);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    font = CreateFontIndirectW(&metrics.lfMessageFont);
    for (const Child& c : children) {
        SetWindowPos(c.hwnd, nullptr, toPixels(c.place.left, dpi), toPixels(c.place.top, dpi),
                     toPixels(c.place.width, dpi), toPixels(c.place.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    fitClientArea();
}

// Makes the client area exactly the layout's, whatever the frame and menu
// bar turned out to take (a menu bar may wrap, for one).
void Win32Window::fitClientArea()
{
    const int left = toPixels(client.left, dpi), top = toPixels(client.top, dpi);
    const int width = toPixels(client.width, dpi), height = toPixels(client.height, dpi);
    for (int attempt = 0; attempt < 3; ++attempt) {
        RECT inner, outer;
        GetClientRect(hwnd, &inner);
        POINT corner{0, 0};
        ClientToScreen(hwnd, &corner);
        GetWindowRect(hwnd, &outer);
        const int dx = left - corner.x, dy = top - corner.y;
        const int dw = width - inner.right, dh = height - inner.bottom;
        if (!dx && !dy && !dw && !dh)
            return;
        SetWindowPos(hwnd, nullptr, outer.left + dx, outer.top + dy, outer.right - outer.left + dw,
                     outer.bottom - outer.top + dh, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

const Win32Window::Child& Win32Window::child(std::string_view name) const
{
    for (const Child& c : children)
        if (c.name == name)
            return c;
    throw std::logic_error("no control named " + std::string(name));
}

void Win32Window::on(std::string_view name, std::function<void()> handler)
{
    handlers.insert_or_assign(std::string(name), std::move(handler));
}

void Win32Window::fire(const std::string& name)
{
    if (!*open)
        return;
    if (auto it = handlers.find(name); it != handlers.end())
        dispatch(it->second);
}

bool Win32Window::visible(std::string_view name) const
{
    // The flag as last set, whether or not the window is on screen.
    return GetWindowLongPtrW(child(name).hwnd, GWL_STYLE) & WS_VISIBLE;
}

void Win32Window::setVisible(std::string_view name, bool visible)
{
    ShowWindow(child(name).hwnd, visible ? SW_SHOWNA : SW_HIDE);
}

std::string Win32Window::text(std::string_view name) const
{
    HWND h = child(name).hwnd;
    std::wstring text(GetWindowTextLengthW(h) + 1, L'\0');
    text.resize(GetWindowTextW(h, text.data(), int(text.size())));
    return utf8(text);
}

void Win32Window::setText(std::string_view name, std::string_view text)
{
    SetWindowTextW(child(name).hwnd, wide(text).c_str());
}

void Win32Window::setPicture(std::string_view name, std::string_view rootRelativePath)
{
    const Child& box = child(name);
    if (box.kind != Kind::PictureBox)
        throw std::logic_error(box.name + " is no picture box");
    const platform::PictureFile file = platform::pictureFile(rootRelativePath);
    const std::vector<std::uint8_t> bytes = readCheckedBmp(file.path, file.shown);

    // The checked bytes go to the system's own decoder, not the file again.
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data() + sizeof(BITMAPFILEHEADER));
    const auto* bits = bytes.data() + reinterpret_cast<const BITMAPFILEHEADER*>(bytes.data())->bfOffBits;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (!bitmap)
        throw PictureError(file.shown, "il file non è un'immagine leggibile");
    DeleteObject(reinterpret_cast<HBITMAP>(SetWindowLongPtrW(box.hwnd, 0, reinterpret_cast<LONG_PTR>(bitmap))));
    InvalidateRect(box.hwnd, nullptr, TRUE);
}

void Win32Window::show()
{
    ShowWindow(hwnd, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd);
    for (HWND h : tabOrder)
        if ((GetWindowLongPtrW(h, GWL_STYLE) & (WS_VISIBLE | WS_TABSTOP)) == (WS_VISIBLE | WS_TABSTOP)) {
            SetFocus(h);
            lastFocus = h;
            break;
        }
    UpdateWindow(hwnd);
}

void Win32Window::showModal()
{
    HWND from = GetActiveWindow();
    for (Win32Window* other : loadedWindows())
        if (other != this && IsWindowEnabled(other->hwnd)) {
            EnableWindow(other->hwnd, FALSE);
            disabled.push_back(other->hwnd);
        }
    const std::vector<HWND> disabledHere = disabled;
    const std::shared_ptr<bool> stillOpen = open;
    // The window the user came from owns this one while it is up: Windows
    // keeps it above that window, and out of the taskbar.
    if (from)
        SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(from));
    show();
    MSG message;
    while (*stillOpen && !ending()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            PostQuitMessage(int(message.wParam)); // for the loop outside
            break;
        }
        if (!preTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // This window may be gone by now: touch nothing of it.
    for (HWND h : disabledHere)
        if (IsWindow(h))
            EnableWindow(h, TRUE);
    if (IsWindow(from)) {
        SetForegroundWindow(from);
        SetActiveWindow(from);
    }
}

void Win32Window::unload()
{
    if (!*open)
        return;
    *open = false;
    KillTimer(hwnd, clockTimer);
    // A modal window gives the others back their input before it goes, so
    // that Windows activates the one the user came from.
    for (HWND h : disabled)
        if (IsWindow(h))
            EnableWindow(h, TRUE);
    ShowWindow(hwnd, SW_HIDE);
    release(*this);
    // Destroyed later, from the message loop: the handler that unloaded the
    // window may be running still.
    PostMessageW(hwnd, reapMessage, 0, 0);
}

void Win32Window::arm()
{
    if (timerNames.empty() || !*open)
        return;
    using namespace std::chrono;
    const auto wait = ceil<milliseconds>(schedule.next() - Schedule::Clock::now()).count();
    SetTimer(hwnd, clockTimer, UINT(std::clamp<long long>(wait, USER_TIMER_MINIMUM, 0x7FFFFFFF)), nullptr);
}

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
    Win32Window* window = owning(message.hwnd);
    if (!window || !window->hwnd)
        return false;
    if (window->accelerators && TranslateAcceleratorW(window->hwnd, window->accelerators, &message))
        return true;
    return IsDialogMessageW(window->hwnd, &message);
}

LRESULT CALLBACK Win32Window::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Win32Window* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd = nullptr;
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
        GetClientRect(hwnd, &area);
        FillRect(reinterpret_cast<HDC>(wParam), &area, background);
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
    case WM_CLOSE:
        unload(); // the close box unloads the window
        return 0;
    case reapMessage:
        reap(*this); // destroys this object
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Win32Window::OnCommand(int id, int code)
{
    if (id == IDOK) {
        // Enter: the focused button is pressed, as in a dialog.
        if (auto it = commands.find(GetDlgCtrlID(GetFocus())); it != commands.end() && GetParent(GetFocus()) == hwnd
            && child(it->second).kind == Kind::Button)
            fire(it->second);
        return;
    }
    if (code != BN_CLICKED && code != 1 /* accelerator */)
        return;
    if (auto it = commands.find(id); it != commands.end())
        fire(it->second);
}

void Win32Window::OnTimer()
{
    KillTimer(hwnd, clockTimer);
    const auto due = schedule.takeDue(Schedule::Clock::now());
    arm(); // before the handlers, which may run a message loop of their own
    const std::shared_ptr<bool> stillOpen = open;
    for (std::size_t index : due) {
        if (!*stillOpen || ending())
            return;
        fire(timerNames[index]);
    }
}

void Win32Window::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    drawAtCorner(dc, picture);
    EndPaint(hwnd, &paint);
}

LRESULT Win32Window::OnCtlColor(HDC dc)
{
    SetBkColor(dc, backgroundColour);
    return reinterpret_cast<LRESULT>(background);
}

void Win32Window::OnActivate(bool active)
{
    // The control that had the keyboard gets it back.
    if (!active) {
        HWND focus = GetFocus();
        if (focus && GetParent(focus) == hwnd)
            lastFocus = focus;
    } else if (lastFocus && IsWindow(lastFocus)) {
        SetFocus(lastFocus);
    }
}

void Win32Window::OnDpiChanged(UINT newDpi, const RECT& suggested)
{
    dpi = newDpi;
    SetWindowPos(hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    place();
}

} // namespace tk::win32
