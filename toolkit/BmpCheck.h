// SPDX-License-Identifier: MIT
// The check every picture passes before it reaches the platform's own BMP
// loader. The loaders trust the file: given one cut short, one that declares
// a gigantic size, a FIFO or a PNG in disguise they show garbage, allocate
// without bound, hang or crash. So a file is read (only if it is a regular
// file of sane size) and its header weighed against its length; the loader
// is then handed these very bytes. Plain 24- and 32-bit pixels need no more
// than their headers checked, and are read from the file only to be shown.
#pragma once

#include <cstdint>
#include <functional>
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
class OpenFile;
struct PictureFile;
} // namespace platform

// A picture file that has passed the check. Plain 24- and 32-bit pixels (the
// game's own) stay in the file until readRows reads them a band at a time,
// into the screen's own pixels: no half-megabyte copy of the file in memory
// every refresh. Any other file is read whole, its pixels in colour masks
// rewritten as plain ones (see plainPixels).
class CheckedBmp {
public:
    // The file's headers, which plainSize reads; the whole file, once read.
    std::span<const std::uint8_t> headers() const { return held; }
    // Reads what is left of the file: the whole checked file.
    std::span<const std::uint8_t> whole();
    // For plain pixels: calls `band` with the next rows in the file's order
    // (bottom row first unless the picture is top-down), `first` counted in
    // that order. Throws PictureError if the file ends too soon.
    void readRows(const std::function<void(int first, int count, const std::uint8_t* rows)>& band);

private:
    friend CheckedBmp checkBmp(const platform::PictureFile& file);
    friend FileBytes readCheckedBmp(const platform::PictureFile& file);
    // Fills `into` from `done` on; throws PictureError if the file ends first.
    void read(platform::OpenFile& from, std::span<std::uint8_t> into, std::size_t done) const;
    std::string shown;
    std::size_t fileSize = 0;
    FileBytes held;                          // the headers, or the whole file
    std::unique_ptr<platform::OpenFile> file; // open at the pixels, while they are still to read
};

// Opens and checks a picture file. Throws PictureError naming `file.shown`.
CheckedBmp checkBmp(const platform::PictureFile& file);

// The same, read whole.
FileBytes readCheckedBmp(const platform::PictureFile& file);

// A checked file whose pixels are given by colour masks, rewritten as plain
// 32-bit pixels, each channel scaled from its mask's width to 8 bits. The
// platforms' decoders read unusual masks (3 bits of red, 10 of blue...)
// each its own way, some wrongly; plain pixels they all read alike. Any
// other file comes back as it is.
FileBytes plainPixels(FileBytes checked);

// The picture's width and height, if a checked file's pixels are plain 24-
// or 32-bit ones (the game's own), which copyPlainRows reads.
struct PictureSize {
    int width = 0, height = 0;
    std::size_t rowBytes = 0; // of one row in the file, padding and all
};
std::optional<PictureSize> plainSize(std::span<const std::uint8_t> headers);

// Where a band of `count` rows read from `first` on lies in the picture: the
// picture's row, counted from the top, that is the band's top row.
int bandTop(std::span<const std::uint8_t> headers, int first, int count);

// Copies a band of those rows into 32-bit pixels, 0xFFRRGGBB, the band's top
// row at `to` and each row below `stride` bytes after the last: the screen's
// own format, written in one pass with no decoder in between.
void copyPlainRows(std::span<const std::uint8_t> headers, int count, const std::uint8_t* rows, std::uint8_t* to,
                   std::size_t stride);

// A plain picture on its way to the screen: as many rows of `width` pixels
// as fit in 32 KB (one at least), converted at a time. The band is kept from
// one picture to the next and stays small: a pet lives for hours.
int screenBandRows(int width);

// Reads a plain picture through, band after band: each converted by
// copyPlainRows into `band` (screenBandRows rows of the picture's width, four
// bytes a pixel, no padding), then handed to `draw` with the picture's row
// that is its top and its count of rows. Throws PictureError as readRows.
void readScreenBands(CheckedBmp& bmp, std::uint8_t* band, const std::function<void(int top, int count)>& draw);

// Reads a plain picture through into a picture-sized place of 32-bit pixels,
// rows `stride` bytes apart from the top one at `picture`: each piece read
// converted by copyPlainRows straight to where it lies. Throws PictureError
// as readRows, with the rows before it in place.
void readScreenRows(CheckedBmp& bmp, std::uint8_t* picture, std::size_t stride);

} // namespace tk
