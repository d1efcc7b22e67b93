// SPDX-License-Identifier: MIT
#include "WindowCore.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "Application.h"
#include "BmpCheck.h"
#include "Dispatch.h"
#include "Failure.h"
#include "Platform.h"
#include "PlainPixels.h"

namespace tk {

namespace {

// The windows of the run. Never destroyed with the program's statics: a
// run that ends as it should closes them first (Application's destructor),
// and one that ends under the program, as Qt's does when the display goes,
// must not have them call into a toolkit that is already gone.
struct WindowLists {
    std::vector<std::unique_ptr<WindowCore>> loaded;
    std::vector<std::unique_ptr<WindowCore>> unloaded; // waiting for the backend to remove them
};
WindowLists& lists = *new WindowLists;
std::vector<std::unique_ptr<WindowCore>>& windowsLoaded = lists.loaded;
std::vector<std::unique_ptr<WindowCore>>& windowsUnloaded = lists.unloaded;

std::unique_ptr<WindowCore> takeFrom(std::vector<std::unique_ptr<WindowCore>>& windows, const WindowCore& window)
{
    auto it = std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w.get() == &window; });
    if (it == windows.end())
        return nullptr;
    std::unique_ptr<WindowCore> taken = std::move(*it);
    windows.erase(it);
    return taken;
}

// The names a handler may be bound to: buttons, menu items and timers.
bool raisesEvents(const Layout& layout, std::string_view name)
{
    for (const Control& c : layout.controls)
        if (c.name == name)
            return c.kind == Kind::Button;
    for (const Menu& menu : layout.menus)
        for (const MenuItem& item : menu.items)
            if (item.name == name)
                return true;
    return std::any_of(layout.timers.begin(), layout.timers.end(), [&](const Timer& t) { return t.name == name; });
}

} // namespace

CheckedBmp readPicture(const platform::PictureFile& file)
{
    std::unique_ptr<platform::OpenFile> open = platform::openFile(file);
    // Headers and palette beside the largest picture we accept.
    if (open->size() > std::uint64_t(maxPictureBytes) + 4096)
        throw PictureError(file.reportedAs, "l'immagine è troppo grande");
    CheckedBmp bmp;
    bmp.bytes.resize(std::size_t(open->size()));
    for (std::size_t done = 0; done < bmp.bytes.size();) {
        const std::size_t got = open->read(bmp.bytes.data() + done, bmp.bytes.size() - done);
        if (got == 0)
            throw PictureError(file.reportedAs, "il file non si può leggere");
        done += got;
    }
    if (auto why = weighBmp(bmp.bytes, bmp.header))
        throw PictureError(file.reportedAs, *why);
    if (bmp.header.compression == BmpHeader::bitfields)
        return unmasked(bmp);
    return bmp;
}

Window& load(const Layout& layout) { return WindowCore::adopt(platform::createWindow(layout)); }

WindowCore::WindowCore(const Layout& layout)
    : description(layout), heldFiles(layout.controls.size()), time(clock()), schedule(time.now())
{
    for (const Control& c : layout.controls)
        names.emplace_back(c.accessibleName);
    for (const Timer& timer : layout.timers)
        schedule.add(timer.interval);
}

WindowCore::~WindowCore() = default;

WindowCore& WindowCore::adopt(std::unique_ptr<WindowCore> window)
{
    windowsLoaded.push_back(std::move(window));
    return *windowsLoaded.back();
}

std::vector<WindowCore*> WindowCore::loadedWindows()
{
    std::vector<WindowCore*> windows;
    for (const auto& w : windowsLoaded)
        windows.push_back(w.get());
    return windows;
}

void WindowCore::closeAll()
{
    // Moved out first: a window being destroyed must not find itself listed.
    auto windows = std::move(windowsLoaded);
    auto waiting = std::move(windowsUnloaded);
    windows.clear();
    waiting.clear();
}

std::size_t WindowCore::indexOf(std::string_view name) const
{
    for (std::size_t i = 0; i < description.controls.size(); ++i)
        if (description.controls[i].name == name)
            return i;
    throw std::logic_error("la finestra \"" + std::string(description.caption) + "\" non ha il controllo "
                           + std::string(name));
}

void WindowCore::on(std::string_view name, std::function<void()> handler)
{
    if (!raisesEvents(description, name))
        throw std::logic_error("la finestra \"" + std::string(description.caption)
                               + "\" non ha pulsanti, voci di menu o timer di nome " + std::string(name));
    handlers.insert_or_assign(std::string(name), std::move(handler));
}

void WindowCore::fire(std::string_view name)
{
    if (!loaded)
        return;
    const auto it = handlers.find(name);
    if (it == handlers.end())
        return;
    // New pictures are said once their handler has run: it may have hidden
    // the control with the keyboard and so moved the keyboard onto the
    // picture box, and a screen reader names the control the keyboard lands
    // on. The new picture is then heard once, not twice. What a handler
    // still running left unsaid (one that runs a modal window) is said now.
    sayNewPictures(std::nullopt);
    const std::size_t focusedBefore = focused();
    const std::weak_ptr<const void> alive = lifeline();
    // A copy runs: a handler may bind its own name again, which replaces,
    // and so destroys, the one bound while it still runs.
    const std::function<void()> handler = it->second;
    ++handlersRunning;
    dispatch(handler);
    if (alive.expired())
        return;
    --handlersRunning;
    sayNewPictures(focusedBefore);
}

std::size_t WindowCore::focused() const
{
    for (std::size_t i = 0; i < description.controls.size(); ++i)
        if (hasFocus(i))
            return i;
    return description.controls.size();
}

void WindowCore::sayNewPictures(std::optional<std::size_t> focusedBefore)
{
    for (std::size_t box : std::exchange(newPictures, {}))
        if (!(focusedBefore && *focusedBefore != box && hasFocus(box)))
            announce(names[box]);
}

bool WindowCore::visible(std::string_view name) const { return nativeVisible(indexOf(name)); }

void WindowCore::setVisible(std::string_view name, bool visible)
{
    const std::size_t i = indexOf(name);
    const bool hadFocus = !visible && hasFocus(i);
    setNativeVisible(i, visible);
    // The keyboard goes on to the next control in tab order, as it would
    // with Tab, rather than nowhere.
    if (hadFocus)
        focusNextAfter(i);
}

std::string WindowCore::text(std::string_view name) const { return nativeText(indexOf(name)); }

void WindowCore::setText(std::string_view name, std::string_view text)
{
    const std::size_t i = indexOf(name);
    setNativeText(i, text);
    // What the program writes into a text box is said to the player: a
    // screen reader speaks it wherever the keyboard is, and while it says
    // something a window behind others asks to be looked at.
    if (control(i).kind == Kind::TextBox) {
        if (!text.empty())
            announce(text);
        askForAttention(!text.empty());
    }
}

void WindowCore::setPicture(std::string_view name, std::string_view rootRelativePath, std::string_view accessibleName)
{
    const std::size_t box = indexOf(name);
    if (control(box).kind != Kind::PictureBox)
        throw std::logic_error(std::string(name) + " non è un riquadro per immagini");
    const platform::PictureFile file = platform::pictureFile(rootRelativePath);
    CheckedBmp bmp = readPicture(file);
    // A box is mostly given the same picture again (a refresh every few
    // seconds). The same file's bytes are the same pixels: they need no new
    // image and no repaint, and a repaint would wake the program once more
    // when the display says it reached the screen. The file is read all the
    // same, so a picture that has gone or gone bad is reported at once.
    if (bmp.bytes != heldFiles[box]) {
        if (!(bmp.header.plain() ? holdPlainPicture(box, bmp) : holdDecodedPicture(box, bmp)))
            throw PictureError(file.reportedAs, "il file non è un'immagine leggibile");
        heldFiles[box] = std::move(bmp.bytes);
    }
    // A screen reader hears of the picture only when it changes, and then
    // says it wherever the keyboard is: at once, or once the handler that
    // shows it has run.
    if (names[box] != accessibleName) {
        names[box] = accessibleName;
        setAccessibleName(box, accessibleName);
        if (handlersRunning == 0)
            announce(accessibleName);
        else if (std::find(newPictures.begin(), newPictures.end(), box) == newPictures.end())
            newPictures.push_back(box);
    }
}

void WindowCore::show()
{
    showNative();
    focusFirst();
}

void WindowCore::showModal() { runModal(); }

void WindowCore::focusFirst()
{
    // The first control in tab order that can take the focus: a frame never can.
    for (std::string_view name : description.tabOrder) {
        const std::size_t i = indexOf(name);
        if (control(i).kind != Kind::Frame && nativeVisible(i)) {
            focus(i);
            return;
        }
    }
}

void WindowCore::focusNextAfter(std::size_t from)
{
    const auto& order = description.tabOrder;
    const auto at = std::find(order.begin(), order.end(), control(from).name);
    if (at == order.end())
        return;
    for (std::size_t step = 1; step < order.size(); ++step) {
        const std::size_t i = indexOf(order[(std::size_t(at - order.begin()) + step) % order.size()]);
        if (control(i).kind != Kind::Frame && nativeVisible(i)) {
            focus(i);
            return;
        }
    }
}

void WindowCore::unload()
{
    if (!loaded)
        return;
    loaded = false;
    stopClock();
    hideNative();
    if (std::unique_ptr<WindowCore> self = takeFrom(windowsLoaded, *this)) {
        windowsUnloaded.push_back(std::move(self));
        removeLater();
    }
}

bool WindowCore::closeOnDialogKey()
{
    if (!description.dialog || !description.controls.empty())
        return false;
    unload();
    return true;
}

void WindowCore::reap(WindowCore& window)
{
    if (!takeFrom(windowsUnloaded, window))
        return; // already gone with the run time
    if (windowsLoaded.empty() && !ending())
        end(0);
}

void WindowCore::startTimers() { arm(); }


void WindowCore::arm()
{
    if (description.timers.empty() || !loaded)
        return;
    using namespace std::chrono;
    armClock(std::max(ceil<milliseconds>(schedule.next() - time.now()), milliseconds(0)));
}

void WindowCore::clockFired()
{
    const std::vector<std::size_t> due = schedule.takeDue(time.now());
    arm(); // before the handlers, which may run an event loop of their own
    const std::weak_ptr<const void> alive = lifeline();
    for (std::size_t index : due) {
        if (alive.expired() || !loaded || ending())
            return;
        fire(description.timers[index].name);
    }
}

} // namespace tk
