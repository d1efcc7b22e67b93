// SPDX-License-Identifier: MIT
// The one failure the program can meet: a picture that cannot be loaded.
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
