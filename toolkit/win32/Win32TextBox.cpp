// SPDX-License-Identifier: MIT
// The text box: Windows' edit control with its line in the middle of its
// height, its context menu in Italian whatever the system's language, and
// its name for screen readers.
#include "Win32Controls.h"

#include "../Layout.h"
#include "Win32Accessible.h"
#include "Win32Handles.h"
#include "Win32Utf16.h"

#include <commctrl.h>
#include <windowsx.h>

namespace tk::win32 {

namespace {

int textHeight(HWND box)
{
    const WindowDC dc(box);
    const HGDIOBJ old = SelectObject(dc.get(), reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    SelectObject(dc.get(), old);
    return metrics.tmHeight;
}

// A one-line edit control writes its text at the top of the box. The line
// sits in the middle, as on Linux: the spare height goes above and below the
// client area, into margins the box paints itself.
LRESULT OnCalcSize(HWND box, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = DefSubclassProc(box, WM_NCCALCSIZE, wParam, lParam);
    RECT& client = wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : *reinterpret_cast<RECT*>(lParam);
    const int spare = int(client.bottom - client.top) - textHeight(box);
    if (spare > 1) {
        client.top += spare / 2;
        client.bottom -= spare - spare / 2;
    }
    return result;
}

LRESULT OnNcPaint(HWND box, WPARAM wParam, LPARAM lParam)
{
    DefSubclassProc(box, WM_NCPAINT, wParam, lParam); // the edge
    RECT window, client;
    GetWindowRect(box, &window);
    GetClientRect(box, &client);
    MapWindowPoints(box, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    RECT inside{0, 0, window.right - window.left, window.bottom - window.top};
    InflateRect(&inside, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    const WindowDC dc(box, WindowDC::wholeWindow);
    ExcludeClipRect(dc.get(), client.left, client.top, client.right, client.bottom);
    // The ground the box's owner gives it, as for the text itself.
    const auto ground = reinterpret_cast<HBRUSH>(SendMessageW(
        GetParent(box), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.get()), reinterpret_cast<LPARAM>(box)));
    FillRect(dc.get(), &inside, ground ? ground : GetSysColorBrush(COLOR_WINDOW));
    return 0;
}

// The margins are the box's too: a click there goes to the text.
LRESULT OnNcHitTest(HWND box, WPARAM wParam, LPARAM lParam)
{
    const LRESULT hit = DefSubclassProc(box, WM_NCHITTEST, wParam, lParam);
    return hit == HTNOWHERE ? HTCLIENT : hit;
}

// A new font, new margins.
LRESULT OnSetFont(HWND box, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = DefSubclassProc(box, WM_SETFONT, wParam, lParam);
    SetWindowPos(box, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return result;
}

// Windows names an edit control after a label before it; this one has none,
// so it carries its name itself.
LRESULT OnGetObject(HWND box, WPARAM wParam, LPARAM lParam, const Control& control)
{
    if (!control.accessibleName.empty())
        if (const LRESULT object = answerGetObject(box, wParam, lParam, {0, wide(control.accessibleName), {}}))
            return object;
    return DefSubclassProc(box, WM_GETOBJECT, wParam, lParam);
}

enum MenuCommand : UINT { undo = 1, cut, copy, paste, erase, selectAll };

// The edit control's own menu, in Italian: what the player picks, or 0.
UINT pickFromItalianMenu(HWND box, POINT at)
{
    DWORD from = 0, to = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    const bool selection = from != to, editable = !(GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY);
    const bool canPaste = IsClipboardFormatAvailable(CF_UNICODETEXT);
    const OwnedMenu menu(CreatePopupMenu());
    if (!menu)
        return 0;
    auto item = [&](UINT id, const wchar_t* text, bool enabled) {
        AppendMenuW(menu.get(), MF_STRING | (enabled ? 0 : MF_GRAYED), id, text);
    };
    item(undo, L"&Annulla", editable && SendMessageW(box, EM_CANUNDO, 0, 0));
    AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    item(cut, L"&Taglia", editable && selection);
    item(copy, L"&Copia", selection);
    item(paste, L"&Incolla", editable && canPaste);
    item(erase, L"&Elimina", editable && selection);
    AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    item(selectAll, L"&Seleziona tutto", GetWindowTextLengthW(box) > 0);
    return UINT(TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, box, nullptr));
}

LRESULT OnContextMenu(HWND box, LPARAM lParam)
{
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (at.x == -1 && at.y == -1) { // from the keyboard: at the box's corner
        at = {0, 0};
        ClientToScreen(box, &at);
    }
    SetFocus(box);
    switch (pickFromItalianMenu(box, at)) {
    case undo: SendMessageW(box, EM_UNDO, 0, 0); break;
    case cut: SendMessageW(box, WM_CUT, 0, 0); break;
    case copy: SendMessageW(box, WM_COPY, 0, 0); break;
    case paste: SendMessageW(box, WM_PASTE, 0, 0); break;
    case erase: SendMessageW(box, WM_CLEAR, 0, 0); break;
    case selectAll: SendMessageW(box, EM_SETSEL, 0, -1); break;
    }
    return 0;
}

} // namespace

LRESULT CALLBACK TextBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR control)
{
    switch (message) {
    case WM_NCCALCSIZE: return OnCalcSize(hwnd, wParam, lParam);
    case WM_NCPAINT: return OnNcPaint(hwnd, wParam, lParam);
    case WM_NCHITTEST: return OnNcHitTest(hwnd, wParam, lParam);
    case WM_SETFONT: return OnSetFont(hwnd, wParam, lParam);
    case WM_GETOBJECT: return OnGetObject(hwnd, wParam, lParam, *reinterpret_cast<const Control*>(control));
    case WM_CONTEXTMENU: return OnContextMenu(hwnd, lParam);
    case WM_NCDESTROY: RemoveWindowSubclass(hwnd, TextBoxProc, 0); break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

} // namespace tk::win32
