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

    // The client area of the window shown for `layout`, where it sits on the
    // screen, and a control inside it; in the pixels they were laid out in.
    virtual PixelRect clientArea(const tk::Layout& layout) = 0;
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

    // Whether the window for `layout` is on the screen, how many such windows
    // are, and whether it takes the player's input (no modal window over it).
    bool shows(const tk::Layout& layout) { return howManyShow(layout) > 0; }
    virtual int howManyShow(const tk::Layout& layout) = 0;
    virtual bool takesInput(const tk::Layout& layout) = 0;
    // Runs `then` as the window for `layout` comes on the screen, for as long
    // as the desk lasts.
    virtual void whenShown(const tk::Layout& layout, std::function<void()> then) = 0;
    // Whether a control of it is on the screen, and the text it shows: a
    // button's caption, what a text box holds.
    virtual bool onScreen(const tk::Layout& layout, std::string_view control) = 0;
    virtual std::string textOf(const tk::Layout& layout, std::string_view control) = 0;

    // What a screen reader hears of the window for `layout` (no control) or
    // of one of its controls, asked through the build's accessibility layer.
    enum class Role { other, dialog, frame, graphic, text };
    struct Heard {
        Role role = Role::other;
        std::string name, description;
    };
    virtual Heard heard(const tk::Layout& layout, std::string_view control = {}) = 0;
    // Where the caret stands in a text box, in characters from its start.
    virtual int caretIn(const tk::Layout& layout, std::string_view textBox) = 0;

    // The keyboard's focus moved to a control, as the Tab key moves it, and
    // where it is.
    virtual void focus(const tk::Layout& layout, std::string_view control) = 0;
    virtual bool hasFocus(const tk::Layout& layout, std::string_view control) = 0;

    // Clicks a button of the window shown for `layout`, as the mouse does.
    virtual void click(const tk::Layout& layout, std::string_view button) = 0;
    // Presses a key with the keyboard on a control (none: on the window
    // itself), and lets the program handle it. Enter is the keypad's, Return
    // the main keyboard's.
    enum class Key { escape, enter, returnKey, tab };
    virtual void press(const tk::Layout& layout, std::string_view control, Key key) = 0;
    // Clicks a button once the program runs.
    virtual void clickSoon(const tk::Layout& layout, std::string_view button) = 0;
    // Input as the window system brings it to the window for `layout`, to be
    // handled as the program's loop (a modal window's too) gets to it: Ctrl
    // and a letter typed in a control, a click on a button.
    virtual void typeShortcut(const tk::Layout& layout, std::string_view control, char letter) = 0;
    virtual void clickWithTheMouse(const tk::Layout& layout, std::string_view button) = 0;
    // Closes every window for `layout` as its close box does.
    virtual void closeWithTheBox(const tk::Layout& layout) = 0;
    // Runs `then` once the program's loop that runs next (a modal window's
    // too) has handled all the input waiting for it.
    virtual void soon(std::function<void()> then) = 0;
    // Picks a menu item of the window for `layout` by its text, as a screen
    // reader's action does: the command itself, with no key or click. Returns
    // once the command is done.
    virtual void pickMenuItem(const tk::Layout& layout, std::string_view item) = 0;
    // Makes no window of the program the active one, as another program
    // coming to the front does, until the returned object goes.
    virtual std::shared_ptr<void> anotherProgramInFront() = 0;

    // What a run of the program that ended with failure reports showed.
    struct Report {
        std::string title, text; // as the box showed them
    };
    struct Reported {
        int status = 0;
        std::vector<Report> reports;
        // What the player copying the first report got, each way a player
        // may copy it (selected with the mouse; clicked into and selected
        // with the keys); none where the build's box cannot be copied here
        // (Wine's).
        std::vector<std::string> copied;
        std::string standardError; // all the program wrote there
    };
    // Runs the program to its end; at each failure report, reads it, runs
    // `behindTheBox` while the box is up, and closes it.
    virtual Reported runThroughReports(const std::function<void()>& behindTheBox) = 0;

    // How many native objects the program holds: widgets on Qt, GDI and
    // USER objects on Win32.
    virtual std::size_t nativeObjects() = 0;
    // How many handles the program holds open: file descriptors on Linux,
    // kernel handles on Win32.
    virtual std::size_t openHandles() = 0;
    // The bytes the program's heap holds allocated, as the heap itself
    // counts them: exact, unlike the memory the system sees in use.
    virtual std::size_t heapBytes() = 0;
    // Lets the program handle what waits for it: posted events, paints.
    virtual void handlePending() = 0;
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
