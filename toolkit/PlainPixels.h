// SPDX-License-Identifier: MIT
// A checked picture's pixels made plain: bit-field pixels rewritten as a
// plain 32-bit file, and plain pixels copied in the screens' own format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "BmpCheck.h"

namespace tk {

// A checked file with pixels in colour masks, as a plain 32-bit file in the
// same row order, each channel scaled from its mask's width to 8 bits: the
// platforms' decoders read unusual masks (3 bits of red, 10 of blue...) each
// its own way, some wrongly; plain pixels they all read alike.
CheckedBmp unmasked(const CheckedBmp& masked);

// A plain picture's pixels as the screens take them, 0xFFRRGGBB in four
// bytes: the top row at `to`, each row below `stride` bytes after it. The
// file must have passed the check, or be known to hold what `header` says.
void copyPlain(const BmpHeader& header, std::span<const std::uint8_t> file, std::uint8_t* to, std::size_t stride);

} // namespace tk
