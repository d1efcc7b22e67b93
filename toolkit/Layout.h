// SPDX-License-Identifier: MIT
// How a window is described: plain data, every place and size in twips
// (1440 to the inch), so that one description serves every backend.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tk {

struct Twips {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

enum class Kind { Button, TextBox, Frame, PictureBox };

struct Control {
    std::string_view name;
    Kind kind;
    std::string_view text; // a button's caption, a text box's contents
    Twips place;           // inside the client area, or inside `parent`
    bool visible = true;
    std::string_view parent = {}; // the frame that holds it, if any
    std::string_view accessibleName = {}; // what a screen reader calls it, if it has no caption
};

struct MenuItem {
    std::string_view name;
    std::string_view caption;
    char ctrlKey = 0; // 'E' for Ctrl+E; 0 for none
};

struct Menu {
    std::string_view name;
    std::string_view caption;
    std::span<const MenuItem> items;
};

struct Timer {
    std::string_view name;
    std::chrono::milliseconds interval;
};

// The pictures that travel inside the executable.
enum class EmbeddedPicture { none, title, about };

// 0x00BBGGRR, as the desktop writes colours.
using Colour = std::uint32_t;

struct Layout {
    std::string_view caption;
    Twips client; // the client area, measured on the screen
    std::optional<Colour> background = {};
    EmbeddedPicture picture = EmbeddedPicture::none;
    std::span<const Control> controls = {};
    std::span<const std::string_view> tabOrder = {};
    std::span<const Menu> menus = {};
    std::span<const Timer> timers = {}; // all start when the window loads
    // A dialog rather than a main window, for screen readers; one with no
    // control closes on Escape or Return.
    bool dialog = false;
    std::string_view description = {}; // what its picture says, for screen readers
};

} // namespace tk
