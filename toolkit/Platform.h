// SPDX-License-Identifier: MIT
// What each backend provides to the platform-neutral toolkit: its windows,
// its run time, its failure box, and where a picture path lies on its disk.
// The toolkit's core calls it and each backend defines it. Besides them only
// the tests and the benchmark include it, to reach a backend's piece on its
// own (where the pictures lie, the failure box); the game's windows never do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tk {
struct Layout;
class WindowCore;
} // namespace tk

namespace tk::platform {

// Creates a window and its controls as the layout says, not yet shown.
std::unique_ptr<WindowCore> createWindow(const Layout& layout);

// The platform's run time, from the program's start to its end.
class RunTime {
public:
    virtual ~RunTime() = default;
    // Runs the event loop until quit(); gives the status quit() was given.
    virtual int run() = 0;
};
std::unique_ptr<RunTime> startRunTime();

// Leaves the event loop with `status`, from wherever the program is.
void quit(int status) noexcept;

// The report of a failure: a message box the user must close.
void showFailure(const std::string& caption, const std::string& message) noexcept;

struct PictureFile {
    std::string path;  // to open, in UTF-8
    std::string reportedAs; // how a report names it, in UTF-8
};

// Where a root-relative picture path such as "\covarella\uovo.bmp" lies.
// Throws PictureError naming the path if the picture folder cannot be found.
PictureFile pictureFile(std::string_view rootRelativePath);

// A picture file, open for reading.
class OpenFile {
public:
    virtual ~OpenFile() = default;
    virtual std::uint64_t size() const = 0;
    // Reads up to `most` bytes; 0 at the end or on an error.
    virtual std::size_t read(std::uint8_t* into, std::size_t most) = 0;
};

// Opens the file if it is a regular file; otherwise throws PictureError
// naming `file.reportedAs`, with the reason. Never waits (a FIFO in a picture's
// place is refused, not read).
std::unique_ptr<OpenFile> openFile(const PictureFile& file);

} // namespace tk::platform
