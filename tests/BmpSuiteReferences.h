// SPDX-License-Identifier: MIT
// How each picture of the public BMP corpus should look: its reference PNG,
// found by the picture's name, and the measure of a picture shown faithfully.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace suite {

// Files that render a picture named otherwise: the same picture stored
// another way (run lengths, another header, a palette, colour masks...).
inline std::filesystem::path reference(const std::filesystem::path& suite, const std::filesystem::path& file)
{
    static const std::map<std::string, std::string> same{
        {"pal1wb", "pal1"},       {"pal4rle", "pal4"},         {"pal8-0", "pal8"},          {"pal8os2", "pal8"},
        {"pal8rle", "pal8"},      {"pal8topdown", "pal8"},     {"pal8v4", "pal8"},          {"pal8v5", "pal8"},
        {"rgb16-565pal", "rgb16-565"}, {"rgb16bfdef", "rgb16"}, {"rgb24pal", "rgb24"},      {"rgb32", "rgb24"},
        {"rgb32bf", "rgb24"},     {"rgb32bfdef", "rgb24"},     {"pal8offs", "pal8"},        {"pal8os2-hs", "pal8"},
        {"pal8os2-sz", "pal8"},   {"pal8os2sp", "pal8"},       {"pal8os2v2", "pal8"},       {"pal8os2v2-16", "pal8"},
        {"pal8os2v2-40sz", "pal8"}, {"pal8os2v2-sz", "pal8"},  {"pal8oversizepal", "pal8"}, {"rgb24largepal", "rgb24"},
        {"rgb32-111110", "rgb24"}, {"rgb32-xbgr", "rgb24"},    {"rgb32fakealpha", "fakealpha"}, {"rgba32-1", "rgba32"},
        {"rgba32-2", "rgba32"},   {"rgba32abf", "rgba32"},     {"rgba32h56", "rgba32"},     {"rgb32h52", "rgb24"},
    };
    const std::string stem = file.stem().string();
    const auto alias = same.find(stem);
    return suite / "reference" / ((alias == same.end() ? stem : alias->second) + ".png");
}

// 0xAARRGGBB
using Pixel = std::function<std::uint32_t(int x, int y)>;

// The share of the reference's visible pixels that the shown picture gets
// wrong, in percent. Colours within 12 of 255 a channel count as right (a
// 4-bit channel scaled to 8 bits may round either way); where the reference
// is transparent, the colour does not matter.
inline int percentOff(int width, int height, const Pixel& shown, const Pixel& expected)
{
    int off = 0, seen = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t want = expected(x, y), got = shown(x, y);
            if ((want >> 24) == 0)
                continue;
            ++seen;
            for (int shift : {0, 8, 16})
                if (std::abs(int(want >> shift & 255) - int(got >> shift & 255)) > 12) {
                    ++off;
                    break;
                }
        }
    return seen ? off * 100 / seen : 0;
}

} // namespace suite
