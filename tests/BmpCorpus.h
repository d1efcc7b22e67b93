// SPDX-License-Identifier: MIT
// The project's own corpus of BMP files, made here byte by byte: a sound file
// of each kind the check accepts, and hostile or edge-case files each made
// from a sound one by changing one field. Every build runs them through the
// check and through its real window, whatever else is on the machine.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace corpus {

using Bytes = std::vector<std::uint8_t>;

inline void put(Bytes& b, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        b[at + i] = value >> (8 * i) & 0xFF;
}

enum : std::uint32_t { rgb = 0, rle8 = 1, rle4 = 2, bitfields = 3 };

struct Recipe {
    int width = 3;
    int height = 2; // negative: top-down
    int bits = 24;
    std::uint32_t compression = rgb;
    int colours = 0;     // palette entries, written as "colours used"
    int header = 40;     // 12 (OS/2), 40, 108 or 124
    Bytes pixels = {};   // the pixel data; zeros of the right size if empty
    std::array<std::uint32_t, 3> masks = {0xF800, 0x07E0, 0x001F};
};

// Where a file made from a recipe keeps each field, for the faults below.
constexpr std::size_t sizeField = 2, offsetField = 10, widthField = 18, heightField = 22, bitsField = 28,
                      compressionField = 30, sizeImageField = 34, coloursField = 46, firstMask = 54;

inline std::size_t rowBytes(const Recipe& s) { return (std::size_t(s.width) * s.bits + 31) / 32 * 4; }

inline std::size_t pixelOffset(const Recipe& s)
{
    const std::size_t masks = s.compression == bitfields && s.header == 40 ? 12 : 0;
    return 14 + s.header + masks + s.colours * (s.header == 12 ? 3 : 4);
}

inline Bytes build(const Recipe& s)
{
    const std::size_t offset = pixelOffset(s);
    const Bytes pixels = s.pixels.empty() ? Bytes(rowBytes(s) * std::abs(s.height), 0) : s.pixels;
    Bytes b(offset + pixels.size(), 0);
    b[0] = 'B', b[1] = 'M';
    put(b, sizeField, std::uint32_t(b.size()), 4);
    put(b, offsetField, std::uint32_t(offset), 4);
    put(b, 14, s.header, 4);
    if (s.header == 12) {
        put(b, 18, s.width, 2);
        put(b, 20, std::uint32_t(s.height), 2);
        put(b, 22, 1, 2);
        put(b, 24, s.bits, 2);
    } else {
        put(b, widthField, s.width, 4);
        put(b, heightField, std::uint32_t(s.height), 4);
        put(b, 26, 1, 2);
        put(b, bitsField, s.bits, 2);
        put(b, compressionField, s.compression, 4);
        put(b, coloursField, s.colours, 4);
        if (s.compression == rle8 || s.compression == rle4)
            put(b, sizeImageField, std::uint32_t(pixels.size()), 4);
        if (s.compression == bitfields)
            for (int i = 0; i < 3; ++i)
                put(b, firstMask + 4 * i, s.masks[i], 4);
    }
    // A grey ramp for the palette, so that every index shows.
    const std::size_t palette = offset - s.colours * (s.header == 12 ? 3 : 4);
    for (int i = 0; i < s.colours; ++i)
        for (int c = 0; c < 3; ++c)
            b[palette + i * (s.header == 12 ? 3 : 4) + c] = std::uint8_t(i * 255 / std::max(1, s.colours - 1));
    std::copy(pixels.begin(), pixels.end(), b.begin() + offset);
    return b;
}

inline Bytes with(Bytes b, std::size_t at, std::uint32_t value, int size)
{
    put(b, at, value, size);
    return b;
}

inline Bytes cut(Bytes b, std::size_t size)
{
    b.resize(size);
    return b;
}

// A 2 x 2 picture in run-length codes over two colours: `codes` with the end
// code after them.
inline Recipe runLength(int bits, Bytes codes)
{
    codes.insert(codes.end(), {0, 1});
    return Recipe{.width = 2, .height = 2, .bits = bits, .compression = bits == 8 ? rle8 : rle4, .colours = 2,
                .pixels = codes};
}

// Each pixel's colour tells where it belongs: blue its column, green its
// row, red both.
inline std::uint32_t placeColour(int x, int y)
{
    return std::uint32_t(0xFF000000u | ((x ^ y) & 0xFF) << 16 | (y & 0xFF) << 8 | (x & 0xFF));
}

// A plain picture of the recipe's size and depth whose pixels are placeColour.
inline Bytes placePicture(Recipe recipe)
{
    const int height = std::abs(recipe.height), step = recipe.bits / 8;
    recipe.pixels.assign(rowBytes(recipe) * height, 0);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < recipe.width; ++x) {
            const int y = recipe.height < 0 ? row : height - 1 - row;
            for (int c = 0; c < step; ++c)
                recipe.pixels[row * rowBytes(recipe) + x * step + c] = placeColour(x, y) >> (8 * c) & 0xFF;
        }
    return build(recipe);
}

// Such a picture, for the tests that follow its pixels from the file to the
// screen.
struct Placed {
    const char* story;
    Recipe recipe;
    std::size_t gap = 0; // bytes between the headers and the pixels
    friend void PrintTo(const Placed& p, std::ostream* os) { *os << p.story; }
};

struct File {
    const char* story;
    Bytes bytes;
    bool accepted; // the check lets it through, and both builds show it
    const char* reason = nullptr; // why it is refused, where that is the point
    friend void PrintTo(const File& f, std::ostream* os) { *os << f.story; }
};

inline std::vector<File> files()
{
    const Bytes sound = build({});
    const Bytes indexed = build({.bits = 4, .colours = 2});
    const std::size_t indices = pixelOffset({.bits = 4, .colours = 2});
    Bytes outsidePalette = indexed;
    outsidePalette[indices] = 0x02; // the second pixel is colour 2 of 2
    Bytes outsideFirst = indexed, outsideLast = indexed;
    outsideFirst[indices] = 0x20;                                           // the first pixel of the bottom row
    outsideLast[indices + rowBytes({.bits = 4}) + 1] = 0x20;               // the last pixel of the top row
    const Bytes masks16 = build({.bits = 16, .compression = bitfields});
    const std::size_t indices8 = pixelOffset({.bits = 8, .colours = 2});
    return {
        // Sound files of every kind the check accepts.
        {"24 bits a pixel", sound, true},
        {"24 bits a pixel top down", build({.height = -2}), true},
        {"32 bits a pixel", build({.bits = 32}), true},
        {"32 bits with colour masks", build({.bits = 32, .compression = bitfields,
                                             .masks = {0xFF0000, 0xFF00, 0xFF}}), true},
        {"16 bits a pixel", build({.bits = 16}), true},
        {"16 bits with 565 masks", masks16, true},
        {"8 bits with a full palette", build({.bits = 8, .colours = 256}), true},
        {"4 bits with two colours", indexed, true},
        {"1 bit a pixel", build({.bits = 1, .colours = 2}), true},
        {"an OS2 header", build({.header = 12}), true},
        {"a version 4 header", build({.header = 108}), true},
        {"a version 5 header", build({.header = 124}), true},
        {"8 bit run lengths", build(runLength(8, {2, 1, 0, 0, 2, 0})), true},
        {"4 bit run lengths", build(runLength(4, {2, 0x10, 0, 0, 2, 0x01})), true},
        // A delta may land on the row just past the last: nothing is drawn
        // there, and encoders use it to skip the rest of the picture.
        {"a run length delta onto the bottom edge", build(runLength(8, {2, 1, 0, 0, 2, 1, 0, 2, 0, 1})), true},
        {"a run length delta onto the right edge", build(runLength(8, {0, 2, 2, 0, 0, 0, 2, 1})), true},
        {"run lengths that end the last row with an end of line before the end code",
         build(runLength(8, {2, 1, 0, 0, 2, 0, 0, 0})), true},
        {"a 4 bit run of one pixel, the unused half of its byte past the palette",
         build(runLength(4, {1, 0x1F, 1, 0x00, 0, 0, 2, 0x01})), true},
        {"an 8 bit absolute run padded with a byte past the palette",
         build({.width = 3, .height = 1, .bits = 8, .compression = rle8, .colours = 2,
                .pixels = {0, 3, 1, 0, 1, 0xFF, 0, 1}}),
         true},
        {"a 4 bit absolute run whose last byte's unused half is past the palette",
         build({.width = 3, .height = 1, .bits = 4, .compression = rle4, .colours = 2,
                .pixels = {0, 3, 0x10, 0x1F, 0, 1}}),
         true},
        {"an 8 bit pixel of the palette's last colour", with(build({.bits = 8, .colours = 2}), indices8, 1, 1), true},
        {"a picture one pixel high", build({.width = 3, .height = 1}), true},
        {"a picture one pixel wide", build({.width = 1, .height = 3}), true},
        {"a side exactly at the limit", build({.width = 2048, .height = 1}), true},
        {"a height exactly at the limit", build({.width = 1, .height = -2048}), true},

        // Hostile and edge-case files, each one field away from a sound one.
        {"an empty file", {}, false},
        {"a PNG named bmp", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'}, false},
        {"a file cut inside its header", cut(sound, 30), false},
        {"pixel data one byte short", cut(with(sound, sizeField, std::uint32_t(sound.size() - 1), 4),
                                          sound.size() - 1), false},
        {"a size larger than the file", with(sound, sizeField, 100000, 4), false},
        {"pixels past the end", with(sound, offsetField, 5000, 4), false},
        {"pixels over the header", with(sound, offsetField, 20, 4), false},
        {"an unknown header size", with(sound, 14, 66, 4), false},
        {"two planes", with(sound, 26, 2, 2), false},
        {"no width", with(sound, widthField, 0, 4), false},
        {"a negative width", with(sound, widthField, std::uint32_t(-3), 4), false},
        {"5000 by 5000 in a tiny file", with(with(sound, widthField, 5000, 4), heightField, 5000, 4), false},
        {"a side past the limit", with(sound, widthField, 16385, 4), false},
        {"a side one past the limit", build({.width = 2049, .height = 1}), false},
        {"a height one past the limit", build({.width = 1, .height = -2049}), false},
        {"no height", with(sound, heightField, 0, 4), false},
        {"a bit count of 30000", with(sound, bitsField, 30000, 2), false},
        {"JPEG inside", with(sound, compressionField, 4, 4), false},
        {"run lengths on a 24 bit picture", with(sound, compressionField, rle8, 4), false},
        {"an image size past the end", with(sound, 34, 0x7F000000, 4), false},
        {"a palette larger than the bits allow", with(indexed, coloursField, 17, 4), false},
        {"a pixel outside the palette", outsidePalette, false},
        {"the first pixel of a row outside the palette", outsideFirst, false},
        {"the last pixel of a row outside the palette", outsideLast, false},
        {"an 8 bit pixel one past the palette's last colour", with(build({.bits = 8, .colours = 2}), indices8, 2, 1),
         false},
        {"pixels that begin inside the colour masks", with(masks16, offsetField, firstMask + 4, 4), false},
        {"run lengths whose last four bytes are a delta out of the picture",
         build({.width = 2, .height = 2, .bits = 8, .compression = rle8, .colours = 2, .pixels = {0, 2, 0, 3}}),
         false, "i dati compressi non sono validi"},
        {"run lengths whose last four bytes are a delta within the picture, with no end code",
         build({.width = 2, .height = 2, .bits = 8, .compression = rle8, .colours = 2, .pixels = {2, 1, 0, 2, 0, 1}}),
         false, "il file è troncato"},
        {"a 16 bit mask with a bit above bit 15", with(masks16, firstMask, 0x1F800, 4), false},
        {"overlapping colour masks", with(masks16, firstMask, 0x07E0, 4), false},
        {"a colour mask with a gap in it", with(masks16, firstMask, 0xD800, 4), false},
        {"an 8 bit run length index one past the palette", build(runLength(8, {2, 2})), false},
        {"a 4 bit run length index one past the palette", build(runLength(4, {2, 0x12})), false},
        {"run lengths that write one row more than the height",
         build(runLength(8, {2, 1, 0, 0, 2, 1, 0, 0, 2, 1})), false},
        {"a run length delta that moves down out of the picture", build(runLength(8, {0, 2, 0, 3})), false},
        {"a run length delta that moves right out of the picture", build(runLength(8, {0, 2, 3, 0})), false},
        {"a run length absolute run past the right edge", build(runLength(8, {0, 3, 1, 1, 1, 0})), false},
        {"run lengths that do not say their length", with(build(runLength(8, {2, 1})), sizeImageField, 0, 4), false},
        {"run lengths with no end code",
         build({.width = 2, .height = 2, .bits = 8, .compression = rle8, .colours = 2, .pixels = {2, 1, 0, 0}}), false},
    };
}

} // namespace corpus
