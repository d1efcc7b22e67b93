// SPDX-License-Identifier: MIT
// A loaded window, as the program's windows see it: controls reached by name,
// events bound to handlers, shown, hidden and unloaded.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tk {

struct Layout;

class Window {
public:
    virtual ~Window() = default;

    // Binds the Click of a button or menu item, or the Timer of a timer.
    virtual void on(std::string_view name, std::function<void()> handler) = 0;

    virtual bool visible(std::string_view control) const = 0;
    virtual void setVisible(std::string_view control, bool visible) = 0;
    virtual std::string text(std::string_view control) const = 0;
    virtual void setText(std::string_view control, std::string_view text) = 0;

    // Reads the picture file afresh and shows it in a picture box, which
    // holds it until it is given another and which screen readers then call
    // `name`. Throws PictureError when the file cannot be loaded; the box
    // keeps what it had.
    virtual void setPicture(std::string_view control, std::string_view rootRelativePath, std::string_view name) = 0;

    virtual void show() = 0;
    // Returns once the window has been closed; the other windows take no
    // input meanwhile, but their timers keep ticking.
    virtual void showModal() = 0;
    // Closes the window; a handler that unloads its own window runs on to its
    // end. With no window left loaded, the program ends.
    virtual void unload() = 0;
};

// Creates the window and its controls as the layout says and starts its
// timers. The toolkit owns the window until it is unloaded.
Window& load(const Layout& layout);

} // namespace tk
