// SPDX-License-Identifier: MIT
// The picture box: the picture it holds, made from a checked file, drawn at
// the screen's scale, and a focus mark when it has the keyboard.
#include "Win32Controls.h"

#include "../PlainPixels.h"
#include "Win32Accessible.h"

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

// The box's sunken edge: one pixel wide at 96 dpi, and as wide as the
// screen's scale makes a pixel, so that a picture drawn at the scale fills
// the inside at every whole scale, as the box's outside grows with it.
int edgeWidth(const PictureBoxState* state) { return state ? std::max(1, MulDiv(1, int(state->dpi), 96)) : 1; }

void paintEdge(HWND box, int width)
{
    const WindowDC frame(box, WindowDC::wholeWindow);
    RECT edge;
    GetWindowRect(box, &edge);
    OffsetRect(&edge, -edge.left, -edge.top);
    for (int ring = 0; ring < width; ++ring)
        DrawEdge(frame.get(), &edge, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
}

} // namespace

Bitmap plainBitmap(const CheckedBmp& bmp)
{
    const BmpHeader& h = bmp.header;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = LONG(h.width);
    format.bmiHeader.biHeight = -LONG(h.height); // top row first, as copyPlain writes them
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    const WindowDC screen(nullptr);
    Bitmap picture(CreateDIBSection(screen.get(), &format, DIB_RGB_COLORS, &pixels, nullptr, 0));
    if (picture)
        copyPlain(bmp.header, bmp.bytes, static_cast<std::uint8_t*>(pixels), std::size_t(h.width) * 4);
    return picture;
}

Bitmap decodedBitmap(const CheckedBmp& bmp)
{
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bmp.bytes.data() + sizeof(BITMAPFILEHEADER));
    const WindowDC screen(nullptr);
    return Bitmap(CreateDIBitmap(screen.get(), &info->bmiHeader, CBM_INIT, bmp.bytes.data() + bmp.header.pixelOffset,
                                 info, DIB_RGB_COLORS));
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
// corner of its inside, clipped by the box, within a sunken edge.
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
    case WM_NCCALCSIZE: {
        RECT* inside = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        const int edge = edgeWidth(state);
        InflateRect(inside, -edge, -edge);
        return 0;
    }
    case WM_NCPAINT:
        paintEdge(hwnd, edgeWidth(state));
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

} // namespace tk::win32
