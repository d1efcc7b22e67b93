// SPDX-License-Identifier: MIT
// The window core every backend shares, on a backend of plain values.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

#include "FakeWindow.h"
#include "Support.h"
#include "toolkit/Application.h"
#include "toolkit/Dispatch.h"
#include "toolkit/Failure.h"
#include "windows/Form1.h"
#include "windows/Form2.h"
#include "windows/Form3.h"

namespace {

using namespace std::chrono_literals;

class WindowCore : public testing::Test {
protected:
    void SetUp() override { tk::clearEnding(); }
    void TearDown() override { tk::WindowCore::closeAll(); }
    ManualClock clock;
};

TEST_F(WindowCore, BindsOnlyNamesTheLayoutGivesToButtonsMenuItemsAndTimers)
{
    FakeWindow& window = FakeWindow::load(Form2::layout);
    for (const char* name : {"pul4", "pul9", "mnuEsci2", "mnuAutor", "Timer1", "Timer5"})
        EXPECT_NO_THROW(window.on(name, [] {})) << name;
    const struct {
        const char* name;
        const char* why;
    } wrong[] = {{"pul5", "a misspelt button"},          {"Timer6", "a timer the window lacks"},
                 {"testo", "a text box, which has no Click"}, {"mnuEsci", "a menu, which only opens its item"},
                 {"", "no name at all"}};
    for (const auto& w : wrong)
        EXPECT_THROW(window.on(w.name, [] {}), std::logic_error) << w.why;
    EXPECT_THROW(window.setVisible("pul5", true), std::logic_error);
}

TEST_F(WindowCore, GivesTheFocusToTheFirstVisibleControlInTabOrderThatCanTakeIt)
{
    FakeWindow& window = FakeWindow::load(Form2::layout);
    window.show();
    EXPECT_EQ(window.focused, "img") << "pul2 is hidden and a frame takes no focus";
    window.setVisible("pul2", true);
    window.show();
    EXPECT_EQ(window.focused, "pul2");
}

// The check hides Nascita every 60 s and a death hides the care buttons:
// the keyboard moves only off a control that is hidden while it has it, and
// then on in tab order, never onto the frame.
TEST_F(WindowCore, HidingAControlMovesTheKeyboardOnlyOffTheControlThatHadIt)
{
    const struct {
        const char* story;
        const char* focused;
        const char* hidden;
        const char* after;
    } rows[] = {
        {"the check hides Nascita while the picture box has the keyboard, which stays there", "img", "pul4", "img"},
        {"the check hides Nascita while Eutanasia has the keyboard, which stays there", "pul9", "pul4", "pul9"},
        {"hiding Nascita while it has the keyboard moves it on to the speech line", "pul4", "pul4", "testo"},
        {"hiding Mangiare while it has the keyboard moves it past the frame to the picture box", "pul2", "pul2",
         "img"},
    };
    for (const auto& r : rows) {
        FakeWindow& window = FakeWindow::load(Form2::layout);
        for (const char* care : {"pul3", "pul2", "pul6", "pul9"})
            window.setVisible(care, true);
        window.focused = r.focused;
        window.setVisible(r.hidden, false);
        EXPECT_EQ(window.focused, r.after) << r.story;
    }
}

// A need is written into the speech line and taken away once answered; a
// pet window behind others asks to be looked at for as long as it shows.
TEST_F(WindowCore, AWindowAsksForAttentionWhileItsTextBoxSaysSomething)
{
    FakeWindow& window = FakeWindow::load(Form2::layout);
    const struct {
        const char* story;
        const char* control;
        const char* text;
        bool asking;
    } steps[] = {
        {"a need is written into the speech line", "testo", "ho fame", true},
        {"a button's caption changes meanwhile", "pul3", "Dormi", true},
        {"the need is answered", "testo", "", false},
        {"a button's caption changes with the line empty", "pul3", "Dormire", false},
    };
    for (const auto& step : steps) {
        window.setText(step.control, step.text);
        EXPECT_EQ(window.asking, step.asking) << step.story;
    }
}

// A refresh gives the box the same picture every few seconds: only bytes
// that differ from those of the picture it holds make a new image.
TEST_F(WindowCore, APictureBoxIsGivenANewImageOnlyWhenThePicturesBytesDiffer)
{
    namespace fs = std::filesystem;
    layOutPictures(ASSETS_DIR);
    FakeWindow& window = FakeWindow::load(Form2::layout);
    const fs::path chick = pictureOnDisk(pet::Picture::pulcino);
    const auto rewrite = [&](const std::function<void(std::vector<char>&)>& change) {
        std::ifstream in(chick, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        change(bytes);
        std::ofstream(chick, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    };
    const struct {
        const char* story;
        pet::Picture shown;
        std::function<void()> before;
        bool newImage;
    } steps[] = {
        {"the egg hatches", pet::Picture::uovo, [] {}, true},
        {"the egg again", pet::Picture::uovo, [] {}, false},
        {"the chick", pet::Picture::pulcino, [] {}, true},
        {"the chick again", pet::Picture::pulcino, [] {}, false},
        {"the chick again, its file's last byte one step off", pet::Picture::pulcino,
         [&] { rewrite([](std::vector<char>& bytes) { ++bytes.back(); }); }, true},
        {"the chick again, its file now the egg's", pet::Picture::pulcino,
         [&] {
             guard::remove(chick);
             fs::copy_file(pictureOnDisk(pet::Picture::uovo), chick);
         },
         true},
        {"the egg, whose bytes the box holds already", pet::Picture::uovo, [] {}, false},
    };
    for (const auto& step : steps) {
        step.before();
        const std::size_t before = window.drawn.size();
        window.setPicture("img", pet::picturePath(step.shown), "Immagine");
        EXPECT_EQ(window.drawn.size() - before, step.newImage ? 1u : 0u) << step.story;
    }
    guard::remove(chick);
    EXPECT_THROW(window.setPicture("img", pet::picturePath(pet::Picture::pulcino), "Immagine"), tk::PictureError)
        << "the same picture, its file gone, is reported: it is read every time";
}

TEST_F(WindowCore, RunsNoHandlerOnceItsWindowIsUnloadedOrTheProgramEnds)
{
    FakeWindow& window = FakeWindow::load(Form2::layout);
    int clicks = 0, ticks = 0;
    window.on("pul4", [&] { ++clicks; });
    window.on("Timer1", [&] { ++ticks; });
    clock.runUntil(3s);
    window.click("pul4");
    ASSERT_EQ(std::pair(clicks, ticks), std::pair(1, 1));

    FakeWindow& other = FakeWindow::load(Form2::layout); // so that the unload ends nothing
    other.on("pul4", [&] { ++clicks; });
    window.unload();
    window.click("pul4");
    window.clockFired();
    clock.runUntil(9s);
    EXPECT_EQ(std::pair(clicks, ticks), std::pair(1, 1)) << "the unloaded window";

    tk::end();
    other.click("pul4");
    EXPECT_EQ(clicks, 1) << "after the end";
}

TEST_F(WindowCore, AHandlerThatBindsItsOwnNameAgainRunsToItsEndAndTheNewOneRunsNext)
{
    FakeWindow& window = FakeWindow::load(Form2::layout);
    std::vector<std::string> ran;
    // Texts long enough to live on the heap, held by the handlers themselves.
    const std::string first = "the handler bound first, to its end", second = "the handler it bound in its place";
    window.on("pul4", [&window, &ran, first, second] {
        window.on("pul4", [&ran, second] { ran.push_back(second); });
        ran.push_back(first);
    });
    window.click("pul4");
    window.click("pul4");
    EXPECT_EQ(ran, (std::vector<std::string>{first, second}));
}

TEST_F(WindowCore, TheLastWindowRemovedEndsTheProgramAndNoEarlierOne)
{
    FakeWindow& first = FakeWindow::load(Form2::layout);
    FakeWindow& second = FakeWindow::load(Form2::layout);
    first.unload();
    EXPECT_TRUE(first.removalAsked);
    first.removeNow();
    EXPECT_FALSE(tk::ending());
    second.unload();
    EXPECT_FALSE(tk::ending()) << "not while the handler that unloaded it may still run";
    second.removeNow();
    EXPECT_TRUE(tk::ending());
}

TEST_F(WindowCore, AHandlerThatUnloadsItsOwnWindowAndLoadsAnotherLeavesTheProgramRunning)
{
    FakeWindow& title = FakeWindow::load(Form1::layout);
    FakeWindow* pet = nullptr;
    title.on("Command1", [&] {
        title.unload();
        EXPECT_TRUE(tk::WindowCore::loadedWindows().empty()) << "the title window goes first";
        pet = &FakeWindow::load(Form2::layout);
    });
    title.click("Command1");
    title.removeNow();
    EXPECT_FALSE(tk::ending());
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(tk::WindowCore::loadedWindows(), std::vector<tk::WindowCore*>{pet});
}

// Escape and Return close a dialog with nothing else to press (the about
// window); in any other window they are the controls' keys.
TEST_F(WindowCore, EscapeOrReturnClosesOnlyADialogWithNoControl)
{
    const struct {
        const char* window;
        const tk::Layout& layout;
        bool closes;
    } rows[] = {
        {"the about window, a dialog with no control", Form3::layout, true},
        {"the title window, a dialog with its OK", Form1::layout, false},
        {"the pet window", Form2::layout, false},
    };
    for (const auto& row : rows) {
        FakeWindow& window = FakeWindow::load(row.layout);
        window.show();
        EXPECT_EQ(window.closeOnDialogKey(), row.closes) << row.window;
        EXPECT_EQ(window.onScreen, !row.closes) << row.window;
        const auto loaded = tk::WindowCore::loadedWindows();
        EXPECT_EQ(std::find(loaded.begin(), loaded.end(), &window) == loaded.end(), row.closes) << row.window;
    }
}

TEST_F(WindowCore, EachTimerFirstTicksExactlyOneIntervalAfterLoad)
{
    FakeWindow& window = FakeWindow::load(Form2::layout);
    std::map<std::string, std::vector<std::chrono::milliseconds>> ticks;
    const tk::TimePoint load = clock.now();
    for (const char* name : {"Timer1", "Timer2", "Timer3", "Timer4", "Timer5"})
        window.on(name, [&, name] {
            ticks[name].push_back(std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - load));
        });
    clock.runUntil(60s);
    EXPECT_EQ(ticks["Timer1"].front(), 3000ms);
    EXPECT_EQ(ticks["Timer2"], std::vector{35000ms});
    EXPECT_EQ(ticks["Timer3"], (std::vector{10000ms, 20000ms, 30000ms, 40000ms, 50000ms, 60000ms}));
    EXPECT_EQ(ticks["Timer4"], std::vector{45000ms});
    EXPECT_EQ(ticks["Timer5"], std::vector{60000ms});
    EXPECT_EQ(ticks["Timer1"].size(), 20u);
}

TEST_F(WindowCore, ATickMissedInALongStallFiresOnceAndKeepsItsPhase)
{
    FakeWindow& window = FakeWindow::load(Form2::layout);
    int checks = 0;
    window.on("Timer5", [&] { ++checks; });
    clock.stallUntil(200s);
    EXPECT_EQ(checks, 1) << "three checks missed, one run";
    clock.runUntil(239999ms);
    EXPECT_EQ(checks, 1);
    clock.runUntil(240s);
    EXPECT_EQ(checks, 2) << "the next check keeps its phase from load";
}

} // namespace
