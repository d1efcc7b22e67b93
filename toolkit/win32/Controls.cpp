// SPDX-License-Identifier: MIT
// The two controls of the program's own: the picture box, and the text box
// with an Italian context menu.
#include "Controls.h"

#include "../BmpCheck.h"
#include "../Layout.h"
#include "Accessible.h"
#include "Text.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdint>

namespace tk::win32 {

namespace {

SIZE sizeOf(HBITMAP bitmap)
{
    BITMAP info;
    if (!bitmap || GetObjectW(bitmap, sizeof info, &info) != sizeof info)
        return {};
    return {info.bmWidth, info.bmHeight};
}

// The ground where the picture does not lie (no pixel is painted twice),
// and the focus mark over all.
void paintAround(HWND box, HDC dc, RECT drawn, const PictureBoxState& state)
{
    RECT area;
    GetClientRect(box, &area);
    const LONG x = std::min(drawn.right, area.right), y = std::min(drawn.bottom, area.bottom);
    const RECT right{x, 0, area.right, area.bottom}, below{0, y, x, area.bottom};
    FillRect(dc, &right, state.ground);
    FillRect(dc, &below, state.ground);
    if (state.focused) {
        InflateRect(&area, -2, -2);
        DrawFocusRect(dc, &area);
    }
}

} // namespace

Bitmap pictureBitmap(const CheckedBmp& bmp)
{
    const BmpHeader& h = bmp.header;
    const WindowDC screen(nullptr);
    if (!h.plain()) {
        const auto* info = reinterpret_cast<const BITMAPINFO*>(bmp.bytes.data() + sizeof(BITMAPFILEHEADER));
        return Bitmap(CreateDIBitmap(screen.get(), &info->bmiHeader, CBM_INIT, bmp.bytes.data() + h.pixelOffset, info,
                                     DIB_RGB_COLORS));
    }
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = LONG(h.width);
    format.bmiHeader.biHeight = -LONG(h.height); // top row first, as copyPlain writes them
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    Bitmap picture(CreateDIBSection(screen.get(), &format, DIB_RGB_COLORS, &pixels, nullptr, 0));
    if (picture)
        copyPlain(bmp.header, bmp.bytes, static_cast<std::uint8_t*>(pixels), std::size_t(h.width) * 4);
    return picture;
}

RECT drawAtCorner(HDC dc, HBITMAP bitmap, UINT dpi)
{
    const SIZE size = sizeOf(bitmap);
    if (!size.cx)
        return {};
    MemoryDC memory(CreateCompatibleDC(dc));
    HGDIOBJ old = SelectObject(memory.get(), bitmap);
    const RECT drawn{0, 0, MulDiv(size.cx, int(dpi), 96), MulDiv(size.cy, int(dpi), 96)};
    if (dpi == 96) {
        BitBlt(dc, 0, 0, size.cx, size.cy, memory.get(), 0, 0, SRCCOPY);
    } else {
        // Nearest pixel at a whole scale, so that the drawing stays crisp; a
        // smooth filter between.
        SetStretchBltMode(dc, dpi % 96 == 0 ? COLORONCOLOR : HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, 0, 0, drawn.right, drawn.bottom, memory.get(), 0, 0, size.cx, size.cy, SRCCOPY);
    }
    SelectObject(memory.get(), old);
    return drawn;
}

// The picture box: the picture it holds at its own size in the top-left
// corner, clipped by the box.
LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<PictureBoxState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        if (state)
            paintAround(hwnd, dc, drawAtCorner(dc, state->held.get(), state->dpi), *state);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: // the focus mark comes and goes
        if (state)
            state->focused = message == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETOBJECT:
        if (const LRESULT object = answerGetObject(hwnd, wParam, lParam, {ROLE_SYSTEM_GRAPHIC, {}, {}}))
            return object;
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

namespace {

int textHeight(HWND box)
{
    HDC dc = GetDC(box);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    return metrics.tmHeight;
}

// A one-line edit control writes its text at the top of the box. The line
// sits in the middle, as on Linux: the spare height goes above and below the
// client area, into margins the box paints itself.
LRESULT OnTextBoxCalcSize(HWND box, WPARAM wParam, LPARAM lParam)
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

LRESULT OnTextBoxNcPaint(HWND box, WPARAM wParam, LPARAM lParam)
{
    DefSubclassProc(box, WM_NCPAINT, wParam, lParam); // the edge
    RECT window, client;
    GetWindowRect(box, &window);
    GetClientRect(box, &client);
    MapWindowPoints(box, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    RECT inside{0, 0, window.right - window.left, window.bottom - window.top};
    InflateRect(&inside, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    HDC dc = GetWindowDC(box);
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    // The ground the box's owner gives it, as for the text itself.
    const auto ground = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(box), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(box)));
    FillRect(dc, &inside, ground ? ground : GetSysColorBrush(COLOR_WINDOW));
    ReleaseDC(box, dc);
    return 0;
}

} // namespace

// The text box's context menu, in Italian whatever the system's language.
LRESULT CALLBACK TextBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR control)
{
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, TextBoxProc, 0);
    switch (message) {
    case WM_NCCALCSIZE: return OnTextBoxCalcSize(hwnd, wParam, lParam);
    case WM_NCPAINT: return OnTextBoxNcPaint(hwnd, wParam, lParam);
    case WM_NCHITTEST: { // the margins are the box's too
        const LRESULT hit = DefSubclassProc(hwnd, message, wParam, lParam);
        return hit == HTNOWHERE ? HTCLIENT : hit;
    }
    case WM_SETFONT: { // a new font, new margins
        const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return result;
    }
    }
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
