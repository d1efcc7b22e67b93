// SPDX-License-Identifier: MIT
// What a window test asks of the screen, the same question on both builds:
// where a control sits, and what the screen shows. Each build's window suite
// gives one (makeDesk), and the scenarios in on_screen_test.cpp run on both.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "ExpectedLayout.h"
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
};

// The build's own, with the program's run ready and the pictures laid out.
std::unique_ptr<Desk> makeDesk();
