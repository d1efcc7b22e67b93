// The Windows backend on real Win32 windows (under Wine in CI), started in a
// folder whose drive holds \covarella\ with the pet's pictures.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <cstring>
#include <fstream>

#include "ExpectedLayout.h"
#include "toolkit/Application.h"
#include "toolkit/Failure.h"
#include "toolkit/Window.h"
#include "windows/Form2.h"

namespace {

namespace fs = std::filesystem;

class Win32Windows : public testing::Test {
protected:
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

void expectNear(const PixelRect& actual, const PixelRect& expected, const char* what)
{
    EXPECT_LE(std::abs(actual.left - expected.left), 1) << what << " left";
    EXPECT_LE(std::abs(actual.top - expected.top), 1) << what << " top";
    EXPECT_LE(std::abs(actual.width - expected.width), 1) << what << " width";
    EXPECT_LE(std::abs(actual.height - expected.height), 1) << what << " height";
}

TEST_F(Win32Windows, ThePetWindowIsLaidOutAsInTheLinuxBuild)
{
    Form2::show();
    HWND top = petWindow();
    ASSERT_NE(top, nullptr);
    RECT client;
    GetClientRect(top, &client);
    POINT corner{0, 0};
    ClientToScreen(top, &corner);
    expectNear({int(corner.x), int(corner.y), int(client.right), int(client.bottom)}, petClient, "client area");

    PixelRect frame{};
    for (const ExpectedControl& c : petControls) {
        HWND h = find(top, c);
        ASSERT_NE(h, nullptr) << c.name;
        PixelRect expected = c.place;
        if (std::string(c.name) == "img") // a sibling of the frame here, not its child
            expected.left += frame.left, expected.top += frame.top;
        if (std::string(c.name) == "Frame")
            frame = c.place;
        expectNear(inClient(top, h), expected, c.name);
        EXPECT_EQ(bool(GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE), c.visible) << c.name;
    }

    // The keyboard starts on the picture and tabs through the visible controls in order.
    HWND img = find(top, petControls[6]);
    EXPECT_EQ(GetFocus(), img);
    HWND next = GetNextDlgTabItem(top, img, FALSE);
    EXPECT_EQ(next, find(top, petControls[0])) << "pul4";
    next = GetNextDlgTabItem(top, next, FALSE);
    EXPECT_EQ(next, find(top, petControls[7])) << "testo";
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
    window.setPicture("img", "\\covarella\\pulcino.bmp");
    const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    for (int tick = 0; tick < 400; ++tick) {
        window.setPicture("img", tick % 2 ? "\\covarella\\pulcino.bmp" : "\\covarella\\mangiare.bmp");
        EXPECT_THROW(window.setPicture("img", "\\covarella\\nessuna.bmp"), tk::PictureError);
    }
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
}

// Every corpus file reaches Windows' own decoder only if the check lets it
// through; nothing crashes, and every good file shows.
TEST_F(Win32Windows, EveryCorpusFileIsShownOrRefusedCleanly)
{
    const fs::path suite = BMPSUITE_DIR;
    if (!fs::is_directory(suite))
        GTEST_SKIP() << "no BMP corpus";
    tk::Window& window = tk::load(Form2::layout);
    for (const char* group : {"g", "q", "b"})
        for (const auto& entry : fs::directory_iterator(suite / group)) {
            fs::copy_file(entry.path(), "\\covarella\\prova.bmp", fs::copy_options::overwrite_existing);
            try {
                window.setPicture("img", "\\covarella\\prova.bmp");
            } catch (const tk::PictureError& refused) {
                EXPECT_NE(std::string(group), "g") << entry.path() << ": " << refused.reason;
            }
        }
}

} // namespace
