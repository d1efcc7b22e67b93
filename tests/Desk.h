// SPDX-License-Identifier: MIT
// What a window test asks of the screen, the same question on both builds:
// where a control sits, and what the screen shows. Each build's window suite
// gives one (makeDesk), and the scenarios in on_screen_test.cpp run on both.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ExpectedLayout.h"
#include "toolkit/Application.h"
#include "toolkit/Layout.h"

// Pixels as 0xRRGGBB, top row first.
struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

class Desk {
public:
    virtual ~Desk() = default;

    // The dots per inch the build lays its windows out at: the screen's on
    // Win32; on Qt 96 always, for Qt scales what it lays out afterwards.
    virtual int layoutDpi() = 0;
    // The screen's own dots per inch.
    virtual int screenDpi() = 0;

    // A control of the window shown for `layout`, inside its client area, in
    // the pixels it was laid out in.
    virtual PixelRect place(const tk::Layout& layout, std::string_view control) = 0;
    // The client area of the window shown for `layout`, as the screen shows it.
    virtual Shot shot(const tk::Layout& layout) = 0;
    // A picture that travels inside the program, at its own size.
    virtual Shot embedded(tk::EmbeddedPicture picture) = 0;
    // A picture file as the build's own decoder reads it.
    virtual Shot pictureFile(const std::filesystem::path& file) = 0;
    // A PNG as the build's own imaging reads it, 0xAARRGGBB: a public corpus
    // file's reference. Empty if there is none.
    virtual Shot reference(const std::filesystem::path& png) = 0;
    // A picture box's whole inside as the screen shows it, focus mark and all.
    virtual Shot insideOf(const tk::Layout& layout, std::string_view box) = 0;
    // What a picture box shows from the top-left corner of its inside, once
    // it has painted what it owed, without its focus mark.
    virtual Shot shownIn(const tk::Layout& layout, std::string_view box, int width, int height) = 0;

    // Whether the window for `layout` is on the screen.
    virtual bool shows(const tk::Layout& layout) = 0;
    // Whether a control of it is on the screen, and the text a text box shows.
    virtual bool onScreen(const tk::Layout& layout, std::string_view control) = 0;
    virtual std::string textOf(const tk::Layout& layout, std::string_view textBox) = 0;

    // The keyboard's focus moved to a control, as the Tab key moves it, and
    // where it is.
    virtual void focus(const tk::Layout& layout, std::string_view control) = 0;
    virtual bool hasFocus(const tk::Layout& layout, std::string_view control) = 0;

    // Clicks a button of the window shown for `layout`, as the mouse does.
    virtual void click(const tk::Layout& layout, std::string_view button) = 0;
    // Presses a key with the keyboard on a control, and lets the program
    // handle it. Enter is the keypad's, Return the main keyboard's.
    enum class Key { escape, enter, returnKey };
    virtual void press(const tk::Layout& layout, std::string_view control, Key key) = 0;
    // Clicks a button once the program runs.
    virtual void clickSoon(const tk::Layout& layout, std::string_view button) = 0;

    // What a run of the program that ended with failure reports showed.
    struct Reported {
        int status = 0;
        std::vector<std::string> reports; // each report's text, as the box showed it
        // What the player copying the first report got; none where the
        // build's box cannot be copied here (Wine's message box).
        std::optional<std::string> copied;
        std::string standardError; // all the program wrote there
    };
    // Runs the program to its end; at each failure report, reads it, runs
    // `behindTheBox` while the box is up, and closes it.
    virtual Reported runThroughReports(const std::function<void()>& behindTheBox) = 0;

    // How many native objects the program holds: widgets on Qt, GDI and
    // USER objects on Win32.
    virtual std::size_t nativeObjects() = 0;
    // Every window unloaded and gone, and the program ready to go on.
    virtual void closeAll() = 0;
    // Ctrl and a letter, pressed on the window shown for `layout`: its menu's
    // shortcut, handled at once.
    virtual void shortcut(const tk::Layout& layout, char letter) = 0;
    // Runs the program, `inTheRun` first, from inside its event loop, for at
    // most `time`; then stops it with `status`. Gives the status it ended
    // with.
    virtual int runWith(const std::function<void()>& inTheRun, std::chrono::milliseconds time, int status) = 0;
    // Runs the program for `time`, then stops it with `status`; gives the
    // status it ended with, `status` unless something ended it first.
    virtual int runFor(std::chrono::milliseconds time, int status) = 0;

protected:
    tk::Application application; // the program's run, for as long as the desk
};

// A file's bytes, the file then deleted (it must be one the test made).
std::string takeFile(const std::filesystem::path& file);

// The build's own, with the program's run ready and the pictures laid out.
std::unique_ptr<Desk> makeDesk();

// Something that makes the pet window or its picture box paint again, as a
// player of the build meets it; each build's suite gives its own.
struct Repaint {
    const char* story;
    std::function<void(Desk&)> cause;
    friend void PrintTo(const Repaint& r, std::ostream* os) { *os << r.story; }
};
std::vector<Repaint> repaints();
