// SPDX-License-Identifier: MIT
// The failure a player can meet in play: a picture that cannot be loaded,
// reported with the file and the reason. Whatever else fails (the system
// refusing a window, say) is thrown as any standard exception, and the
// dispatcher reports it as what it is.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace tk {

class PictureError : public std::runtime_error {
public:
    PictureError(std::string file, std::string reason)
        : std::runtime_error(file + ": " + reason), file(std::move(file)), reason(std::move(reason))
    {
    }

    std::string file;   // as the user would look for it on disk
    std::string reason; // in Italian, for the report
};

} // namespace tk
