// SPDX-License-Identifier: MIT
// On Windows the picture paths are used as they are: "\covarella\uovo.bmp"
// names the folder at the root of the current drive.
#include <windows.h>

#include <algorithm>
#include <string>

#include "../Failure.h"
#include "../Platform.h"
#include "Win32Handles.h"
#include "Win32Utf16.h"

namespace tk::platform {

PictureFile pictureFile(std::string_view rootRelativePath)
{
    const std::wstring path = win32::wide(rootRelativePath);
    wchar_t full[MAX_PATH * 4];
    const DWORD length = GetFullPathNameW(path.c_str(), DWORD(std::size(full)), full, nullptr);
    const std::wstring absolute = length > 0 && length < std::size(full) ? std::wstring(full, length) : path;
    return {std::string(rootRelativePath), win32::utf8(absolute)};
}

namespace {

// For a picture whose whole folder is missing: where that folder must be, as
// one more sentence of the reason. Empty when the folder is there.
std::string whereTheFolderMustBe(const PictureFile& file)
{
    const std::wstring full = win32::wide(file.reportedAs);
    const std::size_t inFull = full.find_last_of(L'\\'), inPath = file.path.find_last_of('\\');
    if (inFull == std::wstring::npos || inPath == std::string::npos)
        return {};
    const DWORD folder = GetFileAttributesW(full.substr(0, inFull).c_str());
    if (folder != INVALID_FILE_ATTRIBUTES && (folder & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    // The drive the program was started from: "C:", or a share's "\\server\share".
    std::wstring drive = full.substr(0, 2);
    if (full.rfind(L"\\\\", 0) == 0) {
        const std::size_t share = full.find(L'\\', full.find(L'\\', 2) + 1);
        drive = full.substr(0, share);
    }
    return ". La cartella " + file.path.substr(0, inPath + 1) + " deve trovarsi nella radice del disco "
        + win32::utf8(drive) + ", da cui è stato avviato il programma";
}

class WindowsFile final : public OpenFile {
public:
    WindowsFile(win32::File handle, std::uint64_t size) : handle(std::move(handle)), bytes(size) {}
    std::uint64_t size() const override { return bytes; }
    std::size_t read(std::uint8_t* into, std::size_t most) override
    {
        DWORD got = 0;
        const DWORD asked = DWORD(std::min<std::size_t>(most, 0x40000000));
        return ReadFile(handle.get(), into, asked, &got, nullptr) ? got : 0;
    }

private:
    win32::File handle;
    const std::uint64_t bytes;
};

} // namespace

std::unique_ptr<OpenFile> openFile(const PictureFile& file)
{
    auto refuse = [&](const char* reason) { return PictureError(file.reportedAs, reason); };
    const std::wstring path = win32::wide(file.path);
    win32::File handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (handle.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            throw PictureError(file.reportedAs, "il file non esiste" + whereTheFolderMustBe(file));
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            throw refuse("non è un file normale");
        throw refuse("il file non si può leggere");
    }
    if (GetFileType(handle.get()) != FILE_TYPE_DISK)
        throw refuse("non è un file normale");
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle.get(), &size))
        throw refuse("il file non si può leggere");
    return std::make_unique<WindowsFile>(std::move(handle), std::uint64_t(size.QuadPart));
}

} // namespace tk::platform
