// SPDX-License-Identifier: MIT
#include "BmpCheck.h"

#include <algorithm>
#include <cstring>


namespace tk {

namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint32_t u16(Bytes d, std::size_t at) { return d[at] | d[at + 1] << 8; }
std::uint32_t u32(Bytes d, std::size_t at) { return u16(d, at) | u16(d, at + 2) << 16; }
std::int32_t i32(Bytes d, std::size_t at) { return static_cast<std::int32_t>(u32(d, at)); }

const std::string truncated = "il file è troncato";
const std::string notBmp = "il file non è un'immagine BMP";
const std::string badPalette = "la tavolozza dei colori non è valida";
const std::string badRuns = "i dati compressi non sono validi";

// The one place a file's headers are read. Refuses what cannot be read as
// BMP headers at all.
std::optional<std::string> parse(Bytes d, BmpHeader& h)
{
    if (d.size() < 2 || d[0] != 'B' || d[1] != 'M')
        return notBmp;
    if (d.size() < 14 + 12)
        return truncated;
    h.declaredSize = u32(d, 2);
    h.pixelOffset = u32(d, 10);
    h.headerSize = u32(d, 14);
    if (h.declaredSize > d.size())
        return truncated;
    switch (h.headerSize) {
    case 12: case 40: case 108: case 124: break;
    default: return "l'intestazione BMP è di un tipo sconosciuto";
    }
    if (14 + h.headerSize > d.size())
        return truncated;
    std::int64_t height = 0;
    if (h.headerSize == 12) {
        h.width = u16(d, 18);
        height = static_cast<std::int16_t>(u16(d, 20));
        h.planes = u16(d, 22);
        h.bitCount = u16(d, 24);
    } else {
        h.width = i32(d, 18);
        height = i32(d, 22);
        h.planes = u16(d, 26);
        h.bitCount = u16(d, 28);
        h.compression = u32(d, 30);
        h.sizeImage = u32(d, 34);
        h.coloursUsed = u32(d, 46);
        // After a 40-byte header or inside a longer one, at the same place.
        if (h.compression == BmpHeader::bitfields && d.size() >= 66)
            for (int c = 0; c < 3; ++c)
                h.masks[c] = u32(d, 54 + 4 * std::size_t(c));
    }
    h.topDown = height < 0;
    h.height = height < 0 ? -height : height;
    return std::nullopt;
}

bool contiguous(std::uint32_t mask)
{
    while (mask && !(mask & 1))
        mask >>= 1;
    return (mask & (mask + 1)) == 0;
}

// The picture's size, depth and compression.
std::optional<std::string> headerProblem(const BmpHeader& h)
{
    if (h.planes != 1)
        return "l'intestazione BMP non è valida (numero di piani)";
    if (h.width <= 0 || h.height <= 0)
        return "le dimensioni dell'immagine non sono valide";
    if (h.width > maxPictureSide || h.height > maxPictureSide || h.width * h.height * 4 > maxPictureBytes)
        return "l'immagine è troppo grande";
    switch (h.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return "la profondità di colore non è supportata";
    }
    const bool compressionFits = h.compression == BmpHeader::rgb
        || (h.compression == BmpHeader::rle8 && h.bitCount == 8 && !h.topDown)
        || (h.compression == BmpHeader::rle4 && h.bitCount == 4 && !h.topDown)
        || (h.compression == BmpHeader::bitfields && (h.bitCount == 16 || h.bitCount == 32));
    if (!compressionFits)
        return "la compressione dell'immagine non è supportata";
    return std::nullopt;
}

// The colour masks and the palette, and where the pixels begin after them.
std::optional<std::string> paletteProblem(const BmpHeader& h, std::uint64_t fileSize)
{
    if (h.compression == BmpHeader::bitfields) {
        if (fileSize < 66)
            return truncated;
        const std::uint64_t limit = h.bitCount == 32 ? 0xFFFFFFFFull : (1ull << h.bitCount) - 1;
        std::uint32_t seen = 0;
        for (const std::uint32_t mask : h.masks) {
            if (mask == 0 || mask > limit || !contiguous(mask) || (mask & seen))
                return "le maschere dei colori non sono valide";
            seen |= mask;
        }
    }
    if (h.bitCount <= 8 && h.colours() > std::int64_t{1} << h.bitCount)
        return badPalette;
    if (h.bitCount > 8 && h.coloursUsed > 256)
        return badPalette;
    if (h.pixelOffset > fileSize)
        return truncated;
    if (h.pixelOffset < h.tableEnd())
        return "la posizione dei pixel nel file non è valida";
    return std::nullopt;
}

// Uncompressed indexed pixels must all name a colour of the palette.
std::optional<std::string> indicesProblem(Bytes d, const BmpHeader& h)
{
    for (std::int64_t y = 0; y < h.height; ++y) {
        const std::uint8_t* row = d.data() + h.pixelOffset + std::uint64_t(y) * h.rowBytes();
        for (std::int64_t x = 0; x < h.width; ++x) {
            const std::uint64_t bit = std::uint64_t(x) * h.bitCount;
            const unsigned shift = 8 - h.bitCount - bit % 8;
            const unsigned index = (row[bit / 8] >> shift) & ((1u << h.bitCount) - 1);
            if (index >= h.colours())
                return "un pixel usa un colore che non è nella tavolozza";
        }
    }
    return std::nullopt;
}

// Walks the run-length codes without drawing them: every run must stay inside
// the picture, name a colour of the palette, and the codes must end.
std::optional<std::string> runsProblem(Bytes d, const BmpHeader& h)
{
    const bool four = h.compression == BmpHeader::rle4;
    const std::int64_t colours = h.colours();
    auto indexOk = [&](unsigned byte, std::int64_t count) {
        if (!four)
            return byte < colours;
        return (byte >> 4) < colours && (count < 2 || (byte & 15u) < colours);
    };
    std::int64_t x = 0, y = 0;
    std::size_t at = h.pixelOffset;
    while (at + 2 <= d.size()) {
        const unsigned first = d[at], second = d[at + 1];
        at += 2;
        if (first > 0) { // a run of one colour
            if (y >= h.height || x + first > h.width || !indexOk(second, first))
                return badRuns;
            x += first;
        } else if (second == 0) { // end of line
            x = 0;
            if (++y > h.height)
                return badRuns;
        } else if (second == 1) { // end of picture
            return std::nullopt;
        } else if (second == 2) { // move on
            if (at + 2 > d.size())
                return truncated;
            x += d[at];
            y += d[at + 1];
            at += 2;
            if (x > h.width || y > h.height)
                return badRuns;
        } else { // pixels given one by one
            const std::size_t count = second;
            std::size_t bytes = four ? (count + 1) / 2 : count;
            bytes += bytes % 2;
            if (at + bytes > d.size())
                return truncated;
            if (y >= h.height || x + static_cast<std::int64_t>(count) > h.width)
                return badRuns;
            for (std::size_t i = 0; i < count; ++i) {
                const unsigned byte = d[at + (four ? i / 2 : i)];
                const unsigned index = four ? (i % 2 ? byte & 15u : byte >> 4) : byte;
                if (index >= colours)
                    return badRuns;
            }
            x += count;
            at += bytes;
        }
    }
    return truncated;
}

// The pixels: all there, and every one a colour the picture has.
std::optional<std::string> pixelsProblem(Bytes d, const BmpHeader& h)
{
    if (h.sizeImage != 0 && h.pixelOffset + h.sizeImage > d.size())
        return truncated;
    if (h.compression == BmpHeader::rle8 || h.compression == BmpHeader::rle4) {
        // Compressed pixels must say how many bytes they take: Windows'
        // decoder refuses them otherwise.
        if (h.sizeImage == 0)
            return "i dati compressi non dichiarano la loro lunghezza";
        return runsProblem(d, h);
    }
    if (h.pixelOffset + h.rowBytes() * std::uint64_t(h.height) > d.size())
        return truncated;
    if (h.bitCount <= 8 && h.colours() < (std::int64_t{1} << h.bitCount))
        return indicesProblem(d, h);
    return std::nullopt;
}

std::optional<std::string> weigh(Bytes d, BmpHeader& h)
{
    if (auto why = parse(d, h))
        return why;
    if (auto why = headerProblem(h))
        return why;
    if (auto why = paletteProblem(h, d.size()))
        return why;
    return pixelsProblem(d, h);
}

} // namespace

std::optional<std::string> weighBmp(Bytes d, BmpHeader& h) { return weigh(d, h); }

std::int64_t BmpHeader::colours() const
{
    if (bitCount > 8)
        return 0;
    return coloursUsed ? coloursUsed : std::int64_t{1} << bitCount;
}

std::uint64_t BmpHeader::tableEnd() const
{
    std::uint64_t end = 14 + headerSize;
    if (compression == bitfields)
        end = std::max<std::uint64_t>(end, 66);
    return end + std::uint64_t(colours()) * (headerSize == 12 ? 3 : 4);
}

} // namespace tk
