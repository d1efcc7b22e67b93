// SPDX-License-Identifier: MIT
// The two controls of the program's own: the picture box, and the text box
// with an Italian context menu.
#include "Controls.h"

#include "../BmpCheck.h"
#include "../Dispatch.h"
#include "../Failure.h"
#include "../Layout.h"
#include "Accessible.h"
#include "Text.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <span>
#include <utility>

namespace tk::win32 {

namespace {

constexpr UINT paintFailed = WM_APP + 2;

SIZE sizeOf(HBITMAP bitmap)
{
    BITMAP info;
    if (!bitmap || GetObjectW(bitmap, sizeof info, &info) != sizeof info)
        return {};
    return {info.bmWidth, info.bmHeight};
}

// A plain picture (the game's all are) is widened here, a band of rows at a
// time as it is read, into the screen's own four-byte pixels, and Windows
// only copies each band to where it lies. Widened here, a few bytes at a
// time, the rows cost a fraction of Wine's conversion of three-byte ones,
// which went pixel by pixel into a buffer of its own and was copied again
// from there; and a buffer the size of the picture stayed in Wine's heap,
// free but never given back, for as long as the program ran.
bool drawPlain(HDC dc, CheckedBmp& bmp, const PictureSize& size, std::vector<std::uint8_t>& band)
{
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = size.width;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    band.resize(std::size_t(screenBandRows(size.width)) * std::size_t(size.width) * 4);
    bool drawn = true;
    readScreenBands(bmp, band.data(), [&](int top, int count) {
        format.bmiHeader.biHeight = -count; // top row first, as copied
        drawn = drawn
            && SetDIBitsToDevice(dc, 0, top, DWORD(size.width), DWORD(count), 0, 0, 0, UINT(count), band.data(),
                                 &format, DIB_RGB_COLORS)
                == count;
    });
    return drawn;
}

// A picture in a bitmap made for one paint, to be scaled from: a plain one
// widened here, any other read whole and left to Windows' own decoder.
Bitmap decoded(HDC dc, CheckedBmp& bmp, std::vector<std::uint8_t>& band)
{
    if (const std::optional<PictureSize> size = plainSize(bmp.headers())) {
        Bitmap picture(CreateCompatibleBitmap(dc, size->width, size->height));
        const MemoryDC into(CreateCompatibleDC(dc));
        if (!picture || !into)
            return nullptr;
        const HGDIOBJ old = SelectObject(into.get(), picture.get());
        const bool drawn = drawPlain(into.get(), bmp, *size, band);
        SelectObject(into.get(), old);
        return drawn ? std::move(picture) : nullptr;
    }
    const std::span<const std::uint8_t> file = bmp.whole();
    const auto* whole = reinterpret_cast<const BITMAPINFO*>(file.data() + sizeof(BITMAPFILEHEADER));
    const auto* bits = file.data() + reinterpret_cast<const BITMAPFILEHEADER*>(file.data())->bfOffBits;
    return Bitmap(CreateDIBitmap(dc, &whole->bmiHeader, CBM_INIT, bits, whole, DIB_RGB_COLORS));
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

// A paint of the box's own (the focus mark coming or going, the window
// shown again or at a new scale) reads the file on show afresh.
void paintAfresh(HWND box, HDC dc, PictureBoxState& state)
{
    if (state.source) {
        try {
            CheckedBmp bmp = checkBmp(*state.source);
            if (paintPicture(box, dc, bmp, state))
                return;
            throw PictureError(state.source->shown, "il file non è un'immagine leggibile");
        } catch (...) {
            // No handler to leave here: the report goes to the dispatcher,
            // as if from one, once the paint is over.
            state.failure = std::current_exception();
            state.source.reset();
        }
    }
    paintAround(box, dc, {}, state);
}

} // namespace

RECT drawAtCorner(HDC dc, HBITMAP bitmap, UINT dpi)
{
    const SIZE size = sizeOf(bitmap);
    if (!size.cx)
        return {};
    MemoryDC memory(CreateCompatibleDC(dc));
    HGDIOBJ old = SelectObject(memory.get(), bitmap);
    const RECT drawn{0, 0, MulDiv(size.cx, int(dpi), 96), MulDiv(size.cy, int(dpi), 96)};
    if (dpi == 96) {
        // The window's pictures have fewer colours than the screen, and are
        // converted on their way to it through a buffer the size of what is
        // drawn (Wine's is). A band of rows at a time keeps that buffer
        // small: one the size of the whole picture stayed in the heap, free
        // but never given back, for as long as the program ran.
        constexpr LONG bandRows = 32;
        for (LONG y = 0; y < size.cy; y += bandRows)
            BitBlt(dc, 0, y, size.cx, std::min(bandRows, size.cy - y), memory.get(), 0, y, SRCCOPY);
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

bool paintPicture(HWND box, HDC dc, CheckedBmp& bmp, PictureBoxState& state)
{
    RECT drawn{};
    const std::optional<PictureSize> size = plainSize(bmp.headers());
    if (size && state.dpi == 96) {
        // Straight to the screen: every refresh of the pet's picture.
        if (!drawPlain(dc, bmp, *size, state.band))
            return false;
        drawn = {0, 0, size->width, size->height};
    } else {
        const Bitmap picture = decoded(dc, bmp, state.band);
        if (!picture)
            return false;
        drawn = drawAtCorner(dc, picture.get(), state.dpi);
    }
    paintAround(box, dc, drawn, state);
    return true;
}

// The picture box: its picture at its own size in the top-left corner,
// clipped by the box.
LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<PictureBoxState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        if (state)
            paintAfresh(hwnd, dc, *state);
        EndPaint(hwnd, &paint);
        if (state && state->failure)
            PostMessageW(hwnd, paintFailed, 0, 0);
        return 0;
    }
    case paintFailed:
        if (state && state->failure)
            dispatch([failure = std::exchange(state->failure, nullptr)] { std::rethrow_exception(failure); });
        return 0;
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
