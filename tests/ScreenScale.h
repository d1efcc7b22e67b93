// SPDX-License-Identifier: MIT
// Pictures at the screen's scale: the scale a test runs at, and a point of a
// picture that tells whether the picture was drawn at that scale.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>

// The screen's DPI the test's runner set up, with COVARELLA_TEST_DPI beside
// the platform's own setting: 96 unless told.
inline int testDpi()
{
    const char* dpi = std::getenv("COVARELLA_TEST_DPI");
    return dpi ? std::atoi(dpi) : 96;
}

using PixelOf = std::function<std::uint32_t(int x, int y)>; // 0xRRGGBB

struct Telltale {
    int x = 0, y = 0;         // in the picture
    std::uint32_t colour = 0; // 0xRRGGBB

    // Where the screen shows the middle of that picture pixel, from the
    // picture's top-left corner, when the picture is drawn at `dpi`.
    int screenX(int dpi) const { return (2 * x + 1) * dpi / 192; }
    int screenY(int dpi) const { return (2 * y + 1) * dpi / 192; }
};

inline void PrintTo(const Telltale& t, std::ostream* os)
{
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%06X", unsigned(t.colour));
    *os << "the picture's pixel (" << t.x << ", " << t.y << "), " << colour;
}

// The first pixel in the middle of a patch of one colour (so a smooth filter
// keeps its colour) where a picture drawn at any other usual scale would
// show another colour.
inline std::optional<Telltale> telltale(int width, int height, const PixelOf& pixel, int dpi)
{
    for (int y = 2; y + 2 < height; ++y)
        for (int x = 2; x + 2 < width; ++x) {
            const Telltale t{x, y, pixel(x, y)};
            bool tells = true;
            for (int dy = -2; dy <= 2 && tells; ++dy)
                for (int dx = -2; dx <= 2 && tells; ++dx)
                    tells = pixel(x + dx, y + dy) == t.colour;
            for (int other : {96, 144, 192})
                if (tells && other != dpi) {
                    const int ox = t.screenX(dpi) * 96 / other, oy = t.screenY(dpi) * 96 / other;
                    tells = ox < width && oy < height && pixel(ox, oy) != t.colour;
                }
            if (tells)
                return t;
        }
    return std::nullopt;
}
