// SPDX-License-Identifier: MIT
// The part of a loaded window that is the same on every platform: its
// controls found by name, the handlers bound to them, its timers' schedule,
// the first focus, the one read of a picture file and whether its picture
// is new to the box, what a screen reader is told, and the list of
// loaded windows with the rule that the last unload ends the program.
// A backend derives from it and adds only what is native: creating the
// window and its controls, showing and hiding them, one one-shot timer,
// holding a picture, and removing an unloaded window later.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BmpCheck.h"
#include "Clock.h"
#include "Layout.h"
#include "Platform.h"
#include "Schedule.h"
#include "Window.h"

namespace tk {

// The one read of a picture file: whole, checked, and with any bit-field
// pixels made plain. Throws PictureError naming `file.reportedAs`, with the
// reason.
CheckedBmp readPicture(const platform::PictureFile& file);

class WindowCore : public Window {
public:
    ~WindowCore() override;

    void on(std::string_view name, std::function<void()> handler) final;
    bool visible(std::string_view control) const final;
    void setVisible(std::string_view control, bool visible) final;
    std::string text(std::string_view control) const final;
    void setText(std::string_view control, std::string_view text) final;
    void setPicture(std::string_view control, std::string_view rootRelativePath, std::string_view name) final;
    void show() final;
    void showModal() final;
    void unload() final;

    // The toolkit keeps the window loaded from here until it is unloaded.
    static WindowCore& adopt(std::unique_ptr<WindowCore> window);
    static std::vector<WindowCore*> loadedWindows();
    // Destroys every window, loaded or waiting to be removed: the run is over.
    static void closeAll();

    // Escape, Return or Enter reached the window itself, with no control to
    // take it: a dialog with nothing else to press closes. Gives whether it
    // did.
    bool closeOnDialogKey();

    // When the next timer tick falls; TimePoint::max() with none. For a
    // clock moved by hand: inline, so that it is in no program that does not
    // call it.
    TimePoint nextTick() const { return schedule.next(); }
    // Runs the ticks that are due by the clock: the native timer went off.
    void clockFired();

protected:
    // `layout` and everything it points to must outlive the window.
    explicit WindowCore(const Layout& layout);

    const Layout& layout() const { return description; }
    const Control& control(std::size_t index) const { return description.controls[index]; }
    // The control's index in the layout; a name the layout lacks is a
    // programming error.
    std::size_t indexOf(std::string_view control) const;

    // A button or menu item was clicked: runs its handler, if any, through
    // dispatch(). Nothing runs once the window is unloaded.
    void fire(std::string_view name);

    // Starts the timers: the backend calls this once its window stands.
    void startTimers();
    // False from the moment unload() begins.
    bool isLoaded() const { return loaded; }

    // Something that goes away with the window, for code that may outlive it
    // (a loop that runs handlers, any of which may remove the window).
    std::weak_ptr<const void> lifeline() const { return life; }

    // The backend has removed the window it was told to remove later.
    static void reap(WindowCore& window);

    // What each backend does natively. Controls are named by their index in
    // the layout.
    virtual bool nativeVisible(std::size_t control) const = 0;
    virtual void setNativeVisible(std::size_t control, bool visible) = 0;
    virtual std::string nativeText(std::size_t control) const = 0;
    virtual void setNativeText(std::size_t control, std::string_view text) = 0;
    // Makes a checked picture into the picture box's own image, which the box
    // then holds and shows in place of what it held (never a picture from
    // the same bytes as the one it holds); false, with the box unchanged,
    // where the platform cannot make one. Plain pixels: an image of the
    // header's size filled by copyPlain. Any other: through the platform's
    // own decoder.
    virtual bool holdPlainPicture(std::size_t box, const CheckedBmp& bmp) = 0;
    virtual bool holdDecodedPicture(std::size_t box, const CheckedBmp& bmp) = 0;
    // The name a screen reader gives the control; it tells them it changed.
    virtual void setAccessibleName(std::size_t control, std::string_view name) = 0;
    // Tells a screen reader to say the text now, wherever the keyboard is
    // and whatever key came last; nothing shows on the screen.
    virtual void announce(std::string_view text) = 0;
    // Asks the desktop, its quiet way, to show the player the window, unless
    // it is the active one already; stops asking with false, and of itself
    // once the window is activated. Never takes the keyboard, raises the
    // window or makes a sound.
    virtual void askForAttention(bool ask) = 0;
    virtual void focus(std::size_t control) = 0;
    virtual bool hasFocus(std::size_t control) const = 0;
    virtual void showNative() = 0;
    // Shows the window modally and returns once it is unloaded.
    virtual void runModal() = 0;
    virtual void hideNative() = 0;
    // One one-shot timer: clockFired() once `wait` has passed.
    virtual void armClock(std::chrono::milliseconds wait) = 0;
    virtual void stopClock() = 0;
    // Removes the window later, from the event loop, by calling reap(): the
    // handler that unloaded it may be running still.
    virtual void removeLater() = 0;

private:
    void arm();
    void focusFirst();
    void focusNextAfter(std::size_t from);
    // The control with the keyboard; the number of controls with none.
    std::size_t focused() const;
    // Announces the new pictures' names, but for a box the keyboard has
    // landed on since `focusedBefore`, when given.
    void sayNewPictures(std::optional<std::size_t> focusedBefore);

    Layout description;
    // What a screen reader calls each control now.
    std::vector<std::string> names;
    // The file each picture box holds the picture of, byte for byte; empty
    // for a box with none and for every other control.
    std::vector<std::vector<std::uint8_t>> heldFiles;
    std::map<std::string, std::function<void()>, std::less<>> handlers;
    int handlersRunning = 0;
    // The boxes given a picture of a new name by the handlers running, in order.
    std::vector<std::size_t> newPictures;
    const Clock& time;
    Schedule schedule;
    bool loaded = true;
    std::shared_ptr<const char> life = std::make_shared<const char>();
};

} // namespace tk
