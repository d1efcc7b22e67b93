// SPDX-License-Identifier: MIT
#include "PlainPixels.h"

#include <cstring>
#include <vector>

namespace tk {

namespace {

using Bytes = std::span<const std::uint8_t>;

void put(std::vector<std::uint8_t>& to, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        to[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

} // namespace

CheckedBmp unmasked(const CheckedBmp& masked)
{
    const BmpHeader& h = masked.header;
    const Bytes d = masked.bytes;
    struct Channel {
        std::uint32_t mask;
        unsigned shift = 0;
        std::uint32_t most = 0; // the mask's largest value, shifted down
    };
    Channel channels[3] = {{h.masks[0]}, {h.masks[1]}, {h.masks[2]}}; // red, green, blue
    for (Channel& c : channels) {
        while (!(c.mask >> c.shift & 1))
            ++c.shift;
        c.most = c.mask >> c.shift;
    }
    const std::uint32_t pixelBytes = std::uint32_t(h.width * h.height * 4), offset = 54;
    CheckedBmp made;
    made.header = {.declaredSize = offset + pixelBytes, .headerSize = 40, .width = h.width, .height = h.height,
                   .topDown = h.topDown, .planes = 1, .bitCount = 32, .compression = BmpHeader::rgb,
                   .sizeImage = pixelBytes, .pixelOffset = offset};
    std::vector<std::uint8_t>& plain = made.bytes;
    plain.assign(offset + pixelBytes, 0);
    plain[0] = 'B', plain[1] = 'M';
    const BmpHeader& p = made.header; // written as it says
    put(plain, 2, std::uint32_t(p.declaredSize), 4);
    put(plain, 10, std::uint32_t(p.pixelOffset), 4);
    put(plain, 14, p.headerSize, 4);
    put(plain, 18, std::uint32_t(p.width), 4);
    put(plain, 22, std::uint32_t(p.topDown ? -p.height : p.height), 4);
    put(plain, 26, p.planes, 2);
    put(plain, 28, p.bitCount, 2);
    put(plain, 34, p.sizeImage, 4);
    std::uint8_t* out = plain.data() + offset;
    for (std::int64_t y = 0; y < h.height; ++y) {
        const Bytes row = d.subspan(h.pixelOffset + std::uint64_t(y) * h.rowBytes(), h.rowBytes());
        for (std::int64_t x = 0; x < h.width; ++x, out += 4) {
            const std::size_t size = h.bitCount / 8; // 2 or 4
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < size; ++i)
                value |= std::uint32_t(row[std::size_t(x) * size + i]) << (8 * i);
            for (int c = 0; c < 3; ++c) {
                const Channel& ch = channels[2 - c]; // blue, green, red
                const std::uint64_t level = (value & ch.mask) >> ch.shift;
                out[c] = std::uint8_t((level * 255 + ch.most / 2) / ch.most);
            }
        }
    }
    return made;
}

void copyPlain(const BmpHeader& h, Bytes d, std::uint8_t* to, std::size_t stride)
{
    const std::size_t step = h.bitCount / 8;
    for (std::int64_t y = 0; y < h.height; ++y) {
        const std::int64_t inFile = h.topDown ? y : h.height - 1 - y;
        const std::uint8_t* from = d.data() + h.pixelOffset + std::uint64_t(inFile) * h.rowBytes();
        std::uint8_t* row = to + stride * std::size_t(y);
        for (std::int64_t x = 0; x < h.width; ++x, from += step) {
            const std::uint32_t pixel =
                0xFF000000u | std::uint32_t(from[2]) << 16 | std::uint32_t(from[1]) << 8 | from[0];
            std::memcpy(row + 4 * std::size_t(x), &pixel, 4);
        }
    }
}

} // namespace tk
