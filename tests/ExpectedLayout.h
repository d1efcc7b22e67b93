// SPDX-License-Identifier: MIT
// Where the user sees the windows and their controls: each client area on
// the screen at 96 dpi, in pixels (its twips divided by 15, rounded), and
// each control as designed, in twips, with what it shows at load. Both
// builds are held to this.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <ostream>

struct PixelRect {
    int left, top, width, height;
    bool operator==(const PixelRect&) const = default;
    friend void PrintTo(const PixelRect& r, std::ostream* os)
    {
        *os << r.width << " x " << r.height << " at (" << r.left << ", " << r.top << ")";
    }
};

inline constexpr PixelRect titleClient{126, 17, 398, 400};
inline constexpr PixelRect petClient{19, 53, 551, 413};
inline constexpr PixelRect aboutClient{66, 85, 394, 348};

// A place as the windows were designed, in twips (1440 to the inch). On a
// screen of any scale each of its four numbers is the nearest whole pixel.
struct TwipsRect {
    int left, top, width, height;
    PixelRect at(int dpi) const
    {
        auto px = [dpi](int twips) { return int(std::lround(twips * dpi / 1440.0)); };
        return {px(left), px(top), px(width), px(height)};
    }
};

struct DesignedControl {
    const char* name;
    TwipsRect place;          // in the client area, the picture box's too
    const char* caption = ""; // what it shows at load
    bool visible = true;      // at load
};

inline constexpr DesignedControl titleDesign[] = {{"Command1", {2160, 5160, 972, 492}}};
inline constexpr DesignedControl petDesign[] = {
    {"pul4", {120, 360, 1212, 612}, "Nascita"},
    {"pul3", {120, 1560, 1212, 612}, "Dormire", false},
    {"pul2", {120, 2760, 1212, 612}, "Mangiare", false},
    {"pul6", {120, 3960, 1212, 612}, "Gioca", false},
    {"pul9", {120, 5160, 1212, 612}, "Eutanasia", false},
    {"Frame", {1800, 0, 6372, 5532}},
    {"img", {1920, 240, 6132, 5172}},
    {"testo", {1800, 5640, 6372, 492}},
};

// A control of the pet window, by name.
inline const DesignedControl& petControl(std::string_view name)
{
    for (const DesignedControl& c : petDesign)
        if (c.name == name)
            return c;
    throw std::invalid_argument("the pet window has no control " + std::string(name));
}

// Each place is exact at 96 dpi: twips/15, rounded as the toolkit rounds.
inline void expectPlace(const PixelRect& actual, const PixelRect& expected, const char* what)
{
    EXPECT_EQ(actual, expected) << what;
}
