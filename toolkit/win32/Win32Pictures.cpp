// SPDX-License-Identifier: MIT
// On Windows the picture paths are used as they are: "\covarella\uovo.bmp"
// names the folder at the root of the current drive.
#include <windows.h>

#include "../Failure.h"
#include "../Platform.h"
#include "Handles.h"
#include "Text.h"

namespace tk::platform {

PictureFile pictureFile(std::string_view rootRelativePath)
{
    const std::wstring path = win32::wide(rootRelativePath);
    wchar_t full[MAX_PATH * 4];
    const DWORD length = GetFullPathNameW(path.c_str(), DWORD(std::size(full)), full, nullptr);
    const std::wstring shown = length > 0 && length < std::size(full) ? std::wstring(full, length) : path;
    return {std::string(rootRelativePath), win32::utf8(shown)};
}

std::vector<std::uint8_t> readFile(const PictureFile& file, std::uint64_t limit)
{
    auto refuse = [&](const char* reason) { return PictureError(file.shown, reason); };
    const std::wstring path = win32::wide(file.path);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        throw refuse(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? "il file non esiste"
                                                                                     : "il file non si può leggere");
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw refuse("non è un file normale");
    const win32::File handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (handle.get() == INVALID_HANDLE_VALUE)
        throw refuse("il file non si può leggere");
    if (GetFileType(handle.get()) != FILE_TYPE_DISK)
        throw refuse("non è un file normale");
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle.get(), &size))
        throw refuse("il file non si può leggere");
    if (std::uint64_t(size.QuadPart) > limit)
        throw refuse("l'immagine è troppo grande");
    std::vector<std::uint8_t> bytes(std::size_t(size.QuadPart));
    for (std::size_t done = 0; done < bytes.size();) {
        DWORD got = 0;
        if (!ReadFile(handle.get(), bytes.data() + done, DWORD(bytes.size() - done), &got, nullptr) || got == 0)
            throw refuse("il file non si può leggere");
        done += got;
    }
    return bytes;
}

} // namespace tk::platform
