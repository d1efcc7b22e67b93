// SPDX-License-Identifier: MIT
#include "Pictures.h"

namespace pet {

// The views point at string literals, so they stay valid for the whole run.
std::string_view fileName(Picture picture)
{
    switch (picture) {
    case Picture::uovo: return "uovo.bmp";
    case Picture::pulcino: return "pulcino.bmp";
    case Picture::dormire: return "dormire.bmp";
    case Picture::mangiare: return "mangiare.bmp";
    case Picture::gioca: return "gioca.bmp";
    case Picture::morte: return "morte.bmp";
    }
    // Reached only by a value that is no enumerator; picturePath would then give the bare folder.
    return {};
}

std::string_view description(Picture picture)
{
    switch (picture) {
    case Picture::uovo: return "Uovo";
    case Picture::pulcino: return "Pulcino";
    case Picture::dormire: return "Pulcino che dorme";
    case Picture::mangiare: return "Pulcino che mangia";
    case Picture::gioca: return "Pulcino che gioca";
    case Picture::morte: return "Pulcino morto";
    }
    return {};
}

std::string picturePath(Picture picture)
{
    return std::string(PictureFolder) + std::string(fileName(picture));
}

} // namespace pet
