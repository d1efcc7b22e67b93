// SPDX-License-Identifier: MIT
// Twips to pixels: 1440 twips to the inch, so 15 to a pixel at 96 dpi.
#pragma once

#include <cmath>

namespace tk {

inline int toPixels(int twips, double dotsPerInch)
{
    return static_cast<int>(std::lround(twips * dotsPerInch / 1440.0));
}

} // namespace tk
