// SPDX-License-Identifier: MIT
// What the user sees at 96 dpi, in pixels: every place of the three windows
// is its twips divided by 15, rounded. Both builds are held to this.
#pragma once

#include <gtest/gtest.h>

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

// Each place is exact at 96 dpi: twips/15, rounded as the toolkit rounds.
inline void expectPlace(const PixelRect& actual, const PixelRect& expected, const char* what)
{
    EXPECT_EQ(actual, expected) << what;
}
