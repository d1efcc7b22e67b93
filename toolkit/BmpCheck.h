// SPDX-License-Identifier: MIT
// The check every picture passes before it reaches the platform's own BMP
// loader. The loaders trust the file: given one cut short, one that declares
// a gigantic size, a FIFO or a PNG in disguise they show garbage, allocate
// without bound, hang or crash. So the whole file is read first (only if it
// is a regular file of sane size) and its header weighed against its length;
// the loader is then handed these very bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tk {

// The picture box is 409 x 345 pixels (818 x 690 on a screen at twice the
// density), and a picture is drawn at its own size from its top-left corner:
// whatever lies past the box is never seen. 2048 a side leaves a player room
// for any picture made for the box, and keeps what one picture costs (the
// file, its decoded pixels and the platform's copy for the screen, each at
// most 16 MB) far below 64 MB.
inline constexpr std::int64_t maxPictureSide = 2048;
inline constexpr std::int64_t maxPictureBytes = maxPictureSide * maxPictureSide * 4; // decoded, at 4 bytes a pixel

// Why these bytes are not a BMP file we show, in Italian; nothing if they are.
std::optional<std::string> bmpProblem(std::span<const std::uint8_t> file);

namespace platform {
struct PictureFile;
}

// Reads and checks a picture file. Throws PictureError naming `file.shown`.
// Pixels in colour masks come back as plain 32-bit pixels (see plainPixels).
std::vector<std::uint8_t> readCheckedBmp(const platform::PictureFile& file);

// A checked file whose pixels are given by colour masks, rewritten as plain
// 32-bit pixels, each channel scaled from its mask's width to 8 bits. The
// platforms' decoders read unusual masks (3 bits of red, 10 of blue...)
// each its own way, some wrongly; plain pixels they all read alike. Any
// other file comes back as it is.
std::vector<std::uint8_t> plainPixels(std::vector<std::uint8_t> checked);

} // namespace tk
