// SPDX-License-Identifier: MIT
// On Linux there are no drive letters: the root of "\covarella\" is a data
// folder at a fixed place relative to the executable's own folder, set when
// the program is built (share/ beside bin/ by default, share/games/ beside
// games/ in the Debian package). So the program runs from the build tree and
// from any install prefix alike.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "../Failure.h"
#include "../Platform.h"

namespace tk::platform {

namespace {

// Nothing where the program cannot read its own path (no /proc): the
// picture folder is then unknown, and is not guessed.
std::optional<std::string> programFolder()
{
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0 || program[0] != '/')
        return std::nullopt;
    const std::string path(program, std::size_t(length));
    return path.substr(0, path.rfind('/'));
}

// Drops "." and "folder/.." from an absolute path.
std::string normal(const std::string& path)
{
    std::vector<std::string> parts;
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return out.empty() ? "/" : out;
}

class PosixFile final : public OpenFile {
public:
    PosixFile(int fd, std::uint64_t size) : fd(fd), bytes(size) {}
    ~PosixFile() override { close(fd); }
    std::uint64_t size() const override { return bytes; }
    std::size_t read(std::uint8_t* into, std::size_t most) override
    {
        for (;;) {
            const ssize_t got = ::read(fd, into, most);
            if (got >= 0)
                return std::size_t(got);
            if (errno != EINTR)
                return 0;
        }
    }

private:
    const int fd;
    const std::uint64_t bytes;
};

} // namespace

PictureFile pictureFile(std::string_view rootRelativePath)
{
    std::string relative(rootRelativePath);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    static const std::optional<std::string> folder = programFolder();
    if (!folder)
        throw PictureError(std::string(rootRelativePath), "la cartella del programma non si può trovare");
    const std::string file = normal(*folder + "/" + COVARELLA_DATA_FROM_PROGRAM + "/" + relative);
    return {file, file};
}

std::unique_ptr<OpenFile> openFile(const PictureFile& file)
{
    auto refuse = [&](const char* reason) { return PictureError(file.reportedAs, reason); };
    // Not blocking: a FIFO in the picture's place must not hang the program.
    const int fd = open(file.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw refuse(errno == ENOENT || errno == ENOTDIR ? "il file non esiste" : "il file non si può leggere");
    struct stat status {};
    const bool known = fstat(fd, &status) == 0;
    if (!known || !S_ISREG(status.st_mode)) {
        close(fd);
        throw refuse(known ? "non è un file normale" : "il file non si può leggere");
    }
    return std::make_unique<PosixFile>(fd, std::uint64_t(status.st_size));
}

} // namespace tk::platform
