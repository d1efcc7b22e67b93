// SPDX-License-Identifier: MIT
// The Windows backend on real Win32 windows (under Wine in CI), started in a
// folder whose drive holds \covarella\ with the pet's pictures.
#include <gtest/gtest.h>

#include <windows.h>
#include <winternl.h>
#include <cstdint>

#include <oleacc.h>
#include <wincodec.h>

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <cstring>
#include <fstream>

#include "assets/resource.h"
#include "BmpCorpus.h"
#include "BmpSuiteReferences.h"
#include "Win32Screen.h"
#include "ExpectedLayout.h"
#include "PetWindowPlay.h"
#include "ScreenScale.h"
#include "Support.h"
#include "pet/Pictures.h"
#include "toolkit/Application.h"
#include "toolkit/Failure.h"
#include "toolkit/Window.h"
#include "toolkit/WindowCore.h"
#include "toolkit/win32/Win32Controls.h"
#include "toolkit/win32/Win32Dpi.h"
#include "toolkit/win32/Win32Utf16.h"
#include "toolkit/Dispatch.h"
#include "windows/Form1.h"
#include "windows/Form3.h"
#include "windows/Form2.h"

namespace {

namespace fs = std::filesystem;
using namespace win32screen;

class Win32Windows : public testing::Test {
protected:
    // Fresh pictures for every test: the tests share one process, and some
    // change the files.
    void SetUp() override
    {
        freshPictures();
    }

    static HWND petWindow() { return FindWindowW(L"CovarellaWindow", L"Covarella"); }

    // A control as a user's tool would find it: by its class and caption.
    static HWND find(HWND top, const DesignedControl& c)
    {
        const std::string name = c.name;
        if (name == "img")
            return FindWindowExW(top, nullptr, L"CovarellaPicture", nullptr);
        if (name == "testo")
            return FindWindowExW(top, nullptr, L"Edit", nullptr);
        const std::wstring caption(c.caption, c.caption + std::strlen(c.caption));
        return FindWindowExW(top, nullptr, L"Button", caption.c_str());
    }

    tk::Application application;
};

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
        corpus::Placed{"a game picture, bottom row first", {.width = 407, .height = 343}},
        corpus::Placed{"a top-down 24-bit picture", {.width = 407, .height = -343}},
        corpus::Placed{"a 32-bit picture", {.width = 300, .height = 200, .bits = 32}},
        corpus::Placed{"rows padded to four bytes", {.width = 401, .height = 97}}),
    StoryName());

// With nobody typing, the speech line's caret rests after the desktop's
// caret timeout, shown and still, so that the program does not wake for it;
// the next key makes it blink again. (The rest's own wait is cut short here.)
TEST_F(Win32Windows, TheSpeechLinesCaretRestsWithoutTypingAndBlinksAgainAtAKey)
{
    Form2::show();
    HWND line = find(petWindow(), petControl("testo"));
    SetFocus(line);
    auto caretPixelIsDark = [line] {
        POINT at{};
        GetCaretPos(&at);
        HDC dc = GetDC(line);
        const COLORREF pixel = GetPixel(dc, at.x, at.y + 2);
        ReleaseDC(line, dc);
        return GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 3 * 0x40;
    };
    // What the caret's pixel shows over two of its blinks, the program running.
    auto seen = [&] {
        std::set<bool> dark;
        for (DWORD start = GetTickCount(); GetTickCount() - start < 2 * GetCaretBlinkTime() + 100; Sleep(20)) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            dark.insert(caretPixelIsDark());
        }
        return dark;
    };
    const std::set<bool> blinking{false, true}, still{true};
    ASSERT_EQ(seen(), blinking) << "the caret blinks with the focus";
    SendMessageW(line, WM_TIMER, tk::win32::caretRestTimer, 0);
    EXPECT_EQ(seen(), still) << "the caret rests, shown and still";
    RedrawWindow(line, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_TRUE(caretPixelIsDark()) << "a repaint keeps it";
    SendMessageW(line, WM_KEYDOWN, VK_END, 1);
    EXPECT_EQ(seen(), blinking) << "a key makes it blink again";
    SendMessageW(line, WM_TIMER, tk::win32::caretRestTimer, 0);
    EXPECT_EQ(seen(), still) << "and it rests again, as often as it is left";
    SetFocus(find(petWindow(), petControl("pul4")));
    SetFocus(line);
    EXPECT_EQ(seen(), blinking) << "the focus back, it blinks again";
}

// Windows' screen readers speak an alert wherever the focus is: each need
// and each new picture raises one from an object of the alert role named by
// what is to be said; a refresh that keeps the picture raises none.
TEST_F(Win32Windows, EachNeedAndEachNewPictureRaisesAnAlertNamedInItalian)
{
    static std::vector<std::pair<long, std::string>>* alerts = nullptr;
    std::vector<std::pair<long, std::string>> heard; // role and name of each alert's object
    alerts = &heard;
    HWINEVENTHOOK hook = SetWinEventHook(
        EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr,
        [](HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
            IAccessible* accessible = nullptr;
            VARIANT self;
            if (AccessibleObjectFromEvent(hwnd, object, child, &accessible, &self) != S_OK)
                return;
            BSTR name = nullptr;
            VARIANT role;
            VariantInit(&role);
            accessible->get_accName(self, &name);
            accessible->get_accRole(self, &role);
            alerts->emplace_back(role.vt == VT_I4 ? role.lVal : 0, tk::win32::utf8(name ? name : L""));
            SysFreeString(name);
            accessible->Release();
        },
        GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(hook);
    auto pump = [] {
        for (DWORD start = GetTickCount(); GetTickCount() - start < 200; Sleep(10)) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
        }
    };
    Form2::show();
    tk::Window& pet = *tk::WindowCore::loadedWindows().front();
    // A screen reader asks the alert's object what it says as the event
    // reaches it, as the tests do: each step is heard before the next.
    SendMessageW(find(petWindow(), petControl("pul4")), BM_CLICK, 0, 0); // Nascita: the egg
    pump();
    pet.setText("testo", "ho fame");
    pump();
    pet.setPicture("img", pet::picturePath(pet::Picture::uovo), pet::description(pet::Picture::uovo));
    pump();
    pet.setPicture("img", pet::picturePath(pet::Picture::morte), pet::description(pet::Picture::morte));
    pump();
    UnhookWinEvent(hook);
    const std::vector<std::pair<long, std::string>> expected{
        {ROLE_SYSTEM_ALERT, "Uovo"}, {ROLE_SYSTEM_ALERT, "ho fame"}, {ROLE_SYSTEM_ALERT, "Pulcino morto"}};
    EXPECT_EQ(heard, expected) << "the egg, hunger, the egg again (no alert), the dead chick";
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

} // namespace
