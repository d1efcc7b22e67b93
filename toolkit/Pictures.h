// Where a root-relative picture path lies on this platform's disk. Backends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tk::platform {

struct PictureFile {
    std::filesystem::path path; // to open
    std::string shown;          // to name in a report, in UTF-8
};

PictureFile pictureFile(std::string_view rootRelativePath);

} // namespace tk::platform
