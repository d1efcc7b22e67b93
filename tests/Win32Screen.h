// SPDX-License-Identifier: MIT
// The Windows build's windows as a test reads them: a bitmap's pixels, the
// screen's, a picture box's, a picture file's as Windows decodes it, and the
// failure report, title and text.
#pragma once

#include <windows.h>

#include <wincodec.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Desk.h"

namespace win32screen {

namespace fs = std::filesystem;

// A bitmap's colours, 0x00RRGGBB each, top row first. (What a 32-bit
// bitmap holds in the top byte is not a colour, and a plain BitBlt ignores it.)
inline std::vector<std::uint32_t> pixelsOf(HBITMAP bitmap)
{
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = info.bmWidth;
    format.bmiHeader.biHeight = -info.bmHeight; // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(std::size_t(info.bmWidth) * info.bmHeight);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, UINT(info.bmHeight), pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    for (std::uint32_t& pixel : pixels)
        pixel &= 0xFFFFFFu;
    return pixels;
}

// A bitmap's colours and size.
inline Shot shotOf(HBITMAP bitmap)
{
    BITMAP size{};
    GetObjectW(bitmap, sizeof size, &size);
    return {size.bmWidth, size.bmHeight, pixelsOf(bitmap)};
}

// A picture file as Windows' own decoder reads it.
inline Shot pixelsOfFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data() + sizeof(BITMAPFILEHEADER));
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT,
                                    bytes.data() + reinterpret_cast<const BITMAPFILEHEADER*>(bytes.data())->bfOffBits,
                                    info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    Shot pixels = shotOf(bitmap);
    DeleteObject(bitmap);
    return pixels;
}

// What a window shows from its client area's top-left corner, read back from
// the screen.
inline std::vector<std::uint32_t> pixelsOnScreen(HWND window, int width, int height)
{
    HDC from = GetDC(window);
    HDC into = CreateCompatibleDC(from);
    HBITMAP bitmap = CreateCompatibleBitmap(from, width, height);
    const HGDIOBJ old = SelectObject(into, bitmap);
    BitBlt(into, 0, 0, width, height, from, 0, 0, SRCCOPY);
    SelectObject(into, old);
    auto pixels = pixelsOf(bitmap);
    DeleteObject(bitmap);
    DeleteDC(into);
    ReleaseDC(window, from);
    return pixels;
}

// What a picture box shows in its top-left corner, once the box has painted
// whatever it owed, with the keyboard taken away so that no focus mark lies
// over the picture.
inline std::vector<std::uint32_t> pixelsShown(HWND box, int width, int height)
{
    SetFocus(nullptr);
    UpdateWindow(box);
    return pixelsOnScreen(box, width, height);
}

// The failure report on screen, if any: its text, and the report closed.
struct ShownReport {
    std::wstring title, text;
};
inline std::optional<ShownReport> takeReport()
{
    // The thread's own message box, whatever its title says.
    HWND report = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) {
            wchar_t kind[16]{};
            GetClassNameW(window, kind, 16);
            if (std::wstring_view(kind) != L"#32770" || !IsWindowVisible(window))
                return TRUE;
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&report));
    if (!report)
        return std::nullopt;
    ShownReport shown;
    wchar_t text[1024]{};
    GetWindowTextW(report, text, 1024);
    shown.title = text;
    GetDlgItemTextW(report, 0xFFFF, text, 1024);
    shown.text = text;
    PostMessageW(report, WM_COMMAND, IDOK, 0);
    return shown;
}

// A PNG's pixels as 0xAARRGGBB, through Windows' own imaging component.
inline Shot loadPng(const fs::path& file)
{
    Shot png;
    IWICImagingFactory* factory = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<void**>(&factory)))
        && SUCCEEDED(factory->CreateDecoderFromFilename(file.wstring().c_str(), nullptr, GENERIC_READ,
                                                        WICDecodeMetadataCacheOnDemand, &decoder))
        && SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(factory->CreateFormatConverter(&converter))
        && SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                           WICBitmapPaletteTypeCustom))) {
        UINT width = 0, height = 0;
        converter->GetSize(&width, &height);
        png.width = int(width), png.height = int(height);
        png.pixels.resize(std::size_t(width) * height);
        converter->CopyPixels(nullptr, width * 4, UINT(png.pixels.size() * 4), reinterpret_cast<BYTE*>(png.pixels.data()));
    }
    for (IUnknown* object : std::initializer_list<IUnknown*>{converter, frame, decoder, factory})
        if (object)
            object->Release();
    return png;
}

} // namespace win32screen
