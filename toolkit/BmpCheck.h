// SPDX-License-Identifier: MIT
// The check every picture passes before it is shown. The platforms' BMP
// decoders trust the file: given one cut short, one that declares a gigantic
// size or a PNG in disguise they show garbage, allocate without bound or
// crash. So a file's headers are parsed once into a BmpHeader, and the
// header's, the palette's and the pixels' rules weighed against what the
// file holds. The file is read (whole, and only a regular file of sane size)
// by the window core, and its pixels made plain in PlainPixels.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tk {

// The largest picture shown: 2048 a side, and so at most 16 MB decoded.
inline constexpr std::int64_t maxPictureSide = 2048;
inline constexpr std::int64_t maxPictureBytes = maxPictureSide * maxPictureSide * 4; // decoded, at 4 bytes a pixel

// What a BMP file's headers say.
struct BmpHeader {
    enum Compression : std::uint32_t { rgb = 0, rle8 = 1, rle4 = 2, bitfields = 3 };

    std::uint64_t declaredSize = 0; // of the whole file
    std::uint32_t headerSize = 0;   // 12 (OS/2), 40, 108 or 124
    std::int64_t width = 0;
    std::int64_t height = 0; // always positive; see topDown
    bool topDown = false;
    unsigned planes = 0;
    unsigned bitCount = 0;
    std::uint32_t compression = rgb;
    std::uint32_t sizeImage = 0; // of the pixels; 0 where not given
    std::uint32_t coloursUsed = 0;
    std::uint64_t pixelOffset = 0;
    std::uint32_t masks[3] = {}; // red, green and blue, with bit fields

    // Bytes of one uncompressed row, padding and all.
    std::uint64_t rowBytes() const { return (std::uint64_t(width) * bitCount + 31) / 32 * 4; }
    // 24- or 32-bit pixels with no compression, which copyPlain reads.
    bool plain() const { return compression == rgb && (bitCount == 24 || bitCount == 32); }
    // Palette entries the pixels may name: the palette's own length (1, 4
    // and 8 bits), 0 with none.
    std::int64_t colours() const;
    // Where the pixels may begin at the earliest: past the headers, the
    // colour masks and the palette.
    std::uint64_t tableEnd() const;
};

// A picture file that has passed the check, with its parsed headers.
struct CheckedBmp {
    BmpHeader header;
    std::vector<std::uint8_t> bytes; // the whole file
};

// The check itself: why these bytes are not a BMP file we show, in Italian;
// nothing if they are, and then `header` holds what their headers say.
std::optional<std::string> weighBmp(std::span<const std::uint8_t> file, BmpHeader& header);

} // namespace tk
