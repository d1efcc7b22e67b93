// SPDX-License-Identifier: MIT
// The Windows backend on real Win32 windows (under Wine in CI), started in a
// folder whose drive holds \covarella\ with the pet's pictures.
#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>
#include <psapi.h>
#include <wincodec.h>

#include <filesystem>
#include <cstring>
#include <fstream>

#include "assets/resource.h"
#include "BmpCorpus.h"
#include "BmpSuiteReferences.h"
#include "Desk.h"
#include "ExpectedLayout.h"
#include "PetWindowPlay.h"
#include "ScreenScale.h"
#include "Support.h"
#include "toolkit/Application.h"
#include "toolkit/Failure.h"
#include "toolkit/Window.h"
#include "toolkit/win32/Win32Dpi.h"
#include "toolkit/win32/Win32Utf16.h"
#include "toolkit/Dispatch.h"
#include "windows/Form1.h"
#include "windows/Form3.h"
#include "windows/Form2.h"

namespace {

namespace fs = std::filesystem;

class Win32Windows : public testing::Test {
protected:
    // Fresh pictures for every test: the tests share one process, and some
    // change the files.
    void SetUp() override
    {
        guard::remove(pictureFolder());
        layOutPictures(ASSETS_DIR);
    }

    static HWND petWindow() { return FindWindowW(L"CovarellaWindow", L"Covarella"); }

    // A control as a user's tool would find it: by its class and caption.
    static HWND find(HWND top, const ExpectedControl& c)
    {
        const std::string name = c.name;
        if (name == "img")
            return FindWindowExW(top, nullptr, L"CovarellaPicture", nullptr);
        if (name == "testo")
            return FindWindowExW(top, nullptr, L"Edit", nullptr);
        const std::wstring caption(c.caption, c.caption + std::strlen(c.caption));
        return FindWindowExW(top, nullptr, L"Button", caption.c_str());
    }

    static PixelRect inClient(HWND top, HWND control)
    {
        RECT r;
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&r), 2);
        return {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
    }

    tk::Application application;
};

TEST_F(Win32Windows, ThePetWindowIsLaidOutAsInTheLinuxBuild)
{
    Form2::show();
    HWND top = petWindow();
    ASSERT_NE(top, nullptr);
    RECT client;
    GetClientRect(top, &client);
    POINT corner{0, 0};
    ClientToScreen(top, &corner);
    expectPlace({int(corner.x), int(corner.y), int(client.right), int(client.bottom)}, petClient, "client area");

    PixelRect frame{};
    for (const ExpectedControl& c : petControls) {
        HWND h = find(top, c);
        ASSERT_NE(h, nullptr) << c.name;
        PixelRect expected = c.place;
        if (std::string(c.name) == "img") // a sibling of the frame here, not its child
            expected.left += frame.left, expected.top += frame.top;
        if (std::string(c.name) == "Frame")
            frame = c.place;
        expectPlace(inClient(top, h), expected, c.name);
        EXPECT_EQ(bool(GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE), c.visible) << c.name;
    }

    // The keyboard starts on the picture and tabs through the visible controls in order.
    HWND img = find(top, petControl("img"));
    EXPECT_EQ(GetFocus(), img);
    HWND next = GetNextDlgTabItem(top, img, FALSE);
    EXPECT_EQ(next, find(top, petControl("pul4"))) << "pul4";
    next = GetNextDlgTabItem(top, next, FALSE);
    EXPECT_EQ(next, find(top, petControl("testo"))) << "testo";
    EXPECT_EQ(GetNextDlgTabItem(top, next, FALSE), img);
}

TEST_F(Win32Windows, VisibleIsTheFlagLastSetEvenWhileTheWindowIsNotOnScreen)
{
    tk::Window& window = tk::load(Form2::layout);
    EXPECT_TRUE(window.visible("pul4"));
    EXPECT_FALSE(window.visible("pul9"));
    window.setVisible("pul9", true);
    EXPECT_TRUE(window.visible("pul9"));
    window.show();
    ShowWindow(petWindow(), SW_MINIMIZE);
    window.setVisible("pul4", false);
    EXPECT_FALSE(window.visible("pul4"));
    EXPECT_TRUE(window.visible("pul9"));
}

TEST_F(Win32Windows, HoursOfPicturesLeakNoGdiObject)
{
    tk::Window& window = tk::load(Form2::layout);
    window.show();
    window.setPicture("img", "\\covarella\\pulcino.bmp", "prova");
    const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    for (int tick = 0; tick < 400; ++tick) {
        window.setPicture("img", tick % 2 ? "\\covarella\\pulcino.bmp" : "\\covarella\\mangiare.bmp", "prova");
        EXPECT_THROW(window.setPicture("img", "\\covarella\\nessuna.bmp", "prova"), tk::PictureError);
    }
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
}

// A bitmap's colours, 0x00RRGGBB each, top row first. (What a 32-bit
// bitmap holds in the top byte is not a colour, and a plain BitBlt ignores it.)
std::vector<std::uint32_t> pixelsOf(HBITMAP bitmap)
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
Shot shotOf(HBITMAP bitmap)
{
    BITMAP size{};
    GetObjectW(bitmap, sizeof size, &size);
    return {size.bmWidth, size.bmHeight, pixelsOf(bitmap)};
}

// A picture file as Windows' own decoder reads it.
Shot pixelsOfFile(const fs::path& file)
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
std::vector<std::uint32_t> pixelsOnScreen(HWND window, int width, int height)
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
std::vector<std::uint32_t> pixelsShown(HWND box, int width, int height)
{
    SetFocus(nullptr);
    UpdateWindow(box);
    return pixelsOnScreen(box, width, height);
}

// The failure report on screen, if any: its text, and the report closed.
std::optional<std::wstring> takeReport()
{
    HWND report = FindWindowW(L"#32770", L"Covarella");
    if (!report)
        return std::nullopt;
    wchar_t text[1024]{};
    GetDlgItemTextW(report, 0xFFFF, text, 1024);
    PostMessageW(report, WM_COMMAND, IDOK, 0);
    return text;
}

// A PNG's pixels as 0xAARRGGBB, through Windows' own imaging component.
Shot loadPng(const fs::path& file)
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

TEST_F(Win32Windows, EveryFileOfTheOwnCorpusIsShownOrRefusedAsTheCheckSaysAndLeaksNothing)
{
    tk::Window& window = tk::load(Form2::layout);
    window.setPicture("img", "\\covarella\\pulcino.bmp", "prova");
    const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    for (const corpus::File& file : corpus::files()) {
        std::ofstream(pictureFolder() / "prova.bmp", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
        try {
            window.setPicture("img", "\\covarella\\prova.bmp", "prova");
            EXPECT_TRUE(file.accepted) << file.story << " was shown";
        } catch (const tk::PictureError& refused) {
            EXPECT_FALSE(file.accepted) << file.story << ": " << refused.reason;
        }
    }
    window.setPicture("img", "\\covarella\\pulcino.bmp", "prova");
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
}

// Plain pictures reach the box through the check's own loop: every pixel in
// its place, whatever the row order, the depth or the padding, and a bitmap
// held before, of another size, replaced.
class PlainPicture : public Win32Windows, public testing::WithParamInterface<corpus::Placed> {};

TEST_P(PlainPicture, LandsInTheBoxEachPixelInItsPlace)
{
    const corpus::Recipe& recipe = GetParam().recipe;
    const auto file = corpus::placePicture(recipe);
    std::ofstream(pictureFolder() / "prova.bmp", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    Form2::show();
    tk::Window& window = *tk::WindowCore::loadedWindows().front();
    window.setPicture("img", "\\covarella\\pulcino.bmp", "prova"); // a picture of another size first
    window.setPicture("img", "\\covarella\\prova.bmp", "prova");
    const int height = std::abs(recipe.height);
    const std::vector<std::uint32_t> shown = pixelsShown(find(petWindow(), petControl("img")), recipe.width, height);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < recipe.width; ++x)
            wrong += shown[std::size_t(y) * recipe.width + x] != (corpus::placeColour(x, y) & 0xFFFFFFu);
    EXPECT_EQ(wrong, 0) << "pixels out of place";
}

INSTANTIATE_TEST_SUITE_P(
    Win32, PlainPicture,
    testing::Values(
        corpus::Placed{"a game picture, bottom row first", {.width = 404, .height = 340}},
        corpus::Placed{"a top-down 24-bit picture", {.width = 404, .height = -340}},
        corpus::Placed{"a 32-bit picture", {.width = 300, .height = 200, .bits = 32}},
        corpus::Placed{"rows padded to four bytes", {.width = 401, .height = 97}}),
    StoryName());

TEST_F(Win32Windows, OkUnloadsTheTitleWindowBeforeThePetWindowShowsAndTheProgramGoesOn)
{
    Form1::show();
    HWND title = FindWindowW(L"CovarellaWindow", L"Covarella");
    ASSERT_NE(title, nullptr);
    SendMessageW(FindWindowExW(title, nullptr, L"Button", L"OK"), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowVisible(title) && IsWindow(title)) << "the title window is gone";
    HWND pet = petWindow();
    ASSERT_NE(pet, nullptr);
    EXPECT_NE(pet, title);
    EXPECT_TRUE(IsWindowVisible(pet));
    SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        PostQuitMessage(7);
    });
    EXPECT_EQ(application.run(), 7) << "the program did not end when the title window was removed";
    EXPECT_FALSE(IsWindow(title));
    EXPECT_EQ(tk::WindowCore::loadedWindows().size(), 1u);
}


// Hours of play in a few seconds: 100,000 pictures through the real picture
// box leave memory and Windows' object counts where the first thousand did.
TEST_F(Win32Windows, AHundredThousandPicturesLeakNoMemoryAndNoObject)
{
    for (const auto& [name, width] : {std::pair{"piccola.bmp", 2}, {"piccolina.bmp", 3}}) {
        const corpus::Bytes tiny = corpus::build({.width = width, .height = 2});
        std::ofstream(pictureFolder() / name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(tiny.data()), std::streamsize(tiny.size()));
    }
    Form2::show();
    tk::Window& window = *tk::WindowCore::loadedWindows().front();
    struct Counts {
        DWORD gdi, user;
        SIZE_T resident;
    };
    auto counts = [] {
        PROCESS_MEMORY_COUNTERS memory{};
        GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
        return Counts{GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
                      GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), memory.WorkingSetSize};
    };
    Counts afterFirstThousand{};
    for (int load = 1; load <= 100000; ++load) {
        window.setPicture("img", load % 2 ? "\\covarella\\piccola.bmp" : "\\covarella\\piccolina.bmp", "prova");
        if (load % 1000 == 0) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
        }
        if (load == 1000)
            afterFirstThousand = counts();
    }
    const Counts end = counts();
    EXPECT_EQ(end.gdi, afterFirstThousand.gdi) << "GDI objects";
    EXPECT_EQ(end.user, afterFirstThousand.user) << "USER objects";
    // The allocator may keep a page or two more; a leak of even a few bytes a
    // picture would show as megabytes.
    EXPECT_LE(std::int64_t(end.resident) - std::int64_t(afterFirstThousand.resident), 1024 * 1024) << "bytes more";
}

// What Windows' accessibility layer tells a screen reader of a window's
// client area, asked as a screen reader asks.
struct Heard {
    LONG role = 0;
    std::wstring name, description;
};

Heard heard(HWND window)
{
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))))
        return {};
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role{};
    BSTR name = nullptr, description = nullptr;
    object->get_accRole(self, &role);
    object->get_accName(self, &name);
    object->get_accDescription(self, &description);
    Heard h{role.vt == VT_I4 ? role.lVal : 0, name ? name : L"", description ? description : L""};
    SysFreeString(name);
    SysFreeString(description);
    object->Release();
    return h;
}

TEST_F(Win32Windows, ScreenReadersHearWhatThePictureShowsAndWhatEachWindowIs)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Form1::show();
    HWND title = FindWindowW(L"CovarellaWindow", L"Covarella");
    const Heard titleWindow = heard(title);
    EXPECT_EQ(titleWindow.role, ROLE_SYSTEM_DIALOG);
    EXPECT_NE(titleWindow.description.find(L"Versione 1.00"), std::wstring::npos) << "the title picture's text";
    SendMessageW(FindWindowExW(title, nullptr, L"Button", L"OK"), BM_CLICK, 0, 0);

    HWND top = petWindow();
    EXPECT_EQ(heard(top).role, ROLE_SYSTEM_CLIENT) << "a plain frame, as Windows has it";
    HWND img = find(top, petControl("img")), nascita = find(top, petControl("pul4")), testo = find(top, petControl("testo"));
    EXPECT_EQ(heard(img).role, ROLE_SYSTEM_GRAPHIC);
    EXPECT_EQ(heard(img).name, L"Nessuna immagine");
    EXPECT_EQ(heard(testo).name, L"Il pulcino dice");
    EXPECT_EQ(heard(testo).role, ROLE_SYSTEM_TEXT);
    SetFocus(nascita);
    SendMessageW(nascita, BM_CLICK, 0, 0);
    EXPECT_EQ(heard(img).name, L"Uovo");
    EXPECT_EQ(GetFocus(), testo)
        << "Nascita hid itself: the keyboard goes on to the next control in tab order, the speech line";
    tk::WindowCore::loadedWindows().front()->setText("testo", "ho fame");
    DWORD from = 0, to = 0;
    SendMessageW(testo, EM_GETSEL, WPARAM(&from), LPARAM(&to));
    EXPECT_EQ(std::pair(from, to), std::pair(DWORD(7), DWORD(7))) << "the caret after the need the program wrote";
}

// The speech line's text sits in the middle of its height, as on Linux, and
// a click anywhere in the box reaches it.
TEST_F(Win32Windows, TheSpeechLineSitsInTheMiddleOfItsBox)
{
    Form2::show();
    HWND testo = find(petWindow(), petControl("testo"));
    RECT window, client;
    GetWindowRect(testo, &window);
    GetClientRect(testo, &client);
    MapWindowPoints(testo, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const int above = client.top - window.top, below = window.bottom - client.bottom;
    EXPECT_GT(above, 4) << "the line is not at the top";
    EXPECT_LE(std::abs(above - below), 1) << above << " above, " << below << " below";
    EXPECT_EQ(SendMessageW(testo, WM_NCHITTEST, 0, MAKELPARAM(window.left + 5, window.top + 3)), HTCLIENT);
}

// The picture box takes the keyboard first, and shows it has it: a focus
// rectangle just inside its edge, gone when the focus moves on.
// While the about window is up, the pet window takes no keys and no clicks:
// not its shortcuts (Ctrl+A would open a second about window, Ctrl+E end the
// program), not its buttons. The input is queued before the about window's
// own loop starts, and reaches the pet window's controls inside it.
TEST_F(Win32Windows, WhileTheAboutWindowIsUpThePetWindowTakesNoInput)
{
    Form2::show();
    HWND top = petWindow();
    HWND line = find(top, petControl("testo")), nascita = find(top, petControl("pul4"));
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    for (WPARAM key : {WPARAM('A'), WPARAM('E')}) {
        PostMessageW(line, WM_KEYDOWN, key, 1);
        PostMessageW(line, WM_KEYUP, key, 0xC0000001);
    }
    PostMessageW(nascita, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(nascita, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // A timer's message comes only once the queue is empty: the about
    // windows up are counted after all the input has been handled.
    static int aboutWindows;
    aboutWindows = 0;
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        HWND about = nullptr;
        while ((about = FindWindowExW(nullptr, about, L"CovarellaWindow", L"Informazioni sull'autore")))
            ++aboutWindows;
        for (int i = 0; i < aboutWindows; ++i)
            PostMessageW(FindWindowW(L"CovarellaWindow", L"Informazioni sull'autore"), WM_CLOSE, 0, 0);
    });
    Form3::showModal();
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(aboutWindows, 1) << "Ctrl+A opened no second about window";
    EXPECT_TRUE(IsWindow(top) && !tk::ending()) << "Ctrl+E did not end the program";
    EXPECT_TRUE(IsWindowVisible(nascita)) << "the click on Nascita hatched nothing";
    EXPECT_TRUE(IsWindowEnabled(top)) << "the pet window takes input again";
}

// A screen reader may open the about window with no window of the program
// active: another program's window is, here one on a thread of its own. Once
// it is closed, the pet window is as it was.
TEST_F(Win32Windows, TheAboutWindowOpenedWithNoWindowActiveClosesCleanly)
{
    Form2::show();
    HWND top = petWindow();
    HANDLE activated = CreateEventW(nullptr, TRUE, FALSE, nullptr), done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    struct Other {
        HANDLE activated, done;
    } other{activated, done};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            auto* o = static_cast<Other*>(p);
            HWND w = CreateWindowExW(0, L"STATIC", L"Un altro programma", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                     100, nullptr, nullptr, nullptr, nullptr);
            SetForegroundWindow(w);
            SetActiveWindow(w);
            SetEvent(o->activated);
            MSG m;
            while (WaitForSingleObject(o->done, 0) == WAIT_TIMEOUT)
                if (MsgWaitForMultipleObjects(1, &o->done, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
                    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
                        DispatchMessageW(&m);
            DestroyWindow(w);
            return 0;
        },
        &other, 0, nullptr);
    WaitForSingleObject(activated, 5000);
    // This thread learns of it from its messages.
    for (DWORD start = GetTickCount(); GetActiveWindow() && GetTickCount() - start < 5000;) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
        Sleep(10);
    }
    ASSERT_EQ(GetActiveWindow(), nullptr) << "a window of this thread is still active";

    static int aboutWindows;
    aboutWindows = 0;
    SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        if (HWND about = FindWindowW(L"CovarellaWindow", L"Informazioni sull'autore")) {
            ++aboutWindows;
            PostMessageW(about, WM_CLOSE, 0, 0);
        }
    });
    // As a screen reader's action on the menu item does: the command itself.
    SendMessageW(top, WM_COMMAND, MAKEWPARAM(GetMenuItemID(GetSubMenu(GetMenu(top), 1), 0), 0), 0);
    SetEvent(done);
    WaitForSingleObject(thread, 5000);
    for (HANDLE h : {thread, activated, done})
        CloseHandle(h);
    EXPECT_EQ(aboutWindows, 1) << "the about window came up";
    EXPECT_FALSE(IsWindowVisible(FindWindowW(L"CovarellaWindow", L"Informazioni sull'autore"))) << "and went";
    EXPECT_TRUE(IsWindow(top) && IsWindowEnabled(top) && !tk::ending()) << "the pet window takes input again";
}

// The speech line's context menu in Italian whatever the system's language,
// opened from the keyboard as from the mouse; Copia copies.
TEST_F(Win32Windows, TheSpeechLinesContextMenuIsInItalianAndCopies)
{
    Form2::show();
    HWND line = find(petWindow(), petControl("testo"));
    SetWindowTextW(line, L"ho fame");
    SendMessageW(line, EM_SETSEL, 0, -1);
    static std::vector<std::wstring> items;
    items.clear();
    // Read while the menu is up, then pick Copia by its access key.
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        HWND popup = FindWindowW(L"#32768", nullptr);
        auto* menu = popup ? reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)) : nullptr;
        bool copia = false;
        for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
            wchar_t text[64]{};
            GetMenuStringW(menu, UINT(i), text, 64, MF_BYPOSITION);
            if (text[0])
                items.emplace_back(text);
            copia = copia || std::wstring(text) == L"&Copia";
        }
        if (copia)
            PostMessageW(popup, WM_CHAR, L'c', 0); // its access key
        else
            EndMenu();
    });
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    SendMessageW(line, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(line), MAKELPARAM(-1, -1)); // Shift+F10
    EXPECT_EQ(items, (std::vector<std::wstring>{L"&Annulla", L"&Taglia", L"&Copia", L"&Incolla", L"&Elimina",
                                               L"&Seleziona tutto"}));
    std::wstring copied;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            copied = static_cast<const wchar_t*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    EXPECT_EQ(copied, L"ho fame") << "Copia copied the selection";
}

TEST_F(Win32Windows, EscapeAndReturnCloseTheAboutWindow)
{
    for (UINT key : {VK_ESCAPE, VK_RETURN}) {
        tk::load(Form3::layout).show();
        HWND about = FindWindowW(L"CovarellaWindow", L"Informazioni sull'autore");
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(heard(about).role, ROLE_SYSTEM_DIALOG);
        PostMessageW(about, WM_KEYDOWN, key, 1);
        EXPECT_EQ(application.run(), 0) << "the about window, the only one, closed";
        EXPECT_FALSE(IsWindow(about)) << key;
        tk::clearEnding();
    }
}

} // namespace

namespace {

// The screen as the Win32 build shows it: every place and shot in the
// screen's own pixels, for the build lays out at the screen's DPI.
class Win32Desk final : public Desk {
public:
    Win32Desk()
    {
        guard::remove(pictureFolder());
        layOutPictures(ASSETS_DIR);
    }

    int layoutDpi() override { return screenDpi(); }
    int screenDpi() override
    {
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        return dpi;
    }

    PixelRect place(const tk::Layout& layout, std::string_view name) override
    {
        HWND top = windowOf(layout);
        HWND control = top ? controlOf(top, layout, name) : nullptr;
        if (!control) {
            ADD_FAILURE() << "no control " << name;
            return {};
        }
        RECT r;
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&r), 2);
        return {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
    }

    Shot shot(const tk::Layout& layout) override
    {
        HWND top = windowOf(layout);
        if (!top)
            return {};
        RECT client;
        GetClientRect(top, &client);
        RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return {int(client.right), int(client.bottom), pixelsOnScreen(top, int(client.right), int(client.bottom))};
    }

    Shot embedded(tk::EmbeddedPicture picture) override
    {
        auto* bitmap = static_cast<HBITMAP>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(picture == tk::EmbeddedPicture::title ? IDB_TITLE : IDB_ABOUT),
                       IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        Shot shot = shotOf(bitmap);
        DeleteObject(bitmap);
        return shot;
    }


    Shot pictureFile(const std::filesystem::path& file) override { return pixelsOfFile(file); }

    Shot insideOf(const tk::Layout& layout, std::string_view box) override
    {
        HWND h = controlOn(layout, box);
        if (!h)
            return {};
        RECT inside;
        GetClientRect(h, &inside);
        UpdateWindow(h);
        return {int(inside.right), int(inside.bottom), pixelsOnScreen(h, int(inside.right), int(inside.bottom))};
    }

    void focus(const tk::Layout& layout, std::string_view name) override
    {
        if (HWND h = controlOn(layout, name))
            SetFocus(h);
    }
    bool hasFocus(const tk::Layout& layout, std::string_view name) override
    {
        HWND h = controlOn(layout, name);
        return h && GetFocus() == h;
    }

    Shot shownIn(const tk::Layout& layout, std::string_view box, int width, int height) override
    {
        HWND h = controlOn(layout, box);
        return h ? Shot{width, height, pixelsShown(h, width, height)} : Shot{};
    }

    void click(const tk::Layout& layout, std::string_view button) override
    {
        if (HWND h = controlOn(layout, button))
            SendMessageW(h, BM_CLICK, 0, 0);
    }

    Shot reference(const std::filesystem::path& png) override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        Shot shot = loadPng(png);
        CoUninitialize();
        return shot;
    }

    bool shows(const tk::Layout& layout) override { return find(layout) != nullptr; }
    void clickSoon(const tk::Layout& layout, std::string_view button) override
    {
        if (HWND h = controlOn(layout, button))
            PostMessageW(h, BM_CLICK, 0, 0);
    }

    Reported runThroughReports(const std::function<void()>& behindTheBox) override
    {
        static Reported* run;
        static const std::function<void()>* behind;
        Reported reported;
        run = &reported;
        behind = &behindTheBox;
        // Reads and closes the report, once ticks have fallen due behind it
        // (the close is handled only once this returns).
        const UINT_PTR watch = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
            if (const auto report = takeReport()) {
                run->reports.push_back(tk::win32::utf8(*report));
                (*behind)();
            }
        });
        const fs::path errors = guard::folder().freshFolder("stderr") / "stderr.txt";
        HANDLE file = CreateFileW(errors.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        const HANDLE saved = GetStdHandle(STD_ERROR_HANDLE);
        SetStdHandle(STD_ERROR_HANDLE, file);
        reported.status = application.run();
        SetStdHandle(STD_ERROR_HANDLE, saved);
        CloseHandle(file);
        KillTimer(nullptr, watch);
        reported.standardError = takeFile(errors);
        return reported;
    }

    std::size_t nativeObjects() override
    {
        return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS) + GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    }
    bool onScreen(const tk::Layout& layout, std::string_view name) override
    {
        HWND h = controlOn(layout, name);
        return h && IsWindowVisible(h);
    }
    std::string textOf(const tk::Layout& layout, std::string_view name) override
    {
        HWND h = controlOn(layout, name);
        wchar_t text[256]{};
        if (h)
            GetWindowTextW(h, text, 256);
        return tk::win32::utf8(text);
    }

    // Through the program's own message loop, as the keyboard's keys come.
    void press(const tk::Layout& layout, std::string_view control, Key key) override
    {
        HWND focus = controlOn(layout, control);
        if (!focus) {
            ADD_FAILURE() << "no control " << control;
            return;
        }
        SetFocus(focus);
        const WPARAM code = key == Key::escape ? VK_ESCAPE : VK_RETURN;
        const LPARAM keypad = key == Key::enter ? 1 << 24 : 0; // the keypad's Enter is an extended key
        PostMessageW(focus, WM_KEYDOWN, code, 1 | keypad);
        PostMessageW(focus, WM_KEYUP, code, LPARAM(0xC0000001) | keypad);
        PostQuitMessage(0);
        application.run();
    }

    void closeAll() override
    {
        tk::WindowCore::closeAll();
        tk::clearEnding();
    }

    // As the message loop hands a shortcut key on: the command of the menu
    // item that carries it, from an accelerator.
    void shortcut(const tk::Layout& layout, char letter) override
    {
        HWND top = windowOf(layout);
        HMENU bar = top ? GetMenu(top) : nullptr;
        const std::wstring key = L"\tCtrl+" + std::wstring(1, wchar_t(letter));
        for (int m = 0; bar && m < GetMenuItemCount(bar); ++m) {
            HMENU menu = GetSubMenu(bar, m);
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                wchar_t text[128]{};
                GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
                const std::wstring caption = text;
                if (caption.size() > key.size() && caption.compare(caption.size() - key.size(), key.size(), key) == 0) {
                    SendMessageW(top, WM_COMMAND, MAKEWPARAM(GetMenuItemID(menu, i), 1), 0);
                    return;
                }
            }
        }
        ADD_FAILURE() << "no menu item with Ctrl+" << letter;
    }

    int runWith(const std::function<void()>& inTheRun, std::chrono::milliseconds time, int status) override
    {
        static const std::function<void()>* first;
        first = &inTheRun;
        SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR timer, DWORD) {
            KillTimer(nullptr, timer);
            (*first)();
        });
        return runFor(time, status);
    }

    int runFor(std::chrono::milliseconds time, int status) override
    {
        static int stopWith;
        stopWith = status;
        const UINT_PTR stop =
            SetTimer(nullptr, 0, UINT(time.count()), [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(stopWith); });
        const int ended = application.run();
        KillTimer(nullptr, stop);
        return ended;
    }

    // The pet window and its controls, for what only Win32 can do to them.
    static HWND petTop() { return windowOf(Form2::layout); }
    static HWND petControl(std::string_view name) { return controlOf(petTop(), Form2::layout, name); }

private:
    static std::wstring wide(std::string_view text) { return {text.begin(), text.end()}; }

    // The window shown for `layout`: the one with its caption that holds its
    // first control.
    static HWND controlOn(const tk::Layout& layout, std::string_view name)
    {
        HWND top = windowOf(layout);
        return top ? controlOf(top, layout, name) : nullptr;
    }
    static HWND windowOf(const tk::Layout& layout)
    {
        HWND top = find(layout);
        if (!top)
            ADD_FAILURE() << "no window " << layout.caption << " on screen";
        return top;
    }
    static HWND find(const tk::Layout& layout)
    {
        const std::wstring caption = wide(layout.caption);
        for (HWND top = FindWindowW(L"CovarellaWindow", caption.c_str()); top;
             top = FindWindowExW(nullptr, top, L"CovarellaWindow", caption.c_str()))
            if (IsWindowVisible(top) && (layout.controls.empty() || controlOf(top, layout, layout.controls[0].name)))
                return top;
        return nullptr;
    }

    // A control as a user's tool would find it: by its class and caption.
    static HWND controlOf(HWND top, const tk::Layout& layout, std::string_view name)
    {
        for (const tk::Control& c : layout.controls)
            if (c.name == name)
                switch (c.kind) {
                case tk::Kind::PictureBox: return FindWindowExW(top, nullptr, L"CovarellaPicture", nullptr);
                case tk::Kind::TextBox: return FindWindowExW(top, nullptr, L"Edit", nullptr);
                case tk::Kind::Button:
                case tk::Kind::Frame: return FindWindowExW(top, nullptr, L"Button", wide(c.text).c_str());
                }
        return nullptr;
    }
};

} // namespace

std::vector<Repaint> repaints()
{
    return {
            Repaint{"the focus coming to the box", [](Desk&) { SetFocus(Win32Desk::petControl("img")); }},
            Repaint{"a click on the box",
                    [](Desk&) {
                        HWND box = Win32Desk::petControl("img");
                        SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
                        SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
                    }},
            Repaint{"the whole window painted anew",
                    [](Desk&) {
                        RedrawWindow(Win32Desk::petTop(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
                    }},
            Repaint{"the window minimised and restored",
                    [](Desk&) {
                        HWND pet = Win32Desk::petTop();
                        ShowWindow(pet, SW_MINIMIZE);
                        ShowWindow(pet, SW_RESTORE);
                    }},
            Repaint{"the screen s scale changed and changed back", [](Desk&) {
                        HWND pet = Win32Desk::petTop();
                        for (const WORD dpi : {144, 96}) {
                            RECT r;
                            GetWindowRect(pet, &r);
                            SendMessageW(pet, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&r));
                            UpdateWindow(pet);
                        }
                    }},
    };
}

std::unique_ptr<Desk> makeDesk() { return std::make_unique<Win32Desk>(); }
