// SPDX-License-Identifier: MIT
// On Linux there are no drive letters: the root of "\covarella\" is a data
// folder at a fixed place relative to the executable's own folder, set when
// the program is built (share/ beside bin/ by default, share/games/ beside
// games/ in the Debian package). So the game runs from the build tree and
// from any install prefix alike.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "../Failure.h"
#include "../Platform.h"

namespace tk::platform {

namespace {

std::string programFolder()
{
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0)
        return ".";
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

struct Descriptor {
    int fd;
    ~Descriptor() { close(fd); }
};

} // namespace

PictureFile pictureFile(std::string_view rootRelativePath)
{
    std::string relative(rootRelativePath);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    static const std::string root = programFolder() + "/" + COVARELLA_DATA_FROM_PROGRAM;
    const std::string file = normal(root + "/" + relative);
    return {file, file};
}

std::vector<std::uint8_t> readFile(const PictureFile& file, std::uint64_t limit)
{
    auto refuse = [&](const char* reason) { return PictureError(file.shown, reason); };
    // Not blocking: a FIFO in the picture's place must not hang the game.
    const int fd = open(file.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw refuse(errno == ENOENT || errno == ENOTDIR ? "il file non esiste" : "il file non si può leggere");
    const Descriptor owner{fd};
    struct stat status {};
    if (fstat(fd, &status) != 0)
        throw refuse("il file non si può leggere");
    if (!S_ISREG(status.st_mode))
        throw refuse("non è un file normale");
    if (std::uint64_t(status.st_size) > limit)
        throw refuse("l'immagine è troppo grande");
    std::vector<std::uint8_t> bytes(std::size_t(status.st_size));
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw refuse("il file non si può leggere");
        done += std::size_t(got);
    }
    return bytes;
}

} // namespace tk::platform
