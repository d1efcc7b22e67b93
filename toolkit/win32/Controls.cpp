// SPDX-License-Identifier: MIT
// The two controls of the program's own: the picture box, and the text box
// with an Italian context menu.
#include "Controls.h"

#include "../Layout.h"
#include "Accessible.h"
#include "Text.h"

#include <commctrl.h>
#include <windowsx.h>

namespace tk::win32 {

void drawAtCorner(HDC dc, HBITMAP bitmap, UINT dpi)
{
    if (!bitmap)
        return;
    BITMAP info;
    GetObjectW(bitmap, sizeof info, &info);
    MemoryDC memory(CreateCompatibleDC(dc));
    HGDIOBJ old = SelectObject(memory.get(), bitmap);
    if (dpi == 96) {
        BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory.get(), 0, 0, SRCCOPY);
    } else {
        // Nearest pixel at a whole scale, so that the drawing stays crisp; a
        // smooth filter between.
        SetStretchBltMode(dc, dpi % 96 == 0 ? COLORONCOLOR : HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, 0, 0, MulDiv(info.bmWidth, int(dpi), 96), MulDiv(info.bmHeight, int(dpi), 96), memory.get(), 0,
                   0, info.bmWidth, info.bmHeight, SRCCOPY);
    }
    SelectObject(memory.get(), old);
}

// The picture box: its picture at its own size in the top-left corner,
// clipped by the box.
LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* state = reinterpret_cast<const PictureBoxState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        if (state) {
            RECT area;
            GetClientRect(hwnd, &area);
            FillRect(dc, &area, state->ground);
            drawAtCorner(dc, state->picture.get(), state->dpi);
            if (GetFocus() == hwnd) {
                InflateRect(&area, -2, -2);
                DrawFocusRect(dc, &area);
            }
        }
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: // the focus mark comes and goes
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETOBJECT:
        if (const LRESULT object = answerGetObject(hwnd, wParam, lParam, {ROLE_SYSTEM_GRAPHIC, {}, {}}))
            return object;
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The text box's context menu, in Italian whatever the system's language.
LRESULT CALLBACK TextBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR control)
{
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, TextBoxProc, 0);
    if (message == WM_GETOBJECT) {
        // Windows names an edit control after a label before it; this one
        // has none, so it carries its name itself.
        const std::string_view name = reinterpret_cast<const Control*>(control)->accessibleName;
        if (!name.empty())
            if (const LRESULT object = answerGetObject(hwnd, wParam, lParam, {0, wide(name), {}}))
                return object;
    }
    if (message != WM_CONTEXTMENU)
        return DefSubclassProc(hwnd, message, wParam, lParam);

    enum { undo = 1, cut, copy, paste, erase, selectAll };
    DWORD from = 0, to = 0;
    SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    const bool selection = from != to, editable = !(GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_READONLY);
    const bool canPaste = IsClipboardFormatAvailable(CF_UNICODETEXT);
    const Menu menu(CreatePopupMenu());
    auto item = [&](UINT id, const wchar_t* text, bool enabled) {
        AppendMenuW(menu.get(), MF_STRING | (enabled ? 0 : MF_GRAYED), id, text);
    };
    item(undo, L"&Annulla", editable && SendMessageW(hwnd, EM_CANUNDO, 0, 0));
    AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    item(cut, L"&Taglia", editable && selection);
    item(copy, L"&Copia", selection);
    item(paste, L"&Incolla", editable && canPaste);
    item(erase, L"&Elimina", editable && selection);
    AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    item(selectAll, L"&Seleziona tutto", GetWindowTextLengthW(hwnd) > 0);

    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (at.x == -1 && at.y == -1) { // from the keyboard
        at = {0, 0};
        ClientToScreen(hwnd, &at);
    }
    SetFocus(hwnd);
    switch (TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr)) {
    case undo: SendMessageW(hwnd, EM_UNDO, 0, 0); break;
    case cut: SendMessageW(hwnd, WM_CUT, 0, 0); break;
    case copy: SendMessageW(hwnd, WM_COPY, 0, 0); break;
    case paste: SendMessageW(hwnd, WM_PASTE, 0, 0); break;
    case erase: SendMessageW(hwnd, WM_CLEAR, 0, 0); break;
    case selectAll: SendMessageW(hwnd, EM_SETSEL, 0, -1); break;
    }
    return 0;
}

} // namespace tk::win32
