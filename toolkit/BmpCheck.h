// SPDX-License-Identifier: MIT
// The check every picture passes before it reaches the platform's own BMP
// loader. The loaders trust the file: given one cut short, one that declares
// a gigantic size, a FIFO or a PNG in disguise they show garbage, allocate
// without bound, hang or crash. So the whole file is read first (only if it
// is a regular file of sane size) and its header weighed against its length;
// the loader is then handed these very bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tk {

// A vector that leaves new bytes unset rather than zeroing them: a picture
// file is read straight into them, half a megabyte every few seconds.
template <typename T>
struct LeftUnset : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = LeftUnset<U>;
    };
    template <typename U>
    void construct(U* place) noexcept
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};
using FileBytes = std::vector<std::uint8_t, LeftUnset<std::uint8_t>>;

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
FileBytes readCheckedBmp(const platform::PictureFile& file);

// A checked file whose pixels are given by colour masks, rewritten as plain
// 32-bit pixels, each channel scaled from its mask's width to 8 bits. The
// platforms' decoders read unusual masks (3 bits of red, 10 of blue...)
// each its own way, some wrongly; plain pixels they all read alike. Any
// other file comes back as it is.
FileBytes plainPixels(FileBytes checked);

// The picture's width and height, if a checked file's pixels are plain 24-
// or 32-bit ones (the game's own are), which copyPlainPixels reads.
struct PictureSize {
    int width = 0, height = 0;
};
std::optional<PictureSize> plainSize(std::span<const std::uint8_t> checked);

// Copies those pixels into 32-bit ones, 0xFFRRGGBB, top row first, each row
// `stride` bytes after the last: the screen's own format, written in one
// pass with no decoder in between.
void copyPlainPixels(std::span<const std::uint8_t> checked, std::uint8_t* to, std::size_t stride);

} // namespace tk
