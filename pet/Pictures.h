// SPDX-License-Identifier: MIT
// The pet's pictures and their fixed paths. The paths are root-relative, with
// no drive letter; where that root lies on disk is the toolkit's business.
#pragma once

#include <string>
#include <string_view>

#include "PetView.h"

namespace pet {

inline constexpr std::string_view PictureFolder = "\\covarella\\";

std::string_view fileName(Picture picture);

// "\covarella\<file name>"
std::string picturePath(Picture picture);

// What each picture shows, in a few words, for screen readers: the picture
// box is the pet itself.
std::string_view description(Picture picture);
inline constexpr std::string_view noPicture = "Nessuna immagine";

} // namespace pet
