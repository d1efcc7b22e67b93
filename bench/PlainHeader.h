// SPDX-License-Identifier: MIT
// What the bare refresh programs read of a picture file, and no more: the
// header of a plain 24- or 32-bit BMP, so that the game's own pixel loop can
// convert it. Nothing is weighed: the bench feeds them the game's pictures.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "toolkit/BmpCheck.h"

inline std::optional<tk::BmpHeader> plainHeader(std::span<const std::uint8_t> file)
{
    auto number = [&](std::size_t at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | file[at + std::size_t(i)];
        return value;
    };
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M' || number(14, 4) < 40)
        return std::nullopt;
    tk::BmpHeader h;
    h.headerSize = number(14, 4);
    h.pixelOffset = number(10, 4);
    h.width = std::int32_t(number(18, 4));
    const std::int32_t height = std::int32_t(number(22, 4));
    h.topDown = height < 0;
    h.height = h.topDown ? -std::int64_t(height) : height;
    h.planes = number(26, 2);
    h.bitCount = number(28, 2);
    h.compression = number(30, 4);
    if (!h.plain() || h.width <= 0 || h.pixelOffset + h.rowBytes() * std::uint64_t(h.height) > file.size())
        return std::nullopt;
    return h;
}
