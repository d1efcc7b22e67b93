// SPDX-License-Identifier: MIT
// On Linux there are no drive letters: the root of "\covarella\" is a data
// folder at a fixed place relative to the executable's own folder, set when
// the program is built (share/ beside bin/ by default, share/games/ beside
// games/ in the Debian package). So the game runs from the build tree and
// from any install prefix alike.
#include <algorithm>
#include <system_error>

#include "../Platform.h"

namespace tk::platform {

namespace {

std::filesystem::path programFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path(error) : program.parent_path();
}

} // namespace

PictureFile pictureFile(std::string_view rootRelativePath)
{
    std::string relative(rootRelativePath);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    relative.erase(0, relative.find_first_not_of('/'));
    static const std::filesystem::path root = programFolder() / COVARELLA_DATA_FROM_PROGRAM;
    const std::filesystem::path file = (root / relative).lexically_normal();
    return {file, file.string()};
}

} // namespace tk::platform
