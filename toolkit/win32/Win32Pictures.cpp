// SPDX-License-Identifier: MIT
// On Windows the picture paths are used as they are: "\covarella\uovo.bmp"
// names the folder at the root of the current drive.
#include <windows.h>

#include "../Platform.h"
#include "Text.h"

namespace tk::platform {

PictureFile pictureFile(std::string_view rootRelativePath)
{
    const std::wstring path = win32::wide(rootRelativePath);
    wchar_t full[MAX_PATH * 4];
    const DWORD length = GetFullPathNameW(path.c_str(), DWORD(std::size(full)), full, nullptr);
    const std::wstring shown = length > 0 && length < std::size(full) ? std::wstring(full, length) : path;
    return {std::filesystem::path(path), win32::utf8(shown)};
}

} // namespace tk::platform
