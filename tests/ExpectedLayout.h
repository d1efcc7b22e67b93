// SPDX-License-Identifier: MIT
// What the user sees at 96 dpi, in pixels: every place of the three windows
// is its twips divided by 15, rounded. Both builds are held to this.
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

struct ExpectedControl {
    const char* name;
    const char* caption;
    PixelRect place; // in the client area; img's in the frame
    bool visible;
};

inline constexpr PixelRect titleClient{126, 17, 398, 400};
inline constexpr PixelRect petClient{19, 53, 551, 413};
inline constexpr PixelRect aboutClient{66, 85, 394, 348};
inline constexpr PixelRect okButton{144, 344, 65, 33};

inline constexpr ExpectedControl petControls[] = {
    {"pul4", "Nascita", {8, 24, 81, 41}, true},
    {"pul3", "Dormire", {8, 104, 81, 41}, false},
    {"pul2", "Mangiare", {8, 184, 81, 41}, false},
    {"pul6", "Gioca", {8, 264, 81, 41}, false},
    {"pul9", "Eutanasia", {8, 344, 81, 41}, false},
    {"Frame", "", {120, 0, 425, 369}, true},
    {"img", "", {8, 16, 409, 345}, true},
    {"testo", "", {120, 376, 425, 33}, true},
};

// A control of the pet window, by name.
inline const ExpectedControl& petControl(std::string_view name)
{
    for (const ExpectedControl& c : petControls)
        if (c.name == name)
            return c;
    throw std::invalid_argument("the pet window has no control " + std::string(name));
}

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
    TwipsRect place; // in the client area, the picture box's too
};

inline constexpr DesignedControl titleDesign[] = {{"Command1", {2160, 5160, 972, 492}}};
inline constexpr DesignedControl petDesign[] = {
    {"pul4", {120, 360, 1212, 612}},   {"pul3", {120, 1560, 1212, 612}}, {"pul2", {120, 2760, 1212, 612}},
    {"pul6", {120, 3960, 1212, 612}},  {"pul9", {120, 5160, 1212, 612}}, {"Frame", {1800, 0, 6372, 5532}},
    {"img", {1920, 240, 6132, 5172}},  {"testo", {1800, 5640, 6372, 492}},
};

// Each place is exact at 96 dpi: twips/15, rounded as the toolkit rounds.
inline void expectPlace(const PixelRect& actual, const PixelRect& expected, const char* what)
{
    EXPECT_EQ(actual, expected) << what;
}
