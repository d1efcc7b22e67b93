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

inline constexpr std::int64_t maxPictureSide = 16384;
inline constexpr std::int64_t maxPictureBytes = 64 * 1024 * 1024; // decoded, at 4 bytes a pixel

// Why these bytes are not a BMP file we show, in Italian; nothing if they are.
std::optional<std::string> bmpProblem(std::span<const std::uint8_t> file);

namespace platform {
struct PictureFile;
}

// Reads and checks a picture file. Throws PictureError naming `file.shown`.
std::vector<std::uint8_t> readCheckedBmp(const platform::PictureFile& file);

} // namespace tk
